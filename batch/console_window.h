#pragma once

// The window that the console's trials run in: silent, stopped by an interrupt or a failure.

#include "experiment/point_set.h"
#include "experiment/run_state.h"
#include "experiment/silent_window.h"

#include <atomic>
#include <cstdint>

namespace batch {

// What stops a run at its next message pump, as the window's "Parar" does: the user's interrupt
// (the number of its signal, 0 while none has come), or the end of the run that the trials are
// part of.
struct StopRequest
{
    const std::atomic<int> &interrupt;
    std::atomic<bool> cancel = false;

    bool requested() const { return interrupt.load() != 0 || cancel.load(); }
};

// The window operations on a terminal: the area and the chart are the options' sizes, and the
// message pump is where a stop request comes in. The console reads its counts once, before its
// runs, and runs them from those counts: its fields stay empty.
class ConsoleWindow final : public experiment::SilentWindow
{
public:
    ConsoleWindow(experiment::RunState &state, experiment::Area area, std::int32_t chartWidth,
                  const StopRequest &stop);

    void runMessagePump() override;

private:
    experiment::RunState &state_;
    const StopRequest &stop_;
};

} // namespace batch
