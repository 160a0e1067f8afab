#include "uGeneral.h"

#include "controls.h"
#include "error_report.h"
#include "marker.h"
#include "program_icon.h"
#include "splitter.h"
#include "uSobre.h"

#include "experiment/number_display.h"
#include "experiment/search.h"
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
    nameControls();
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
    Image1 = new Picture(this);
    setHint(Image1, QStringLiteral("Muestra el mejor camino encontrado hasta el momento"));
    Image3 = new Picture(this);
    setHint(Image3, QStringLiteral("Muestra la distribución de v"));
    chartWidth_ = scale(designChartWidth);
    Splitter1 = new Splitter(
        this, [this] { return chartWidth_; }, [this](int width) { setChartWidth(width); });
    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    createPanelControls();
}

void TfmGeneral::createPanelControls()
{
    const DesignScale scale(font());
    QWidget *panel = Panel1;
    BitBtn1 = makeButton(panel, scale, {8, 8, 75, 25}, fromUtf8(experiment::captionIdle),
                         QStringLiteral("Empezar los ensayos"));
    cbLento = makeCheckBox(panel, scale, {114, 8, 79, 17}, QStringLiteral("Lento"),
                           QStringLiteral("Pausar cada vez que encuentra un camino mejor"));
    cbGrafic = makeCheckBox(panel, scale, {196, 8, 97, 17}, QStringLiteral("Mostrar gráfico"),
                            QStringLiteral("Con el gráfico oculto, es mucho más rápido"));
    Label18 = makeLabel(panel, scale, {114, 40}, QStringLiteral("Número de ensayos :"));
    men = makeDigitField(panel, scale, {218, 32, 65, 21}, 7, QStringLiteral("100"));
    Label16 = makeLabel(panel, scale, {115, 65}, QStringLiteral("Ensayo actual :"));
    Label17 = makeLabel(panel, scale, {218, 64}, QStringLiteral("-"));
    BitBtn2 = makeButton(panel, scale, {8, 48, 99, 25}, QStringLiteral("Sobre el programa"), {});
    Label3 = makeLabel(panel, scale, {312, 8}, QStringLiteral("Mejor camino :"));
    Label4 = makeLabel(panel, scale, {400, 8}, QStringLiteral("-"));
    Label19 = makeLabel(panel, scale, {312, 29},
                        QStringLiteral("Este programa busca la relación entre la media de"), clRed);
    Label20 = makeLabel(
        panel, scale, {312, 45},
        QStringLiteral("distrancias entre puntos y la distancia más corta/num. de puntos."), clRed);
    Label21
        = makeLabel(panel, scale, {312, 61}, QStringLiteral("(v = número de veces mayor)"), clRed);
    Label5 = makeLabel(panel, scale, {416, 32}, QStringLiteral("Iteracions :"));
    Label6 = makeLabel(panel, scale, {472, 32}, QStringLiteral("-"));
    Label1 = makeLabel(panel, scale, {416, 48}, QStringLiteral("Mida: "));
    Label2 = makeLabel(panel, scale, {472, 48}, QStringLiteral("Label2"));
    Label22 = makeLabel(panel, scale, {536, 67}, QStringLiteral("Número de puntos :"));
    menp = makeDigitField(panel, scale, {640, 58, 25, 21}, 3, QStringLiteral("7"));
    Label7 = makeLabel(panel, scale, {584, 40}, QStringLiteral("Mida aux :"));
    Label8 = makeLabel(panel, scale, {665, 40}, QStringLiteral("-"));
    Label11 = makeLabel(panel, scale, {725, 40}, QStringLiteral("-"));
    Label10 = makeLabel(panel, scale, {584, 56}, QStringLiteral("Mida aux / mida:"));
    Label9 = makeLabel(panel, scale, {665, 56}, QStringLiteral("-"));
    Shape1 = new QFrame(panel);
    Shape1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Shape1->setGeometry(scale.rect(654, 2, 99, 41));
    Shape1->setAttribute(Qt::WA_TransparentForMouseEvents); // its hint is switched off
    Label12 = makeLabel(panel, scale, {664, 9}, QStringLiteral("Min v :"), clGreen);
    Label13 = makeLabel(panel, scale, {710, 9}, QStringLiteral("-"), clGreen);
    Label14 = makeLabel(panel, scale, {664, 25}, QStringLiteral("Max v :"), clGreen);
    Label15 = makeLabel(panel, scale, {710, 25}, QStringLiteral("-"), clGreen);
    Image2 = new QLabel(panel);
    Image2->setPixmap(programIcon().pixmap(32, 32));
    Image2->setGeometry(scale(696), scale(48), 32, 32);

    // The hidden labels still receive their captions.
    for (QLabel *hidden :
         {Label5, Label6, Label1, Label2, Label7, Label8, Label11, Label10, Label9}) {
        hidden->hide();
    }
    setTabOrder(BitBtn1, cbLento);
    setTabOrder(cbLento, men);
    setTabOrder(men, cbGrafic);
    setTabOrder(cbGrafic, menp);
    setTabOrder(menp, BitBtn2);
}

void TfmGeneral::nameControls()
{
    const std::pair<QWidget *, const char *> names[] = {
        {Image1, "Image1"},   {Image3, "Image3"},   {Panel1, "Panel1"},       {Label1, "Label1"},
        {Label2, "Label2"},   {Label3, "Label3"},   {Image2, "Image2"},       {Label4, "Label4"},
        {Label5, "Label5"},   {Label6, "Label6"},   {Label7, "Label7"},       {Label8, "Label8"},
        {Label9, "Label9"},   {Label10, "Label10"}, {Label11, "Label11"},     {Label12, "Label12"},
        {Label13, "Label13"}, {Label14, "Label14"}, {Label15, "Label15"},     {Label16, "Label16"},
        {Label17, "Label17"}, {BitBtn1, "BitBtn1"}, {Splitter1, "Splitter1"}, {cbLento, "cbLento"},
        {Label18, "Label18"}, {men, "men"},         {cbGrafic, "cbGrafic"},   {Label19, "Label19"},
        {Label20, "Label20"}, {Label21, "Label21"}, {Label22, "Label22"},     {menp, "menp"},
        {Shape1, "Shape1"},   {BitBtn2, "BitBtn2"},
    };
    for (const auto &[control, name] : names) {
        control->setObjectName(QLatin1String(name));
    }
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

void TfmGeneral::BuscaCami(std::int32_t level, std::int32_t point, double length)
{
    experiment::BuscaCami(state_, *this, level, point, length);
}

void TfmGeneral::FormCreate()
{
    state_.Aturar = false;
    state_.Processant = false;
    // The extremes come before the marker, so that a marker that fails to load leaves them set:
    // the window still opens and runs, only without markers.
    state_.MinV = experiment::startMinV;
    state_.MaxV = experiment::startMaxV;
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
    switch (label) {
    case ResultLabel::Label2:
        return Label2;
    case ResultLabel::Label4:
        return Label4;
    case ResultLabel::Label6:
        return Label6;
    case ResultLabel::Label8:
        return Label8;
    case ResultLabel::Label9:
        return Label9;
    case ResultLabel::Label11:
        return Label11;
    case ResultLabel::Label13:
        return Label13;
    case ResultLabel::Label15:
        return Label15;
    case ResultLabel::Label17:
        return Label17;
    }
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
    // The first white pixel from the bottom up to row 1 turns black; row 0 is never examined.
    for (int y = Image3->height() - 1; y >= 1; --y) {
        if (Image3->pixel(column, y) == clWhite) {
            Image3->setPixel(column, y, clBlack);
            return;
        }
    }
}

void TfmGeneral::pause(std::int32_t milliseconds)
{
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

} // namespace forms
