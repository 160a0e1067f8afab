#pragma once

#include "options.h"

#include "experiment/run_state.h"
#include "experiment/window.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace batch {

// One finished trial, as exact as the run computed it.
struct TrialRecord
{
    std::int32_t trial = 0;
    double pairSum = 0.0;           // MidaAux
    long double meanDistance = 0.0; // MidaAux / NumParelles
    double shortest = 0.0;          // Mida after the search
    long double v = 0.0;
    std::int32_t calls = 0; // Iteracions as the window shows it
    std::int32_t improvements = 0;
    std::int32_t chartColumn = 0;
    std::vector<std::int32_t> path; // the last improvement; empty when there was none
};

// The window operations on a terminal: the fields are the options, nothing pauses, and what the
// window would draw is only recorded. A trial is finished once its chart pixel is plotted; its
// record is handed on when the next trial starts or at flush(), so that a trial cut short by an
// error or a stop never is.
class ConsoleWindow : public experiment::Window
{
public:
    using TrialSink = std::function<void(const TrialRecord &)>;

    ConsoleWindow(const Options &options, const experiment::RunState &state, TrialSink sink);

    // Hands on the last trial if it finished; call once the run has returned or thrown.
    void flush();

    std::string pointCountText() const override { return options_.points; }
    std::string trialCountText() const override { return options_.trials; }
    std::int32_t areaWidth() const override { return options_.width; }
    std::int32_t areaHeight() const override { return options_.height; }
    std::int32_t chartWidth() const override { return options_.chartWidth; }
    void setStartButtonCaption(std::string_view) override {}
    void setResultLabel(experiment::ResultLabel label,
                        const experiment::LabelValue &value) override;
    bool pictureShown() const override { return true; }
    bool slowMotion() const override { return false; }
    void runMessagePump() override {}
    void drawImprovement(const experiment::RunState &state) override;
    void plotChartPixel(std::int32_t column) override;
    void pause(std::int32_t) override {}

private:
    const Options &options_;
    const experiment::RunState &state_;
    TrialSink sink_;
    TrialRecord current_;
    bool finished_ = false;
};

} // namespace batch
