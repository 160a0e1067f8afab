#pragma once

#include "experiment/point_set.h"
#include "experiment/run_state.h"
#include "experiment/window.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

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

// The window operations on a terminal: the area and the chart are the options' sizes, nothing is
// shown and nothing pauses; the message pump is where a stop request comes in. The console reads
// its counts once, before its runs, and runs them from those counts: its fields stay empty.
class ConsoleWindow final : public experiment::Window
{
public:
    ConsoleWindow(experiment::RunState &state, experiment::Area area, std::int32_t chartWidth,
                  const StopRequest &stop);

    std::string pointCountText() const override { return {}; }
    std::string trialCountText() const override { return {}; }
    std::int32_t areaWidth() const override { return area_.width; }
    std::int32_t areaHeight() const override { return area_.height; }
    std::int32_t chartWidth() const override { return chartWidth_; }
    void setStartButtonCaption(std::string_view) override {}
    void setResultLabel(experiment::ResultLabel, const experiment::LabelValue &) override {}
    bool pictureShown() const override { return false; }
    bool slowMotion() const override { return false; }
    void runMessagePump() override;
    void drawImprovement(const experiment::RunState &) override {}
    void plotChartPixel(std::int32_t) override {}
    void pause(std::int32_t) override {}

private:
    experiment::RunState &state_;
    const experiment::Area area_;
    const std::int32_t chartWidth_;
    const StopRequest &stop_;
};

} // namespace batch
