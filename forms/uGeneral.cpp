// The main window: its controls, their handlers and the window operations.

#include "uGeneral.h"

#include "controls.h"
#include "error_report.h"
#include "marker.h"
#include "program_icon.h"
#include "splitter.h"
#include "uSobre.h"

#include "experiment/distribution_chart.h"
#include "experiment/number_display.h"
#include "experiment/trial_run.h"
#include "platform/decimal_separator.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QThread>

#include <optional>

namespace forms {

using experiment::ResultLabel;

namespace {

// The design data: the window's outer size, its client area and the heights and widths that the
// layout gives the panel, the splitter and the chart.
constexpr QSize designWindowSize(802, 580);
constexpr QSize designClientSize(794, 553);
constexpr int designPanelHeight = 89;
constexpr int designSplitterWidth = 3;
constexpr int designChartWidth = 369;

const QColor clRed(0xFF, 0x00, 0x00);
const QColor clGreen(0x00, 0x80, 0x00);

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The makers of the controls that controls.h has no maker for, at their design places.
Picture *makePicture(QWidget *parent, const DesignScale &, const QString &hint)
{
    auto *picture = new Picture(parent);
    setHint(picture, hint);
    return picture;
}

QFrame *makePanel(QWidget *parent, const DesignScale &)
{
    auto *panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    return panel;
}

// A one-pixel black outline; its hint is switched off.
QFrame *makeShape(QWidget *parent, const DesignScale &scale, QRect design)
{
    auto *shape = new QFrame(parent);
    shape->setFrameStyle(QFrame::Box | QFrame::Plain);
    shape->setGeometry(scale(design));
    shape->setAttribute(Qt::WA_TransparentForMouseEvents);
    return shape;
}

// The program icon, at its own size.
QLabel *makeIcon(QWidget *parent, const DesignScale &scale, QPoint design)
{
    auto *icon = new QLabel(parent);
    icon->setPixmap(programIcon().pixmap(32, 32));
    icon->setGeometry(scale(design.x()), scale(design.y()), 32, 32);
    return icon;
}

// A label that is never shown: the run and the search still write its captions.
QLabel *makeHiddenLabel(QWidget *parent, const DesignScale &scale, QPoint design,
                        const QString &caption)
{
    QLabel *label = makeLabel(parent, scale, design, caption);
    label->hide();
    return label;
}

// Binds a control's signal to a handler of the form; whatever error escapes the handler goes to
// the error report.
template<typename Control, typename Signal>
void bind(Control *control, Signal signal, TfmGeneral *form, void (TfmGeneral::*handler)())
{
    QObject::connect(control, signal, form,
                     [form, handler] { reportErrors([&] { (form->*handler)(); }); });
}

} // namespace

TfmGeneral::TfmGeneral(experiment::RunState &state, TfmSobre &about)
    : state_(state)
    , about_(about)
{
    setWindowTitle(QStringLiteral("Relación camino más corto"));
    setWindowIcon(programIcon());
    setFont(msSansSerif(8));
    createControls();
    bindHandlers();
    decimalSeparator_ = platform::userDecimalSeparator();

    const DesignScale scale(font());
    resize(scale(designClientSize.width()), scale(designClientSize.height()));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    move(screen.x() + (screen.width() - scale(designWindowSize.width())) / 2,
         screen.y() + (screen.height() - scale(designWindowSize.height())) / 2);
    setWindowState(Qt::WindowMaximized);

    reportErrors([this] { FormCreate(); });
}

void TfmGeneral::createControls()
{
    const DesignScale scale(font());
    chartWidth_ = scale(designChartWidth);
    const auto makeSplitter = [this](QWidget *parent, const DesignScale &) {
        return new Splitter(
            parent, [this] { return chartWidth_; }, [this](int width) { setChartWidth(width); });
    };
#define TFMGENERAL_MAKE_CONTROL(Class, name, parent, make, ...)                                    \
    name = make(parent, scale __VA_OPT__(, ) __VA_ARGS__);                                         \
    name->setObjectName(QStringLiteral(#name));
#define TFMGENERAL_MAKE_RESULT_LABEL(name, ...) TFMGENERAL_MAKE_CONTROL(QLabel, name, __VA_ARGS__)
    TFMGENERAL_CONTROLS(TFMGENERAL_MAKE_CONTROL, TFMGENERAL_MAKE_RESULT_LABEL)
#undef TFMGENERAL_MAKE_CONTROL
#undef TFMGENERAL_MAKE_RESULT_LABEL
    setTabOrder(BitBtn1, cbLento);
    setTabOrder(cbLento, men);
    setTabOrder(men, cbGrafic);
    setTabOrder(cbGrafic, menp);
    setTabOrder(menp, BitBtn2);
}

void TfmGeneral::bindHandlers()
{
    bind(BitBtn1, &QPushButton::clicked, this, &TfmGeneral::BitBtn1Click);
    bind(cbGrafic, &QCheckBox::toggled, this, &TfmGeneral::cbGraficClick);
    bind(BitBtn2, &QPushButton::clicked, this, &TfmGeneral::BitBtn2Click);
}

void TfmGeneral::layOut()
{
    const DesignScale scale(font());
    const int panelHeight = scale(designPanelHeight);
    const int splitterWidth = scale(designSplitterWidth);
    const int belowPanel = std::max(height() - panelHeight, 0);
    Panel1->setGeometry(0, 0, width(), panelHeight);
    const int chartLeft = width() - chartWidth_;
    Image3->setGeometry(chartLeft, panelHeight, chartWidth_, belowPanel);
    Splitter1->setGeometry(chartLeft - splitterWidth, panelHeight, splitterWidth, belowPanel);
    // A hidden picture is left out of the layout and keeps its last size.
    if (!Image1->isHidden()) {
        Image1->setGeometry(0, panelHeight, std::max(chartLeft - splitterWidth, 0), belowPanel);
    }
}

void TfmGeneral::setChartWidth(int width)
{
    chartWidth_ = width;
    layOut();
}

void TfmGeneral::resizeEvent(QResizeEvent *)
{
    layOut();
}

// The start button: a run, or the stop request of a run in progress.
void TfmGeneral::BitBtn1Click()
{
    // A close request during the run is carried out once the run has unwound.
    const auto closeWhenDone = qScopeGuard([this] {
        if (closePending_ && !state_.Processant) {
            closePending_ = false;
            close();
        }
    });
    experiment::runTrials(state_, *this);
}

void TfmGeneral::FormCreate()
{
    // The run flags and the extremes come before the marker, so that a marker that fails to load
    // leaves them set: the window still opens and runs, only without markers.
    experiment::startUp(state_);
    BmpPunt = loadMarker(QStringLiteral("punt.bmp"));
}

void TfmGeneral::cbGraficClick()
{
    Image1->setVisible(cbGrafic->isChecked());
    layOut();
}

void TfmGeneral::FormCloseQuery(bool &)
{
    if (state_.Processant) {
        state_.Aturar = true;
    }
}

void TfmGeneral::BitBtn2Click()
{
    about_.exec();
}

void TfmGeneral::closeEvent(QCloseEvent *event)
{
    bool canClose = true;
    reportErrors([&] { FormCloseQuery(canClose); });
    if (!canClose || state_.Processant) {
        // During a run the window stays on the screen until the run has unwound.
        closePending_ = canClose;
        event->ignore();
        return;
    }
    event->accept();
}

void TfmGeneral::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange) {
        decimalSeparator_ = platform::userDecimalSeparator();
    }
    QWidget::changeEvent(event);
}

std::string TfmGeneral::pointCountText() const
{
    return digitFieldText(menp).toStdString();
}

std::string TfmGeneral::trialCountText() const
{
    return digitFieldText(men).toStdString();
}

std::int32_t TfmGeneral::areaWidth() const
{
    return Image1->width();
}

std::int32_t TfmGeneral::areaHeight() const
{
    return Image1->height();
}

std::int32_t TfmGeneral::chartWidth() const
{
    return Image3->width();
}

void TfmGeneral::setStartButtonCaption(std::string_view caption)
{
    BitBtn1->setText(fromUtf8(caption));
}

QLabel *TfmGeneral::resultLabel(ResultLabel label) const
{
    // A case for each result label of the table: -Wswitch makes one that it lacks an error.
#define TFMGENERAL_NO_CASE(...)
#define TFMGENERAL_CASE(name, ...)                                                                 \
    case ResultLabel::name:                                                                        \
        return name;
    switch (label) {
        TFMGENERAL_CONTROLS(TFMGENERAL_NO_CASE, TFMGENERAL_CASE)
    }
#undef TFMGENERAL_NO_CASE
#undef TFMGENERAL_CASE
    return nullptr;
}

void TfmGeneral::setResultLabel(ResultLabel label, const experiment::LabelValue &value)
{
    setCaption(resultLabel(label), fromUtf8(experiment::formatLabel(value, decimalSeparator_)));
}

bool TfmGeneral::pictureShown() const
{
    return cbGrafic->isChecked();
}

bool TfmGeneral::slowMotion() const
{
    return cbLento->isChecked();
}

void TfmGeneral::runMessagePump()
{
    QCoreApplication::processEvents();
}

void TfmGeneral::drawImprovement(const experiment::RunState &state)
{
    Image1->rectangle(0, 0, Image1->width(), Image1->height());
    QString path;
    for (std::int32_t i = 1; i <= state.NumPunts; ++i) {
        const experiment::TPunt &point = state.Punts[state.Cami[i]];
        const QString number = QString::number(state.Cami[i]);
        Image1->draw(point.X, point.Y, BmpPunt);
        Image1->textOut(point.X, point.Y, number);
        path += QStringLiteral(" - ") + number;
        // The closing edge, from the last point back to the first, is drawn first.
        const experiment::TPunt &previous
            = state.Punts[state.Cami[i == 1 ? state.NumPunts : i - 1]];
        Image1->moveTo(previous.X, previous.Y);
        Image1->lineTo(point.X, point.Y);
    }
    setCaption(Label4, path);
}

void TfmGeneral::plotChartPixel(std::int32_t column)
{
    // The column is looked at from the control's bottom row, whatever size its bitmap has kept;
    // a pixel outside the bitmap reads as no colour at all, never as white.
    const std::optional<std::int32_t> row = experiment::rowToBlacken(
        Image3->height(), [&](std::int32_t y) { return Image3->pixel(column, y) == clWhite; });
    if (row) {
        Image3->setPixel(column, *row, clBlack);
    }
}

void TfmGeneral::pause(std::int32_t milliseconds)
{
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

} // namespace forms
