// Vornesa: the shortest closed path through random points, against their mean distance.

#include "experiment/run_state.h"
#include "forms/application.h"
#include "forms/uGeneral.h"
#include "forms/uSobre.h"

#include <QApplication>

#include <cstdio>
#include <span>

int main(int argc, char *argv[])
{
    // Answered before Qt starts, which would need a display.
    const std::span<const char *const> arguments(argv + 1, argc - 1);
    if (const std::optional<std::string> text = forms::requestedInformation(arguments)) {
        return std::fputs(text->c_str(), stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
    }
    QApplication application(argc, argv);
    forms::prepareApplication(application);

    experiment::RunState state; // the experiment's state, for the program's lifetime
    forms::TfmSobre fmSobre;    // hidden until "Sobre el programa" opens it
    forms::TfmGeneral fmGeneral(state, fmSobre);
    fmGeneral.show();
    return application.exec();
}
