#pragma once

// The window of the core's tests, which records what it was asked.

#include "experiment/number_display.h"
#include "experiment/run_state.h"
#include "experiment/window.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// A window that keeps what the experiment asked of it, for the core's tests. Its fields start as
// the main window's do (7 points, 100 trials, the design sizes, the picture shown), except that
// "Lento" is off.
class FakeWindow : public experiment::Window
{
public:
    std::string pointText = "7  ";
    std::string trialText = "100    ";
    std::int32_t width = 422;
    std::int32_t height = 464;
    std::int32_t chart = 369;
    bool picture = true;
    bool slow = false;

    // Runs inside every pump, as the user's clicks would.
    std::function<void()> onPump;

    std::string caption{"Procesar"};
    std::map<experiment::ResultLabel, experiment::LabelValue> labels;
    std::vector<std::vector<std::int32_t>> drawnPaths; // Cami[1 .. NumPunts] at every drawing
    std::vector<double> improvementLengths;            // every Label2, i.e. every improvement
    std::vector<std::int32_t> chartColumns;
    std::vector<std::int32_t> pauses;
    int pumps = 0;

    std::string pointCountText() const override { return pointText; }
    std::string trialCountText() const override { return trialText; }
    std::int32_t areaWidth() const override { return width; }
    std::int32_t areaHeight() const override { return height; }
    std::int32_t chartWidth() const override { return chart; }
    void setStartButtonCaption(std::string_view text) override { caption = text; }

    void setResultLabel(experiment::ResultLabel label, const experiment::LabelValue &value) override
    {
        labels[label] = value;
        if (label == experiment::ResultLabel::Label2) {
            improvementLengths.push_back(static_cast<double>(std::get<long double>(value)));
        }
    }

    bool pictureShown() const override { return picture; }
    bool slowMotion() const override { return slow; }

    void runMessagePump() override
    {
        ++pumps;
        if (onPump) {
            onPump();
        }
    }

    void drawImprovement(const experiment::RunState &state) override
    {
        drawnPaths.emplace_back(state.Cami.begin() + 1, state.Cami.begin() + 1 + state.NumPunts);
    }

    void plotChartPixel(std::int32_t column) override { chartColumns.push_back(column); }
    void pause(std::int32_t milliseconds) override { pauses.push_back(milliseconds); }

    // A label's text as the window shows it, with "." as the decimal separator; "-" if the label
    // was never written (its design caption).
    std::string text(experiment::ResultLabel label) const
    {
        const auto it = labels.find(label);
        return it == labels.end() ? "-" : experiment::formatLabel(it->second, ".");
    }
};
