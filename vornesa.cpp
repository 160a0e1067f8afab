// Vornesa: the shortest closed path through random points, against their mean distance.

#include "experiment/run_state.h"
#include "forms/application.h"
#include "forms/uGeneral.h"
#include "forms/uSobre.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    forms::prepareApplication(application);

    experiment::RunState state; // the experiment's state, for the program's lifetime
    forms::TfmSobre fmSobre;    // hidden until "Sobre el programa" opens it
    forms::TfmGeneral fmGeneral(state, fmSobre);
    fmGeneral.show();
    return application.exec();
}
