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
    const forms::ProgramRequest request
        = forms::readArguments(std::span<const char *const>(argv + 1, argc - 1));
    if (request.kind == forms::ProgramRequest::wrongUsage) {
        std::fputs(request.text.c_str(), stderr);
        return 2;
    }
    if (request.kind == forms::ProgramRequest::showText) {
        return std::fputs(request.text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
    }
    const std::unique_ptr<QApplication> application = forms::startApplication(argc, argv);
    forms::prepareApplication(*application);

    experiment::RunState state; // the experiment's state, for the program's lifetime
    forms::TfmSobre fmSobre;    // hidden until "Sobre el programa" opens it
    forms::TfmGeneral fmGeneral(state, fmSobre);
    fmGeneral.show();
    return application->exec();
}
