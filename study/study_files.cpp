// The study's files written one after another, each failure reported apart.
#include "study_files.h"

#include "beta_estimate.h"
#include "chart_image.h"
#include "histogram_plot.h"
#include "plot.h"
#include "ratio_plot.h"
#include "summary.h"

namespace study {
namespace {

std::optional<BetaFit> fitOf(const StudySettings &settings, std::span<const CountResult> counts)
{
    return fitBeta(ratiosOf(counts, settings.geometry.area), settings.geometry);
}

} // namespace

std::optional<std::string> closingEstimate(const StudySettings &settings,
                                           std::span<const CountResult> counts)
{
    // A ratio plot without a fit says why on the picture, and so does the terminal.
    if (!asksForBeta(settings.sweep, counts) && !settings.ratioPlotFile) {
        return std::nullopt;
    }
    return estimateLine(fitOf(settings, counts), settings.geometry, settings.decimalSeparator);
}

StudyFilesWritten writeStudyFiles(const StudySettings &settings,
                                  std::span<const CountResult> counts, FileSink &files,
                                  const std::atomic<int> &interrupt)
{
    StudyFilesWritten written;
    const auto attempt = [&](auto &&write) {
        try {
            write();
        } catch (const PlotInterrupted &error) {
            written.failures.emplace_back(error.what());
            written.interrupted = true;
        } catch (const std::runtime_error &error) {
            written.failures.emplace_back(error.what());
        }
    };
    Gnuplots gnuplots(interrupt);
    const bool asked = asksForBeta(settings.sweep, counts);
    const std::vector<RatioPoint> ratios = ratiosOf(counts, settings.geometry.area);
    const std::optional<BetaFit> fit = asked ? fitBeta(ratios, settings.geometry) : std::nullopt;
    if (settings.summaryFile) {
        attempt([&] {
            files.write(*settings.summaryFile,
                        summaryTable(counts, settings.method, settings.geometry.area));
        });
        if (asked) {
            attempt([&] { files.write(fitFileFor(*settings.summaryFile), fitTable(fit)); });
        }
    }
    // A sweep draws a picture a count, FILE-N; one count draws FILE itself.
    const auto pictureFor = [&](const std::string &file, const CountResult &count) {
        return settings.sweep ? chartFileForCount(file, count.points) : file;
    };
    if (settings.chartFile) {
        for (const CountResult &count : counts) {
            const std::string name = pictureFor(*settings.chartFile, count);
            attempt([&] { files.write(name, chartPicture(count.chart, name)); });
        }
    }
    if (settings.histogramFile) {
        for (const CountResult &count : counts) {
            const std::string name = pictureFor(*settings.histogramFile, count);
            attempt([&] { drawHistogram(count, name, settings, files, gnuplots); });
        }
    }
    if (settings.plotFile) {
        attempt([&] {
            drawPlot(counts, settings.geometry, *settings.plotFile, settings.decimalSeparator,
                     files, gnuplots);
        });
    }
    if (settings.ratioPlotFile) {
        attempt([&] {
            drawRatioPlot(ratios, fit, settings.geometry, *settings.ratioPlotFile,
                          settings.decimalSeparator, files, gnuplots);
        });
    }
    return written;
}

} // namespace study
