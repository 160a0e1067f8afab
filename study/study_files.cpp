// The study's files written one after another, each failure reported apart.
#include "study_files.h"

#include "chart_image.h"
#include "plot.h"
#include "summary.h"

namespace batch {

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
    if (settings.summaryFile) {
        attempt([&] { files.write(*settings.summaryFile, summaryTable(counts, settings.method)); });
    }
    if (settings.chartFile) {
        for (const CountResult &count : counts) {
            const std::string name = settings.sweep
                                         ? chartFileForCount(*settings.chartFile, count.points)
                                         : *settings.chartFile;
            attempt([&] { files.write(name, chartPicture(count.chart, name)); });
        }
    }
    if (settings.plotFile) {
        attempt([&] {
            drawPlot(counts, settings.area, *settings.plotFile, settings.decimalSeparator, files,
                     interrupt);
        });
    }
    return written;
}

} // namespace batch
