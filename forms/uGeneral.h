#pragma once

// The main window.

#include "marker.h"
#include "picture.h"
#include "uGeneral_controls.h"

#include "experiment/run_state.h"
#include "experiment/window.h"

#include <QWidget>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace forms {

class Splitter;
class TfmSobre;

// The main window: inputs and results along the top, the path picture on the left, the
// distribution chart on the right. It holds the controls and binds their handlers; the run and the
// search are the experiment's, and the window is their window.
class TfmGeneral : public QWidget, public experiment::Window
{
    Q_OBJECT

public:
    // `state` is the run state for the program's lifetime; `about` is the About dialog.
    TfmGeneral(experiment::RunState &state, TfmSobre &about);

    // The controls, by their design names, as uGeneral_controls.h lists them.
#define TFMGENERAL_DECLARE_CONTROL(Class, name, ...) Class *name = nullptr;
#define TFMGENERAL_DECLARE_RESULT_LABEL(name, ...) QLabel *name = nullptr;
    TFMGENERAL_CONTROLS(TFMGENERAL_DECLARE_CONTROL, TFMGENERAL_DECLARE_RESULT_LABEL)
#undef TFMGENERAL_DECLARE_CONTROL
#undef TFMGENERAL_DECLARE_RESULT_LABEL

    // The handlers.
    void BitBtn1Click();
    void FormCreate();
    void cbGraficClick();
    void FormCloseQuery(bool &canClose);
    void BitBtn2Click();

    // The window operations of the experiment.
    std::string pointCountText() const override;
    std::string trialCountText() const override;
    std::int32_t areaWidth() const override;
    std::int32_t areaHeight() const override;
    std::int32_t chartWidth() const override;
    void setStartButtonCaption(std::string_view caption) override;
    void setResultLabel(experiment::ResultLabel label,
                        const experiment::LabelValue &value) override;
    bool pictureShown() const override;
    bool slowMotion() const override;
    void runMessagePump() override;
    void drawImprovement(const experiment::RunState &state) override;
    void plotChartPixel(std::int32_t column) override;
    void pause(std::int32_t milliseconds) override;

    const std::string &decimalSeparator() const
    {
        return decimalSeparator_;
    }
    const Marker &marker() const
    {
        return BmpPunt;
    }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void createControls();
    void bindHandlers();
    void layOut();
    void setChartWidth(int width);
    QLabel *resultLabel(experiment::ResultLabel label) const;

    experiment::RunState &state_;
    TfmSobre &about_;
    Marker BmpPunt; // the point marker, kept until the program ends
    std::string decimalSeparator_ = ".";
    int chartWidth_ = 0;        // Image3's width, as the splitter leaves it
    bool closePending_ = false; // a close request came during a run
};

} // namespace forms
