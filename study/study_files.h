// The files a study writes beside its rows, and what the program around them does for them.
#pragma once

#include "count_result.h"
#include "method.h"

#include "experiment/point_set.h"

#include <atomic>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace study {

// What the study's writers ask of the program: files that appear whole or not at all.
class FileSink
{
public:
    virtual ~FileSink() = default;
    // Throws a std::runtime_error whose message says why the file could not be written.
    virtual void write(const std::string &fileName, std::string_view content) = 0;

protected:
    FileSink() = default;
    FileSink(const FileSink &) = default;
    FileSink &operator=(const FileSink &) = default;
};

// A study's file that could not be made; the message says why.
class StudyFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct StudySettings
{
    std::optional<std::string> summaryFile;
    std::optional<std::string> chartFile; // in a sweep, one per count: chartFileForCount
    std::optional<std::string> plotFile;
    std::optional<std::string> histogramFile; // in a sweep, one per count, named as the charts
    Method method = Method::search;
    bool sweep = false;
    experiment::Geometry geometry; // the points' area and surface, for the ratios and the law
    std::string decimalSeparator = ".";
    std::optional<std::string> ratioPlotFile;
};

struct StudyFilesWritten
{
    std::vector<std::string> failures; // one message each
    bool interrupted = false;          // an interrupt cut the plot short
};

// The line that closes a study's figures with its estimate of beta (see estimateLine); none when
// the study asks for none (asksForBeta) and draws no ratio plot.
std::optional<std::string> closingEstimate(const StudySettings &settings,
                                           std::span<const CountResult> counts);

// Writes the summary (and beside it the fit of beta, when the study asks for one), the charts,
// the histograms, the plot and the ratio plot of the counts' runs. A failure of one is reported,
// and the others are still written. `interrupt` turning non-zero cuts the plot short.
StudyFilesWritten writeStudyFiles(const StudySettings &settings,
                                  std::span<const CountResult> counts, FileSink &files,
                                  const std::atomic<int> &interrupt);

} // namespace study
