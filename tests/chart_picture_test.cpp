// The console's picture of the distribution chart against the window's chart after the same run.

#include "console_run.h"
#include "window_harness.h"
#include "window_test.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

class ChartPictureTest : public WindowTest
{
    Q_OBJECT

private slots:
    void theConsolesChartIsTheWindowsChart_data()
    {
        QTest::addColumn<QString>("points");
        QTest::addColumn<QString>("trials");
        QTest::newRow("3 points, a column filled to the top") << "3"
                                                              << "500";
        QTest::newRow("7 points, spread over many columns") << "7"
                                                            << "400";
    }

    // The chart picture that vornesa-batch writes for a run equals, pixel for pixel, the chart
    // that the window shows after the same run at its design size.
    void theConsolesChartIsTheWindowsChart()
    {
        QFETCH(QString, points);
        QFETCH(QString, trials);
        WindowHarness program;
        program.atDesignSize();
        program.form.cbLento->setChecked(false);
        program.form.cbGrafic->setChecked(false);
        program.form.menp->setText(points);
        program.form.men->setText(trials);
        QTest::mouseClick(program.form.BitBtn1, Qt::LeftButton);
        QCOMPARE(program.form.Label17->text(), trials);
        const QImage &window = program.form.Image3->bitmap();
        QCOMPARE(window.size(), QSize(369, 464));

        QTemporaryDir folder;
        const std::string chart = folder.filePath(QStringLiteral("chart.png")).toStdString();
        const std::string pointsText = points.toStdString();
        const std::string trialsText = trials.toStdString();
        const std::vector<const char *> arguments{"--points", pointsText.c_str(),
                                                  "--trials", trialsText.c_str(),
                                                  "--chart",  chart.c_str()};
        QCOMPARE(runConsole(batch::parseOptions(arguments, 2)).status, 0);
        const QImage console(QString::fromStdString(chart));
        QCOMPARE(console.size(), window.size());
        int black = 0;
        for (int y = 0; y < window.height(); ++y) {
            for (int x = 0; x < window.width(); ++x) {
                const bool windowBlack = qGray(window.pixel(x, y)) == 0;
                QCOMPARE(qGray(console.pixel(x, y)) == 0, windowBlack);
                QVERIFY(windowBlack || window.pixel(x, y) == qRgb(255, 255, 255));
                black += windowBlack ? 1 : 0;
            }
        }
        QVERIFY(black > 0);
    }
};

QTEST_MAIN(ChartPictureTest)
#include "chart_picture_test.moc"
