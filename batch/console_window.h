#pragma once

#include "options.h"

#include "experiment/run_state.h"
#include "experiment/window.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace batch {

// One improvement of a trial's search, as the window shows it.
struct Improvement
{
    double length = 0.0;            // Label2
    std::int32_t calls = 0;         // Label6
    std::vector<std::int32_t> path; // Label4
};

// One finished trial, as exact as the run computed it.
struct TrialRecord
{
    std::int64_t trial = 0;         // its number in the whole sequence, from 1
    double pairSum = 0.0;           // MidaAux
    long double meanDistance = 0.0; // MidaAux / NumParelles
    double shortest = 0.0;          // Mida after the search
    long double v = 0.0;
    std::int32_t calls = 0; // Iteracions as the window shows it
    std::int32_t improvements = 0;
    std::int32_t chartColumn = 0;
    std::vector<std::int32_t> path; // the last improvement; empty when there was none
    std::vector<Improvement> trace; // every improvement, when they are traced
};

// What stops a run at its next message pump, as the window's "Parar" does: the user's interrupt,
// or the end of the run that the searches are part of.
struct StopRequest
{
    const std::atomic<bool> &interrupt;
    std::atomic<bool> cancel = false;

    bool requested() const { return interrupt.load() || cancel.load(); }
};

// The window operations on a terminal: the fields are the options, nothing pauses, and what the
// window would draw is only recorded. A trial is finished once its chart pixel is plotted; its
// record is handed on when the next trial starts or at flush(), so that a trial cut short by an
// error or a stop never is.
class ConsoleWindow : public experiment::Window
{
public:
    using TrialSink = std::function<void(TrialRecord &&)>;

    // Trials are numbered from `firstTrial`.
    ConsoleWindow(const Options &options, experiment::RunState &state, std::int64_t firstTrial,
                  const StopRequest &stop, TrialSink sink);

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
    void runMessagePump() override;
    void drawImprovement(const experiment::RunState &state) override;
    void plotChartPixel(std::int32_t column) override;
    void pause(std::int32_t) override {}

private:
    const Options &options_;
    experiment::RunState &state_;
    const std::int64_t firstTrial_;
    const StopRequest &stop_;
    TrialSink sink_;
    TrialRecord current_;
    bool finished_ = false;
    bool improving_ = false; // an improvement was drawn; its length and calls are to come
};

} // namespace batch
