#pragma once

// A window that shows nothing, for whatever runs trials without one.

#include "point_set.h"
#include "window.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace experiment {

// The window operations for whatever runs trials with no window to show them: the area and the
// chart have the sizes given, the fields are empty, nothing is shown, nothing pauses, and the
// message pump does nothing unless a subclass gives it work, such as noticing a stop request.
class SilentWindow : public Window
{
public:
    SilentWindow(Area area, std::int32_t chartWidth)
        : area_(area)
        , chartWidth_(chartWidth)
    {}

    std::string pointCountText() const override { return {}; }
    std::string trialCountText() const override { return {}; }
    std::int32_t areaWidth() const override { return area_.width; }
    std::int32_t areaHeight() const override { return area_.height; }
    std::int32_t chartWidth() const override { return chartWidth_; }
    void setStartButtonCaption(std::string_view) override {}
    void setResultLabel(ResultLabel, const LabelValue &) override {}
    bool pictureShown() const override { return false; }
    bool slowMotion() const override { return false; }
    void runMessagePump() override {}
    void drawImprovement(const RunState &) override {}
    void plotChartPixel(std::int32_t) override {}
    void pause(std::int32_t) override {}

private:
    Area area_;
    std::int32_t chartWidth_;
};

} // namespace experiment
