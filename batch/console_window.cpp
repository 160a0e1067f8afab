// The console's window: it shows nothing, and its message pump checks the stop request.

#include "console_window.h"

namespace batch {

ConsoleWindow::ConsoleWindow(experiment::RunState &state, experiment::Area area,
                             std::int32_t chartWidth, const StopRequest &stop)
    : SilentWindow(area, chartWidth)
    , state_(state)
    , stop_(stop)
{}

void ConsoleWindow::runMessagePump()
{
    if (stop_.requested()) {
        state_.Aturar = true;
    }
}

} // namespace batch
