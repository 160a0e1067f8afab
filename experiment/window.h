#pragma once

// The one interface between the experiment and whatever shows it.

#include "label_value.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace experiment {

struct RunState;

// The result labels that the trial run and the search write, named after the window's controls.
enum class ResultLabel {
    Label2,  // length of the latest improvement (hidden)
    Label4,  // the best path's point numbers ("Mejor camino :")
    Label6,  // calls of the search (hidden)
    Label8,  // the trial's pair sum (hidden)
    Label9,  // the trial's ratio v (hidden)
    Label11, // the trial's mean distance (hidden)
    Label13, // smallest v so far ("Min v :")
    Label15, // largest v so far ("Max v :")
    Label17, // trial in progress ("Ensayo actual :")
};

// Everything the experiment asks of whatever shows it. The main window implements it on its
// controls, the console on a terminal, the tests as fakes. A stop request comes back through the
// run state's flag Aturar, which only changes while runMessagePump() runs.
class Window
{
public:
    virtual ~Window() = default;

    virtual std::string pointCountText() const = 0; // the point field's text, blanks included
    virtual std::string trialCountText() const = 0; // the trial field's text, blanks included
    virtual std::int32_t areaWidth() const = 0;     // the path picture, in pixels
    virtual std::int32_t areaHeight() const = 0;
    virtual std::int32_t chartWidth() const = 0; // the distribution chart, in pixels

    virtual void setStartButtonCaption(std::string_view caption) = 0;
    virtual void setResultLabel(ResultLabel label, const LabelValue &value) = 0;

    virtual bool pictureShown() const = 0; // "Mostrar gráfico"
    virtual bool slowMotion() const = 0;   // "Lento"

    // Handles every event that is waiting and returns as soon as none is left, without waiting.
    virtual void runMessagePump() = 0;
    // Shows the closed path Cami[1 .. NumPunts] over Punts and lists it in Label4.
    virtual void drawImprovement(const RunState &state) = 0;
    // Adds one trial to the distribution chart, in the given column.
    virtual void plotChartPixel(std::int32_t column) = 0;
    // Blocks the thread, so that the user can watch an improvement.
    virtual void pause(std::int32_t milliseconds) = 0;

protected:
    Window() = default;
    Window(const Window &) = default;
    Window &operator=(const Window &) = default;
};

} // namespace experiment
