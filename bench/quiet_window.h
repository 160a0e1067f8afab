#pragma once

// The window of the benchmarks, which shows nothing.

#include "experiment/silent_window.h"

#include <string>

// A window that shows nothing, with the picture hidden and "Lento" off: what it leaves to measure
// is the experiment alone. Its fields hold the counts a benchmark gives them; its area is the
// path picture's design size.
class QuietWindow : public experiment::SilentWindow
{
public:
    QuietWindow()
        : SilentWindow({422, 464}, 369)
    {}

    std::string points;
    std::string trials;

    std::string pointCountText() const override { return points; }
    std::string trialCountText() const override { return trials; }
};
