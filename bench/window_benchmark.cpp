// A run in the main window, with "Mostrar gráfico" and "Lento" unchecked, against the same trials
// run with no window at all, in one process on Qt's offscreen platform. "window_share" is the
// part of the window's run that went to the window rather than to the trials themselves.

#include "experiment/run_state.h"
#include "experiment/trial_run.h"
#include "forms/application.h"
#include "forms/uGeneral.h"
#include "forms/uSobre.h"
#include "quiet_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

double secondsOf(auto &&run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void windowShare(benchmark::State &run)
{
    const std::string points = std::to_string(run.range(0));
    const std::string trials = std::to_string(run.range(1));
    std::vector<double> shares;
    for (auto _ : run) {
        experiment::RunState windowState;
        forms::TfmSobre about;
        forms::TfmGeneral form(windowState, about);
        form.setWindowState(Qt::WindowNoState);
        form.resize(794, 553);
        form.show();
        QApplication::processEvents();
        form.cbLento->setChecked(false);
        form.cbGrafic->setChecked(false);
        form.menp->setText(QString::fromStdString(points));
        form.men->setText(QString::fromStdString(trials));
        const double inWindow = secondsOf([&] { form.BitBtn1Click(); });

        experiment::RunState plainState;
        experiment::startUp(plainState);
        QuietWindow plain;
        plain.points = points;
        plain.trials = trials;
        const double alone = secondsOf([&] { experiment::runTrials(plainState, plain); });
        shares.push_back(1 - alone / inWindow);
    }
    std::sort(shares.begin(), shares.end());
    run.counters["window_share"] = shares[shares.size() / 2];
}

BENCHMARK(windowShare)
    ->ArgsProduct({{7, 9, 10}, {200}})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QDir::setCurrent(QStringLiteral(VORNESA_SOURCE_DIR "/resources")); // where punt.bmp is
    forms::prepareApplication(application);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
