#pragma once

#include "experiment/window.h"

#include <string>

// A window that shows nothing, with the picture hidden and "Lento" off: what it leaves to measure
// is the experiment alone. Its fields hold the counts a benchmark gives them; its area is the
// path picture's design size.
class QuietWindow : public experiment::Window
{
public:
    std::string points;
    std::string trials;

    std::string pointCountText() const override { return points; }
    std::string trialCountText() const override { return trials; }
    std::int32_t areaWidth() const override { return 422; }
    std::int32_t areaHeight() const override { return 464; }
    std::int32_t chartWidth() const override { return 369; }
    void setStartButtonCaption(std::string_view) override {}
    void setResultLabel(experiment::ResultLabel, const experiment::LabelValue &) override {}
    bool pictureShown() const override { return false; }
    bool slowMotion() const override { return false; }
    void runMessagePump() override {}
    void drawImprovement(const experiment::RunState &) override {}
    void plotChartPixel(std::int32_t) override {}
    void pause(std::int32_t) override {}
};
