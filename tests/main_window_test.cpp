// The main window as a user meets it: its start, runs started and stopped with the one button,
// the error report, the picture switch, the splitter and the hints.

#include "window_harness.h"
#include "window_test.h"

#include "experiment/errors.h"
#include "forms/controls.h"
#include "forms/error_report.h"
#include "forms/splitter.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <stdexcept>

using forms::TfmGeneral;

Q_DECLARE_METATYPE(experiment::ResultLabel)
using namespace Qt::Literals::StringLiterals;

class MainWindowTest : public WindowTest
{
    Q_OBJECT

private:
    std::unique_ptr<WindowHarness> program; // freshly started for every test

    void startTest() override { program = std::make_unique<WindowHarness>(); }
    void endTest() override { program.reset(); }

    TfmGeneral &form() { return program->form; }

    void click(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton); }

    // Runs `action` inside every message pump of the next run, until it returns true.
    void duringRun(std::function<bool()> action)
    {
        auto *timer = new QTimer(&form());
        timer->setInterval(0);
        connect(timer, &QTimer::timeout, timer, [timer, action] {
            if (action()) {
                timer->deleteLater();
                timer->stop();
            }
        });
        timer->start();
    }

    // What a long run showed: when the action came, when the run ended, and the longest time
    // the window went without handling its events.
    struct LongRun
    {
        qint64 actedAt = -1;
        qint64 endedAt = 0;
        qint64 longestUnanswered = 0;

        // What took longer than a fraction of a second, if anything.
        QString tooSlow() const
        {
            constexpr qint64 quick = 750; // ms
            if (actedAt < 0) {
                return u"the run ended before the action"_s;
            }
            if (longestUnanswered >= quick) {
                return u"the window went %1 ms without answering"_s.arg(longestUnanswered);
            }
            if (endedAt - actedAt >= quick) {
                return u"the run ended %1 ms after the action"_s.arg(endedAt - actedAt);
            }
            return {};
        }
    };

    // Starts a run of 30 points, whose search would take years, and does `action` once it has
    // run for three seconds, long after improvements have become rare; a timer that is due every
    // 10 ms tells how often the window handles its events meanwhile.
    LongRun runLong(std::function<void()> action)
    {
        click(form().cbLento);
        form().menp->setText(u"30"_s);
        form().men->setText(u"1"_s);
        LongRun run;
        QElapsedTimer clock;
        qint64 lastTick = 0;
        QTimer ticker;
        ticker.setInterval(10);
        connect(&ticker, &QTimer::timeout, &ticker, [&] {
            const qint64 now = clock.elapsed();
            run.longestUnanswered = std::max(run.longestUnanswered, now - lastTick);
            lastTick = now;
            if (run.actedAt < 0 && now >= 3000) {
                run.actedAt = now;
                action();
            }
        });
        clock.start();
        ticker.start();
        click(form().BitBtn1);
        run.endedAt = clock.elapsed();
        return run;
    }

private slots:
    // At start the window is maximised, shows "-" in its results and its fields' start values.
    void startsAsDesigned()
    {
        QVERIFY(form().windowState() & Qt::WindowMaximized);
        QCOMPARE(form().windowTitle(), QStringLiteral("Relación camino más corto"));
        for (QLabel *label : {form().Label4, form().Label13, form().Label15, form().Label17}) {
            QCOMPARE(label->text(), QStringLiteral("-"));
        }
        QVERIFY(form().cbLento->isChecked());
        QVERIFY(form().cbGrafic->isChecked());
        QCOMPARE(form().men->displayText(), QStringLiteral("100____"));
        QCOMPARE(form().menp->displayText(), QStringLiteral("7__"));
        QCOMPARE(form().trialCountText(), std::string("100    "));
        QCOMPARE(form().pointCountText(), std::string("7  "));
        QCOMPARE(form().BitBtn1->text(), QStringLiteral("Procesar"));
        QCOMPARE(program->state.MinV, 1000.0);
        QCOMPARE(program->state.MaxV, 0.0);
        QVERIFY(!program->state.Processant);
        for (QLabel *hidden :
             {form().Label1, form().Label2, form().Label5, form().Label6, form().Label7,
              form().Label8, form().Label9, form().Label10, form().Label11}) {
            QVERIFY(hidden->isHidden());
        }
    }

    void restoresToTheDesignSizeInTheMiddleOfTheScreen()
    {
        form().showNormal();
        QApplication::processEvents();
        QCOMPARE(form().size(), QSize(794, 553));
        QCOMPARE(form().Image1->geometry(), QRect(0, 89, 422, 464));
        QCOMPARE(form().Splitter1->geometry(), QRect(422, 89, 3, 464));
        QCOMPARE(form().Image3->geometry(), QRect(425, 89, 369, 464));
        QCOMPARE(form().Panel1->geometry(), QRect(0, 0, 794, 89));
    }

    void panelControlsStandAtTheirDesignPlaces_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("geometry");
        // Labels size themselves to their text; with "MS Sans Serif" their widths are the design's.
        const std::pair<const char *, QRect> design[] = {
            {"BitBtn1", {8, 8, 75, 25}},     {"cbLento", {114, 8, 79, 17}},
            {"cbGrafic", {196, 8, 97, 17}},  {"Label18", {114, 40, 100, 13}},
            {"men", {218, 32, 65, 21}},      {"Label16", {115, 65, 73, 13}},
            {"Label17", {218, 64, 3, 13}},   {"BitBtn2", {8, 48, 99, 25}},
            {"Label3", {312, 8, 69, 13}},    {"Label4", {400, 8, 3, 13}},
            {"Label19", {312, 29, 235, 13}}, {"Label20", {312, 45, 306, 13}},
            {"Label21", {312, 61, 137, 13}}, {"Label5", {416, 32, 52, 13}},
            {"Label6", {472, 32, 3, 13}},    {"Label1", {416, 48, 29, 13}},
            {"Label2", {472, 48, 32, 13}},   {"Label22", {536, 67, 93, 13}},
            {"menp", {640, 58, 25, 21}},     {"Label7", {584, 40, 49, 13}},
            {"Label8", {665, 40, 3, 13}},    {"Label11", {725, 40, 3, 13}},
            {"Label10", {584, 56, 79, 13}},  {"Label9", {665, 56, 3, 13}},
            {"Shape1", {654, 2, 99, 41}},    {"Label12", {664, 9, 32, 13}},
            {"Label13", {710, 9, 3, 13}},    {"Label14", {664, 25, 35, 13}},
            {"Label15", {710, 25, 3, 13}},   {"Image2", {696, 48, 32, 32}},
        };
        for (const auto &[name, geometry] : design) {
            QTest::newRow(name) << QString::fromLatin1(name) << geometry;
        }
    }

    void panelControlsStandAtTheirDesignPlaces()
    {
        QFETCH(QString, control);
        QFETCH(QRect, geometry);
        QWidget *widget = form().findChild<QWidget *>(control);
        QVERIFY(widget != nullptr);
        QCOMPARE(widget->parentWidget(), form().Panel1);
        QCOMPARE(widget->geometry(), geometry);
    }

    // The window's controls, named after their design names, in the order of their creation: the
    // order in which they stack and in which the panel lists them.
    void controlsAreCreatedInTheDesignOrder_data()
    {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QStringList>("children");
        QTest::newRow("the window")
            << QString() << QStringList({u"Image1"_s, u"Image3"_s, u"Splitter1"_s, u"Panel1"_s});
        QTest::newRow("the panel") << u"Panel1"_s
                                   << (u"BitBtn1 cbLento cbGrafic Label18 men Label16 Label17 "
                                       u"BitBtn2 Label3 Label4 Label19 Label20 Label21 Label5 "
                                       u"Label6 Label1 Label2 Label22 menp Label7 Label8 Label11 "
                                       u"Label10 Label9 Shape1 Label12 Label13 Label14 Label15 "
                                       u"Image2"_s)
                                          .split(u' ');
    }

    void controlsAreCreatedInTheDesignOrder()
    {
        QFETCH(QString, parent);
        QFETCH(QStringList, children);
        QWidget *widget = parent.isEmpty() ? &form() : form().findChild<QWidget *>(parent);
        QStringList names;
        for (const QWidget *child :
             widget->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            names << child->objectName();
        }
        QCOMPARE(names, children);
    }

    // Each result label of the experiment writes the caption of the control of its name.
    void resultLabelsWriteTheirControls_data()
    {
        using experiment::ResultLabel;
        QTest::addColumn<ResultLabel>("label");
        QTest::addColumn<QString>("control");
        const std::pair<ResultLabel, const char *> labels[] = {
            {ResultLabel::Label2, "Label2"},   {ResultLabel::Label4, "Label4"},
            {ResultLabel::Label6, "Label6"},   {ResultLabel::Label8, "Label8"},
            {ResultLabel::Label9, "Label9"},   {ResultLabel::Label11, "Label11"},
            {ResultLabel::Label13, "Label13"}, {ResultLabel::Label15, "Label15"},
            {ResultLabel::Label17, "Label17"},
        };
        for (const auto &[label, control] : labels) {
            QTest::newRow(control) << label << QString::fromLatin1(control);
        }
    }

    void resultLabelsWriteTheirControls()
    {
        QFETCH(experiment::ResultLabel, label);
        QFETCH(QString, control);
        const QList<QLabel *> labels = form().Panel1->findChildren<QLabel *>();
        form().setResultLabel(label, std::int32_t{4711});
        for (const QLabel *other : labels) {
            QCOMPARE(other->text() == u"4711"_s, other->objectName() == control);
        }
    }

    // No visible text of the panel overlaps another control; only the frame Shape1 surrounds
    // the four labels of the extremes.
    void panelTextsDoNotOverlap()
    {
        const QList<QWidget *> children
            = form().Panel1->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget *a : children) {
            for (QWidget *b : children) {
                if (a >= b || a->isHidden() || b->isHidden() || a == form().Shape1
                    || b == form().Shape1) {
                    continue;
                }
                QVERIFY2(!a->geometry().intersects(b->geometry()),
                         qPrintable(a->objectName() + QStringLiteral(" meets ") + b->objectName()));
            }
        }
        for (QLabel *framed : {form().Label12, form().Label13, form().Label14, form().Label15}) {
            QVERIFY(form().Shape1->geometry().contains(framed->geometry()));
        }
    }

    // A hidden label takes its captions without laying them out, and fits the last one when it is
    // shown.
    void aHiddenLabelFitsItsCaptionWhenShown()
    {
        click(form().cbLento);
        form().men->setText(u"1"_s);
        click(form().BitBtn1);
        const QString pairSum = form().Label8->text();
        QVERIFY(pairSum.size() > 5);
        QVERIFY(form().Label8->width() < pairSum.size() * 3); // still the size of "-"
        form().Label8->show();
        QCOMPARE(form().Label8->width(), form().Label8->fontMetrics().horizontalAdvance(pairSum));
        QCOMPARE(form().Label8->pos(), QPoint(665, 40));
    }

    // Three trials at start-up, "Lento" off: the trial number and the extremes of v.
    void aClickRunsTheTrials()
    {
        program->atDesignSize();
        click(form().cbLento);
        form().men->setText(QStringLiteral("3"));
        QStringList captions;
        duringRun([&] {
            captions << form().BitBtn1->text();
            return false;
        });
        click(form().BitBtn1);
        QCOMPARE(form().Label17->text(), QStringLiteral("3"));
        QCOMPARE(form().Label13->text(), QStringLiteral("4.6517"));
        QCOMPARE(form().Label15->text(), QStringLiteral("5.1335"));
        QCOMPARE(form().Label9->text(), QStringLiteral("4.6807"));
        QCOMPARE(form().Label6->text(), QStringLiteral("1395"));
        QCOMPARE(form().BitBtn1->text(), QStringLiteral("Procesar"));
        QVERIFY(!captions.isEmpty());
        QCOMPARE(captions.count(QStringLiteral("Parar")), captions.size());
        QVERIFY(!program->state.Processant);
    }

    // A second click during the second trial stops the run at its next check: that trial shows
    // no ratio; the next run continues the random sequence with the third trial.
    void aSecondClickStopsTheRun()
    {
        program->atDesignSize();
        click(form().cbLento);
        bool clicked = false;
        duringRun([&] {
            if (form().Label17->text() != QStringLiteral("2")) {
                return false;
            }
            clicked = true;
            click(form().BitBtn1);
            return true;
        });
        click(form().BitBtn1);
        QVERIFY(clicked);
        QCOMPARE(form().Label17->text(), QStringLiteral("2"));
        QCOMPARE(form().Label9->text(), QStringLiteral("5.1335"));
        QCOMPARE(form().Label15->text(), QStringLiteral("5.1335"));
        QCOMPARE(form().BitBtn1->text(), QStringLiteral("Procesar"));
        QVERIFY(!program->state.Processant);
        QVERIFY(!program->state.Aturar);

        form().men->setText(QStringLiteral("1"));
        click(form().BitBtn1);
        QCOMPARE(form().Label17->text(), QStringLiteral("1"));
        QCOMPARE(form().Label9->text(), QStringLiteral("4.6807"));
        QCOMPARE(form().Label13->text(), QStringLiteral("4.6807"));
    }

    // A close request during a run stops it; the window stays until the run has unwound, then
    // closes, and with it the program, without a further message.
    void closingDuringARunEndsTheRunThenTheProgram()
    {
        click(form().cbLento);
        bool visibleAfterRequest = false;
        duringRun([&] {
            if (form().Label17->text() != QStringLiteral("2")) {
                return false;
            }
            form().close();
            visibleAfterRequest = form().isVisible();
            return true;
        });
        click(form().BitBtn1);
        QVERIFY(visibleAfterRequest);
        QVERIFY(!form().isVisible());
        QCOMPARE(form().Label17->text(), QStringLiteral("2"));
        QVERIFY(!program->state.Processant);
    }

    // Between improvements the search keeps the window answering, and "Parar" ends the run in a
    // fraction of a second.
    void pararEndsALongSearchAtOnce()
    {
        const LongRun run = runLong([this] { click(form().BitBtn1); });
        QVERIFY2(run.tooSlow().isEmpty(), qPrintable(run.tooSlow()));
        QCOMPARE(form().BitBtn1->text(), u"Procesar"_s);
        QCOMPARE(form().Label17->text(), u"1"_s);
        QVERIFY(!program->state.Processant);
        QVERIFY(!program->state.Aturar);
    }

    // The close box during such a search: the run ends and the window closes in a fraction of a
    // second.
    void closingDuringALongSearchClosesTheWindow()
    {
        const LongRun run = runLong([this] { form().close(); });
        QVERIFY2(run.tooSlow().isEmpty(), qPrintable(run.tooSlow()));
        QVERIFY(!form().isVisible());
        QVERIFY(!program->state.Processant);
    }

    // The switches and "Sobre el programa" answer during such a search too: the picture hides
    // at once, the dialog opens and closes, and "Parar" still ends the run.
    void theSwitchesAndTheAboutBoxAnswerDuringALongSearch()
    {
        bool hiddenAtOnce = false;
        bool aboutOpened = false;
        watcher->onDialog = [&](QWidget *dialog) {
            aboutOpened = dialog == &program->about;
            dialog->close();
        };
        const LongRun run = runLong([&] {
            click(form().cbGrafic);
            hiddenAtOnce = form().Image1->isHidden();
            click(form().BitBtn2);
            click(form().BitBtn1);
        });
        QVERIFY(hiddenAtOnce);
        QVERIFY(aboutOpened);
        QVERIFY2(run.tooSlow().isEmpty(), qPrintable(run.tooSlow()));
        QCOMPARE(form().BitBtn1->text(), u"Procesar"_s);
    }

    void closingWhenIdleClosesAtOnce()
    {
        form().close();
        QVERIFY(!form().isVisible());
    }

    // A trial field of 1, an empty position and 2: the click fails with the message, the
    // caption returns to "Procesar" and no trial runs.
    void aBadTrialFieldIsReported()
    {
        typeDigits(form().men, QStringLiteral("1 2"));
        QCOMPARE(form().men->displayText(), QStringLiteral("1_2____"));
        click(form().BitBtn1);
        const auto reports = watcher->takeReports();
        QCOMPARE(reports.size(), std::size_t{1});
        QCOMPARE(reports.front().text, QStringLiteral("'1 2' is not a valid integer value."));
        QCOMPARE(form().BitBtn1->text(), QStringLiteral("Procesar"));
        QCOMPARE(form().Label17->text(), QStringLiteral("-"));
        QVERIFY(!program->state.Processant);
        QVERIFY(!program->state.Aturar);

        // The window carries on: the next click runs.
        form().men->setText(QStringLiteral("1"));
        click(form().cbLento);
        click(form().BitBtn1);
        QCOMPARE(form().Label17->text(), QStringLiteral("1"));
    }

    // 101 points are refused with the field's message and no trial runs; 100 run, and their
    // search shows paths through all of them until a click stops it.
    void tooManyPointsAreRefused()
    {
        form().menp->setText(QStringLiteral("101"));
        click(form().BitBtn1);
        const auto reports = watcher->takeReports();
        QCOMPARE(reports.size(), std::size_t{1});
        QCOMPARE(reports.front().text,
                 QStringLiteral("El número de puntos no puede ser mayor que 100."));
        QCOMPARE(form().Label17->text(), QStringLiteral("-"));

        click(form().cbLento);
        form().menp->setText(QStringLiteral("100"));
        form().men->setText(QStringLiteral("1"));
        bool stopped = false;
        duringRun([&] {
            if (form().Label4->text().count(QStringLiteral(" - ")) != 100) {
                return false; // no path of the trial shown yet
            }
            stopped = true;
            click(form().BitBtn1);
            return true;
        });
        click(form().BitBtn1);
        QVERIFY(stopped);
        QVERIFY(watcher->takeReports().empty());
        QCOMPARE(form().Label17->text(), QStringLiteral("1"));
        QCOMPARE(form().Label4->text().count(QStringLiteral(" - ")), 100);
        QCOMPARE(program->state.NumPunts, 100);
        QVERIFY(!program->state.Processant);
    }

    // One point: the arithmetic error ends the run; the trial's labels keep what they got.
    void anArithmeticErrorEndsTheRun()
    {
        form().menp->setText(QStringLiteral("1"));
        click(form().BitBtn1);
        const auto reports = watcher->takeReports();
        QCOMPARE(reports.size(), std::size_t{1});
        QCOMPARE(reports.front().text, QStringLiteral("Invalid floating point operation."));
        QCOMPARE(form().Label17->text(), QStringLiteral("1"));
        QCOMPARE(form().Label13->text(), QStringLiteral("-"));
        QCOMPARE(form().BitBtn1->text(), QStringLiteral("Procesar"));
        QVERIFY(!program->state.Processant);
    }

    // The report is a modal box with the stop icon and one OK button, captioned with the
    // application's title; an error inside a run's pump is reported there and the run goes on.
    void errorsInsideThePumpAreReportedAndTheRunGoesOn()
    {
        click(form().cbLento);
        form().men->setText(QStringLiteral("2"));
        duringRun([] {
            forms::reportErrors([] { throw std::runtime_error("boom"); });
            return true;
        });
        click(form().BitBtn1);
        const auto reports = watcher->takeReports();
        QCOMPARE(reports.size(), std::size_t{1});
        QCOMPARE(reports.front().text, QStringLiteral("boom."));
        QCOMPARE(reports.front().title,
                 forms::applicationTitle(QCoreApplication::applicationFilePath()));
        QCOMPARE(reports.front().icon, QMessageBox::Critical);
        QCOMPARE(reports.front().buttons, 1);
        QCOMPARE(form().Label17->text(), QStringLiteral("2"));
    }

    // Unchecking "Mostrar gráfico" hides the path picture at once and for later runs; the
    // chart stays.
    void theSwitchHidesThePicture()
    {
        click(form().cbLento);
        click(form().cbGrafic);
        QVERIFY(form().Image1->isHidden());
        QVERIFY(!form().Image3->isHidden());
        const QSize size = form().Image1->size();
        form().men->setText(QStringLiteral("2"));
        click(form().BitBtn1);
        QVERIFY(form().Image1->isHidden());
        QVERIFY(!form().Image1->hasBitmap());
        QCOMPARE(form().Label4->text(), QString());
        QCOMPARE(form().Label17->text(), QStringLiteral("2"));
        QCOMPARE(form().Image1->size(), size); // the points' area is its last laid-out size

        click(form().cbGrafic);
        QVERIFY(!form().Image1->isHidden());
    }

    // The splitter: a drag applies on release, Escape cancels, 30 or less collapses the chart.
    void theSplitterResizesTheChart()
    {
        program->atDesignSize();
        forms::Splitter *splitter = form().Splitter1;
        const QPoint grip(1, 100);

        // Dragged 101 pixels to the left: a pattern line follows, the width comes on release.
        QTest::mousePress(splitter, Qt::LeftButton, {}, grip);
        QTest::mouseMove(splitter, grip - QPoint(101, 0));
        QVERIFY(splitter->dragging());
        QCOMPARE(form().Image3->width(), 369);
        QTest::mouseRelease(splitter, Qt::LeftButton, {}, grip - QPoint(101, 0));
        QCOMPARE(form().Image3->width(), 470);
        QCOMPARE(form().Image1->width(), 794 - 470 - 3);

        // Escape cancels a drag, and no other key does.
        QTest::mousePress(form().Splitter1, Qt::LeftButton, {}, grip);
        QTest::mouseMove(form().Splitter1, grip + QPoint(50, 0));
        QTest::keyClick(form().Splitter1, Qt::Key_A);
        QVERIFY(splitter->dragging());
        QTest::keyClick(form().Splitter1, Qt::Key_Escape);
        QVERIFY(!splitter->dragging());
        QTest::mouseRelease(form().Splitter1, Qt::LeftButton, {}, grip + QPoint(50, 0));
        QCOMPARE(form().Image3->width(), 470);

        // A drag to 30 or less collapses the chart; a collapsed chart can be dragged out again.
        QTest::mousePress(form().Splitter1, Qt::LeftButton, {}, grip);
        QTest::mouseRelease(form().Splitter1, Qt::LeftButton, {}, grip + QPoint(445, 0));
        QCOMPARE(form().Image3->width(), 0);
        QCOMPARE(form().Splitter1->x(), 791);
        QTest::mousePress(form().Splitter1, Qt::LeftButton, {}, grip);
        QTest::mouseRelease(form().Splitter1, Qt::LeftButton, {}, grip - QPoint(200, 0));
        QCOMPARE(form().Image3->width(), 200);
    }

    // Without a drag, Escape is not the splitter's: it goes on to the window.
    void escapeWithoutADragGoesToTheWindow()
    {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(form().Splitter1, &escape);
        QVERIFY(!escape.isAccepted());
    }

    // The splitter is a raised bevel one pixel wide: light on its left, dark on its right, the
    // window's colour between them.
    void theSplitterIsRaised()
    {
        program->atDesignSize();
        forms::Splitter *splitter = form().Splitter1;
        const QImage image = splitter->grab().toImage();
        QCOMPARE(image.width(), 3);
        const QPalette &palette = splitter->palette();
        for (const int y : {1, 100, image.height() - 2}) {
            QCOMPARE(image.pixel(0, y), palette.light().color().rgb());
            QCOMPARE(image.pixel(1, y), palette.window().color().rgb());
            QCOMPARE(image.pixel(2, y), palette.dark().color().rgb());
        }
        QCOMPARE(image.pixel(1, 0), palette.light().color().rgb());
        QCOMPARE(image.pixel(1, image.height() - 1), palette.dark().color().rgb());
    }

    void hintsAreTheDesigns_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("hint");
        QTest::newRow("BitBtn1") << u"BitBtn1"_s << u"Empezar los ensayos"_s;
        QTest::newRow("cbLento") << u"cbLento"_s
                                 << u"Pausar cada vez que encuentra un camino mejor"_s;
        QTest::newRow("cbGrafic") << u"cbGrafic"_s
                                  << u"Con el gráfico oculto, es mucho más rápido"_s;
        QTest::newRow("Image1") << u"Image1"_s
                                << u"Muestra el mejor camino encontrado hasta el momento"_s;
        QTest::newRow("Image3") << u"Image3"_s << u"Muestra la distribución de v"_s;
        QTest::newRow("Shape1") << u"Shape1"_s << u""_s;
    }

    void hintsAreTheDesigns()
    {
        QFETCH(QString, control);
        QFETCH(QString, hint);
        QWidget *widget = form().findChild<QWidget *>(control);
        QVERIFY(widget != nullptr);
        QCOMPARE(widget->toolTip(), hint);
        if (!hint.isEmpty()) {
            QCOMPARE(widget->toolTipDuration(), 2500);
        }
        QCOMPARE(form().style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 500);
    }

    void tabOrderFollowsTheDesign()
    {
        const auto nextTabStop = [](QWidget *widget) {
            do {
                widget = widget->nextInFocusChain();
            } while (!(widget->focusPolicy() & Qt::TabFocus) || widget->isHidden());
            return widget;
        };
        QWidget *expected[] = {form().BitBtn1,  form().cbLento, form().men,
                               form().cbGrafic, form().menp,    form().BitBtn2};
        for (std::size_t i = 0; i + 1 < std::size(expected); ++i) {
            QCOMPARE(nextTabStop(expected[i]), expected[i + 1]);
        }
    }

    void theDecimalSeparatorFollowsTheLocale_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a comma") << QByteArray("es_ES.UTF-8") << QStringLiteral("5,1335");
        // U+066B, two bytes in UTF-8: the whole character, not its first byte.
        QTest::newRow("a separator of two bytes")
            << QByteArray("ps_AF.UTF-8") << QStringLiteral("5\u066B1335");
    }

    // The decimal separator comes from the locale, read at start and again when the system
    // announces a change.
    void theDecimalSeparatorFollowsTheLocale()
    {
        QFETCH(QByteArray, locale);
        QFETCH(QString, shown);
        const QByteArray locales = qgetenv("VORNESA_TEST_LOCALES");
        QVERIFY2(!locales.isEmpty(), "VORNESA_TEST_LOCALES names no folder of locales");
        const QByteArray oldLocale = qgetenv("LC_ALL");
        qputenv("LOCPATH", locales);
        qputenv("LC_ALL", locale);
        const auto restore = qScopeGuard([&] {
            qunsetenv("LOCPATH");
            qputenv("LC_ALL", oldLocale);
        });

        QCOMPARE(form().decimalSeparator(), ".");
        QEvent change(QEvent::LocaleChange);
        QApplication::sendEvent(&form(), &change);
        program->atDesignSize();
        click(form().cbLento);
        form().men->setText(QStringLiteral("1"));
        click(form().BitBtn1);
        QCOMPARE(form().Label13->text(), shown);

        WindowHarness another;
        another.atDesignSize();
        another.form.men->setText(QStringLiteral("1"));
        click(another.form.cbLento);
        click(another.form.BitBtn1);
        QCOMPARE(another.form.Label15->text(), shown);
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
