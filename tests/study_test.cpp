// The study's files: sweeps, summaries, charts, plots, points files and merges.

#include "console_run.h"

#include "batch/batch_run.h"
#include "batch/options.h"
#include "batch/output.h"
#include "study/chart_image.h"
#include "study/csv.h"
#include "study/merge.h"
#include "study/plot.h"
#include "study/points_file.h"
#include "study/summary.h"

#include "experiment/number_display.h"
#include "experiment/point_set.h"
#include "experiment/trial_run.h"

#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using batch::Options;

namespace {

using Output = ConsoleOutput;

// A folder of its own for each test, removed afterwards.
class StudyTest : public ::testing::Test
{
protected:
    std::filesystem::path folder;

    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path()
                 / ("vornesa-study-" + std::to_string(::getpid()) + "-"
                    + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string file(const std::string &name) const { return (folder / name).string(); }
};

// A sweep is the concatenation of the separate runs of its counts: each from the start of the
// sequence, its rows after their point count (and its figures a row of the closing table).
TEST_F(StudyTest, ASweepIsItsSeparateRuns)
{
    const Output sweep = run({"--points", "3,5-6", "--trials", "40", "--first-trial", "7"});
    EXPECT_EQ(sweep.status, 0);
    std::string rows = "points," + study::csvHeader();
    for (const char *points : {"3", "5", "6"}) {
        const Output alone = run({"--points", points, "--trials", "40", "--first-trial", "7"});
        for (const std::string &row : lines(alone.out.substr(study::csvHeader().size()))) {
            rows += std::string(points) + "," + row + "\n";
        }
    }
    EXPECT_EQ(sweep.out, rows);
}

struct SweepCase
{
    const char *text;
    std::vector<std::int32_t> counts;
};

TEST(SweepOption, ReadsRangesAndLists)
{
    const SweepCase cases[] = {
        {"5-8", {5, 6, 7, 8}},
        {"5,10,20,50", {5, 10, 20, 50}},
        {"2-3,7,9-10", {2, 3, 7, 9, 10}},
        {"100-100", {100}},
        {"7", {}}, // a single count, read as the window reads its field
    };
    for (const SweepCase &c : cases) {
        EXPECT_EQ(batch::parseOptions(std::vector<const char *>{"--points", c.text}, 1).sweep,
                  c.counts)
            << c.text;
    }
    const std::pair<const char *, const char *> refused[] = {
        {"5-", "--points: se espera un número de puntos, una serie 5-30 o una lista 5,10,20 en "
               "'5-'"},
        {"1-5", "--points: cada número de puntos ha de ir de 2 a 100 en '1-5'"},
        {"5,101", "--points: cada número de puntos ha de ir de 2 a 100 en '5,101' (--method exact "
                  "llega a 1000)"},
        {"-3", "--points espera un número entero de 2 a 100, no '-3'"},
        {"9-5", "--points: la serie 9-5 va hacia atrás en '9-5'"},
        {"5,3-6", "--points: 5 puntos salen dos veces en '5,3-6'"},
        {"5,,6", "--points: se espera un número de puntos, una serie 5-30 o una lista 5,10,20 en "
                 "'5,,6'"},
    };
    for (const auto &[text, message] : refused) {
        try {
            batch::parseOptions(std::vector<const char *>{"--points", text}, 1);
            ADD_FAILURE() << "accepted " << text;
        } catch (const batch::UsageError &error) {
            EXPECT_STREQ(error.what(), message);
        }
    }
}

struct SummaryField
{
    std::string name;
    std::string value;
};

// A summary row holds the figures of its run, which the run's closing lines show, and the means
// of its rows' shortest lengths and mean distances; a rerun writes the same file.
TEST_F(StudyTest, ASummaryRowHoldsTheFiguresOfItsRun)
{
    const std::string summary = file("summary.csv");
    const Output sweep = run({"--points", "4,7", "--trials", "60", "--summary", summary.c_str()});
    const std::string written = readFile(summary);
    const auto table = csvTable(written);
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0],
              (std::vector<std::string>{"points", "method", "trials", "min_v", "max_v", "mean_v",
                                        "standard_error", "mean_shortest", "mean_pair_distance",
                                        "uncertain", "ratio", "ratio_standard_error"}));
    const auto rows = csvTable(sweep.out);
    const std::vector<std::string> closing = lines(sweep.err);
    for (std::size_t count = 0; count < 2; ++count) {
        const std::vector<std::string> &summaryRow = table[count + 1];
        const std::string points = count == 0 ? "4" : "7";
        EXPECT_EQ(summaryRow[0], points);
        EXPECT_EQ(summaryRow[1], "search");
        EXPECT_EQ(summaryRow[2], "60");
        const auto shown = [&](std::size_t field) {
            return experiment::formatReal(std::stod(summaryRow[field]), ".");
        };
        EXPECT_EQ(words(closing.at(count + 1)),
                  (std::vector<std::string>{points, shown(3), shown(4), shown(5), shown(6)}));
        long double shortest = 0;
        long double meanDistance = 0;
        for (const auto &row : rows) {
            if (row[0] == points) {
                shortest += std::stold(row[4]);
                meanDistance += std::stold(row[3]);
            }
        }
        EXPECT_NEAR(std::stod(summaryRow[7]), static_cast<double>(shortest / 60), 1e-9);
        EXPECT_NEAR(std::stod(summaryRow[8]), static_cast<double>(meanDistance / 60), 1e-9);
        EXPECT_EQ(summaryRow[9], "0");
    }
    run({"--points", "4,7", "--trials", "60", "--summary", summary.c_str(), "--threads", "1"});
    EXPECT_EQ(readFile(summary), written);
}

// The chart picture: white, with the lowest white pixel above row 0 of each trial's column
// blackened, as the chart's rule has it; one file for each count of a sweep.
TEST_F(StudyTest, TheChartPictureIsTheChartOfTheRun)
{
    const std::string chart = file("chart.png");
    const Output sweep = run({"--points", "3,6", "--trials", "300", "--chart", chart.c_str(),
                              "--chart-width", "50", "--height", "40"});
    ASSERT_EQ(sweep.status, 0);
    for (const char *points : {"3", "6"}) {
        experiment::DistributionChart expected(50, 40);
        for (const auto &row : csvTable(sweep.out)) {
            if (row[0] == points) {
                expected.plot(std::stoi(row[8]));
            }
        }
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        const std::string name = study::chartFileForCount(chart, std::stoi(points));
        ASSERT_TRUE(png_image_begin_read_from_file(&image, name.c_str())) << name;
        image.format = PNG_FORMAT_GRAY;
        std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
        ASSERT_EQ(image.width, 50u);
        ASSERT_EQ(image.height, 40u);
        int black = 0;
        for (std::int32_t y = 0; y < 40; ++y) {
            for (std::int32_t x = 0; x < 50; ++x) {
                const png_byte pixel = pixels[static_cast<std::size_t>(y * 50 + x)];
                EXPECT_EQ(pixel, expected.isBlack(x, y) ? 0 : 255) << x << ", " << y;
                black += pixel == 0 ? 1 : 0;
            }
        }
        if (std::string(points) == "3") {
            EXPECT_EQ(black, 39) << "three points give one v: its column is full at 39 trials";
        }
    }
    EXPECT_FALSE(std::filesystem::exists(chart)) << "a sweep names its charts by count";
}

// The mean distance between two random points of a rectangle, against a numerical integration
// over the density of the differences of two uniform coordinates, (2 (a - x) / a^2) (2 (b - y) /
// b^2), by the midpoint rule.
TEST(Plot, TheMeanDistanceOfARectangleIsItsIntegral)
{
    EXPECT_NEAR(study::meanDistanceInRectangle(1, 1), 0.5214054331647207, 1e-12);
    // A segment, of either side (--width 0 or --height 0): a third of it; a point: 0.
    EXPECT_NEAR(study::meanDistanceInRectangle(3, 0), 1.0, 1e-15);
    EXPECT_NEAR(study::meanDistanceInRectangle(0, 3), 1.0, 1e-15);
    EXPECT_EQ(study::meanDistanceInRectangle(0, 0), 0.0);
    for (const auto &[a, b] :
         {std::pair{422.0, 464.0}, std::pair{1.0, 7.0}, std::pair{30.0, 2.0}}) {
        constexpr int steps = 1500;
        long double sum = 0;
        for (int i = 0; i < steps; ++i) {
            const double x = a * (i + 0.5) / steps;
            for (int j = 0; j < steps; ++j) {
                const double y = b * (j + 0.5) / steps;
                sum += std::hypot(x, y) * (2 * (a - x) / (a * a)) * (2 * (b - y) / (b * b));
            }
        }
        const double integral = static_cast<double>(sum * (a / steps) * (b / steps));
        EXPECT_NEAR(study::meanDistanceInRectangle(a, b), integral, 1e-5 * integral)
            << a << " x " << b;
    }
}

// The plot is made from the summary's own numbers: its data are the counts, the means of v and
// their standard errors as the summary writes them; the law is that of the area.
TEST_F(StudyTest, ThePlotDrawsTheSummarysNumbers)
{
    const std::string summary = file("summary.csv");
    Options options = batch::parseOptions(
        std::vector<const char *>{"--points", "3-6", "--trials", "25", "--summary", summary.c_str(),
                                  "--width", "300", "--height", "100"},
        2);
    batch::StringOutput out;
    batch::StringOutput err;
    const std::atomic<int> noInterrupt = 0;
    ASSERT_EQ(batch::runBatch(options, out, err, false, noInterrupt), 0);
    std::vector<study::CountResult> counts;
    // The same figures again, from the run's rows, as the merge reads them.
    const std::string rows = file("rows.csv");
    writeFile(rows, out.text());
    study::MergeSettings settings;
    settings.geometry = {{300, 100}, false};
    const study::MergedRun merged(std::vector<std::string>{rows}, settings);
    for (const std::int32_t points : merged.counts()) {
        study::CountResult result{points, {}, {0, 0}};
        merged.forEachRow(points, [&](std::int64_t, const experiment::TrialOutcome &row) {
            result.statistics.add(row);
        });
        counts.push_back(std::move(result));
    }
    const std::string script = study::plotScript(counts, {{300, 100}, false}, "study.svg", ",");
    const std::size_t start = script.find("$study << EOD\n");
    ASSERT_NE(start, std::string::npos);
    const std::string data
        = script.substr(start + 14, script.find("EOD\n", start + 14) - start - 14);
    std::string expected;
    for (const auto &row : csvTable(readFile(summary))) {
        if (row[0] != "points") {
            expected += row[0] + " " + row[5] + " " + row[6] + "\n";
        }
    }
    EXPECT_EQ(data, expected);
    EXPECT_NE(script.find("set terminal svg"), std::string::npos);
    EXPECT_NE(script.find("law(n) = n < 3 || n > 6 ? 1/0 : 0.7124 * sqrt(n * 300 * 100) / "
                          + study::roundTrip(study::meanDistanceInRectangle(300, 100))),
              std::string::npos);
    EXPECT_NE(script.find("set decimalsign ','"), std::string::npos);
    EXPECT_NE(script.find("title 'Ley para n grande: 0,7124 · √(n · 300 · 100)"),
              std::string::npos);
    EXPECT_NE(study::plotScript(counts, {{300, 100}, false}, "study.png", ".").find("pngcairo"),
              std::string::npos);
}

// A count of one trial has no standard error: its summary leaves the field empty, as its closing
// line shows "-".
TEST_F(StudyTest, OneTrialHasNoStandardError)
{
    const std::string summary = file("summary.csv");
    const Output one = run({"--points", "5", "--trials", "1", "--summary", summary.c_str()});
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(lines(one.err)[3], "Error típico de la media : -");
    const auto table = csvTable(readFile(summary));
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[1][6], "");
    EXPECT_NE(table[1][5], "");
}

experiment::TrialOutcome outcomeOfV(long double v)
{
    experiment::TrialOutcome outcome;
    outcome.v = v;
    outcome.shortest = 10;
    outcome.meanDistance = 2;
    return outcome;
}

// The plot's data hold the counts that have trials, whatever their number of points, and its
// range spans them with room on either side.
TEST(Plot, DrawsTheCountsWithTrials)
{
    std::vector<study::CountResult> counts(3);
    counts[0].points = 5;
    counts[0].statistics.add(outcomeOfV(4.0L));
    counts[0].statistics.add(outcomeOfV(5.0L));
    counts[1].points = 6; // cut short before its first trial
    counts[2].points = 150;
    counts[2].statistics.add(outcomeOfV(7.5L));
    const std::string script = study::plotScript(counts, {{422, 464}, false}, "p.svg", ".");
    EXPECT_NE(script.find("$study << EOD\n5 4.5 0.5\n150 7.5 0\nEOD\n"), std::string::npos)
        << script;
    EXPECT_NE(script.find("set xrange [-2.25:157.25]\n"), std::string::npos) << script;
}

// The study's files as a test sees them: what was written.
class RecordedFiles final : public study::FileSink
{
public:
    std::vector<std::string> written;

    void write(const std::string &fileName, std::string_view) override
    {
        written.push_back(fileName);
    }
};

// A gnuplot that never ends is stopped at the plot's time limit: no plot, and a message that
// says so.
TEST_F(StudyTest, AGnuplotThatNeverEndsIsStopped)
{
    writeFile(file("gnuplot"), "#!/bin/sh\nexec sleep 30\n");
    std::filesystem::permissions(file("gnuplot"), std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH");
    setenv("PATH", (folder.string() + ":" + path).c_str(), 1);
    std::vector<study::CountResult> counts(1);
    counts[0].points = 5;
    counts[0].statistics.add(outcomeOfV(4.0L));
    RecordedFiles files;
    const std::atomic<int> noInterrupt = 0;
    const auto start = std::chrono::steady_clock::now();
    try {
        study::Gnuplots gnuplots(noInterrupt,
                                 {std::chrono::milliseconds(300), std::chrono::milliseconds(100)});
        study::drawPlot(counts, {{422, 464}, false}, "p.svg", ".", files, gnuplots);
        ADD_FAILURE() << "drawn";
    } catch (const study::StudyFileError &error) {
        EXPECT_STREQ(error.what(), "vornesa-batch: gnuplot no pudo dibujar p.svg: no terminó en "
                                   "300 ms");
    }
    setenv("PATH", path.c_str(), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(files.written.empty());
}

// A row reads back into what was written, at any point count a trial can have; a line with
// another number of fields says how many a row has.
TEST(Csv, ARowReadsBackAsItWasWritten)
{
    experiment::TrialOutcome outcome;
    outcome.pairSum = 123456.25;
    outcome.meanDistance = 0.1L;
    outcome.shortest = 7.5;
    outcome.v = 3.25L;
    outcome.chartColumn = 99;
    outcome.certain = false;
    for (std::int32_t point = 1; point <= experiment::largestTrial; ++point) {
        outcome.path.push_back(point);
    }
    const std::string written = study::csvRow(17, outcome, experiment::largestTrial);
    const study::CsvRow row = study::readCsvRow(written.substr(0, written.size() - 1), true);
    EXPECT_EQ(row.points, experiment::largestTrial);
    EXPECT_EQ(row.trial, 17);
    EXPECT_EQ(row.outcome.path, outcome.path);
    EXPECT_FALSE(row.outcome.certain);
    EXPECT_EQ(study::methodOf(row.outcome), study::Method::exact);
    EXPECT_EQ(study::csvRow(row.trial, row.outcome, row.points), written);
    try {
        study::readCsvRow(written.substr(written.find(',') + 1), true);
        ADD_FAILURE() << "read a row without its point count";
    } catch (const study::CsvRowError &error) {
        EXPECT_STREQ(error.what(), "la fila no tiene 10 campos");
    }
}

// Chunks of one run, merged in any order, give what the one run wrote, byte for byte: its rows,
// its figures, its summary.
TEST_F(StudyTest, MergedChunksAreTheOneRun)
{
    for (const char *points : {"6", "3,5"}) {
        const std::string wholeSummary = file("whole.csv");
        const Output whole = run({"--points", points, "--trials", "45", "--first-trial", "11",
                                  "--summary", wholeSummary.c_str()});
        std::vector<std::string> chunks;
        for (const auto &[first, trials] : {std::pair{"11", "7"}, std::pair{"18", "30"},
                                            std::pair{"48", "1"}, std::pair{"49", "7"}}) {
            const Output chunk
                = run({"--points", points, "--trials", trials, "--first-trial", first});
            chunks.push_back(file(std::string("chunk-") + first + ".csv"));
            writeFile(chunks.back(), chunk.out);
        }
        std::mt19937 shuffle(7);
        for (int order = 0; order < 3; ++order) {
            std::shuffle(chunks.begin(), chunks.end(), shuffle);
            const std::string mergedSummary = file("merged.csv");
            std::vector<const char *> arguments{"--merge"};
            for (const std::string &chunk : chunks) {
                arguments.push_back(chunk.c_str());
            }
            arguments.push_back("--summary");
            arguments.push_back(mergedSummary.c_str());
            const Output merged = run(arguments);
            EXPECT_EQ(merged.status, 0) << merged.err;
            EXPECT_EQ(merged.out, whole.out) << points;
            EXPECT_EQ(merged.err, whole.err) << points;
            EXPECT_EQ(readFile(mergedSummary), readFile(wholeSummary)) << points;
        }
    }
}

// A sweep's row of the exact method's for the trial with that closed path, its figures those of
// the path: all that the merge checks but whether the path is the shortest.
std::string exactRowWithPath(std::int32_t points, std::int64_t trial,
                             const std::vector<std::int32_t> &path)
{
    auto state = std::make_unique<experiment::RunState>();
    experiment::drawTrial(*state, points, trial, {422, 464});
    experiment::TrialOutcome outcome;
    outcome.path = path;
    outcome.pairSum = state->MidaAux;
    outcome.shortest = experiment::closedPathLength(
        std::span(&state->Punts[1], static_cast<std::size_t>(points)), outcome.path,
        state->geometry);
    const experiment::TrialRatio ratio
        = experiment::trialRatio(outcome.shortest, outcome.pairSum, points * (points - 1));
    outcome.meanDistance = ratio.meanDistance;
    outcome.v = ratio.v;
    outcome.chartColumn = experiment::chartColumn(ratio.v, 369);
    return study::csvRow(trial, outcome, points);
}

// Trials beyond the search's 100 points merge and sum up as any other count.
TEST_F(StudyTest, TrialsBeyondTheSearchMergeAsAnyOther)
{
    const std::int32_t points = experiment::MaxPunts + 50;
    const std::string header = study::csvHeader(true);
    const std::vector<std::string> rows
        = lines(run({"--method", "exact", "--points", "150,151", "--trials", "2"}).out);
    const std::string first = rows[1] + "\n";
    const std::string second = rows[2] + "\n";
    writeFile(file("a.csv"), header + second);
    writeFile(file("b.csv"), header + first);
    const std::string summary = file("summary.csv");
    const std::string chart = file("chart.png");
    const Output merged = run({"--merge", file("a.csv").c_str(), file("b.csv").c_str(), "--summary",
                               summary.c_str(), "--chart", chart.c_str()});
    ASSERT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(merged.out, header + first + second);
    const auto table = csvTable(readFile(summary));
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[1][0], std::to_string(points));
    EXPECT_EQ(table[1][1], "exact");
    EXPECT_EQ(table[1][2], "2");
    EXPECT_TRUE(std::filesystem::exists(study::chartFileForCount(chart, points)));
}

// A merge reads errno only after a read that failed: the end of a chunk ends it, whatever an
// earlier call that a signal interrupted left in errno (EINTR, as a Ctrl+C leaves it after a
// write to a full pipe). (In a child process, which the test ends if it hangs.)
TEST_F(StudyTest, AMergeEndsAfterAnInterruptedCall)
{
    const std::string chunk = file("chunk.csv");
    writeFile(chunk, run({"--trials", "3"}).out);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        errno = EINTR;
        _exit(run({"--merge", chunk.c_str()}).status);
    }
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool ended = false;
    while (!(ended = waitpid(child, &status, WNOHANG) == child)
           && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the merge never ended";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

struct RefusedMerge
{
    const char *name;
    std::vector<std::pair<const char *, std::string>> files; // name, text
    std::string message;
};

// Chunks that are not the pieces of one run are refused before anything is written, with the
// file and the line, status 2.
// A merged sweep draws a chart a count, FILE-N.png, which only its chunks tell: a plot of that
// name is refused as in the run itself, before anything is written.
TEST_F(StudyTest, AMergedSweepsPicturesMayNotClash)
{
    const std::string chunk = file("sweep.csv");
    writeFile(chunk, run({"--points", "4,6", "--trials", "5"}).out);
    const std::string chart = file("st.png");
    const std::string plot = file("st-6.png");
    const Output merged
        = run({"--merge", chunk.c_str(), "--chart", chart.c_str(), "--plot", plot.c_str()});
    EXPECT_EQ(merged.status, 2) << merged.err;
    EXPECT_NE(merged.err.find("escribiría en el mismo archivo que --chart " + plot),
              std::string::npos)
        << merged.err;
    EXPECT_EQ(merged.out, "");
    EXPECT_FALSE(std::filesystem::exists(plot));
    EXPECT_FALSE(std::filesystem::exists(file("st-4.png")));
}

TEST_F(StudyTest, MergeRefusesWhatIsNotOneRun)
{
    const Output run7 = run({"--points", "7", "--trials", "4"});
    const Output run8 = run({"--points", "8", "--trials", "2", "--first-trial", "5"});
    const Output later7 = run({"--points", "7", "--trials", "2", "--first-trial", "5"});
    const Output gap7 = run({"--points", "7", "--trials", "2", "--first-trial", "6"});
    const Output overlap7 = run({"--points", "7", "--trials", "2", "--first-trial", "4"});
    const Output sweep = run({"--points", "5,7", "--trials", "2", "--first-trial", "5"});
    const std::vector<std::string> rows = lines(run7.out);
    const std::string header = study::csvHeader();
    const auto with = [&](const std::string &row) { return header + row + "\n"; };
    std::string cut = run7.out;
    cut.pop_back();
    std::string longer = rows[2];
    longer.replace(longer.find(','), 1, ",0"); // a trial number "02": no row of the program's
    // The row with its field `index` (from 0) replaced.
    const auto replaced = [](const std::string &line, std::size_t index, const std::string &value) {
        std::vector<std::string> row = csvTable(line).front();
        row[index] = value;
        std::string joined;
        for (const std::string &field : row) {
            joined += (joined.empty() ? "" : ",") + field;
        }
        return joined;
    };
    const auto withField = [&](std::size_t index, const std::string &value) {
        return with(replaced(rows[1], index, value));
    };
    // Rows 1 and 2 with their trial numbers swapped, and row 1 with another closed path.
    const std::string swapped
        = header + replaced(rows[2], 0, "1") + "\n" + replaced(rows[1], 0, "2") + "\n";
    std::vector<std::string> otherPath = csvTable(rows[1]).front();
    std::swap(otherPath[8][2], otherPath[8][4]);
    // A sweep's 7-point row with the path of its 5-point row.
    const std::vector<std::string> sweepRows = lines(sweep.out);
    const std::string shortPath
        = sweepRows[0] + "\n" + replaced(sweepRows[3], 9, csvTable(sweepRows[1]).front()[9]) + "\n";
    const Output wideChart = run({"--points", "7", "--trials", "2", "--chart-width", "800"});
    const Output noRows = run({"--points", "5,7", "--trials", "0"});
    const RefusedMerge cases[] = {
        {"overlap", {{"a", run7.out}, {"b", overlap7.out}}, ":2: el ensayo 4 ya está en "},
        {"gap", {{"a", run7.out}, {"b", gap7.out}}, ":2: faltan los ensayos 5 a 5, tras "},
        {"point count", {{"a", run7.out}, {"b", run8.out}}, ":2: tiene 8 puntos, y "},
        {"header", {{"a", run7.out}, {"b", sweep.out}}, ":1: no tiene la cabecera de "},
        {"no header", {{"a", rows[1] + "\n"}}, ":1: no tiene la cabecera CSV de vornesa-batch"},
        {"cut row", {{"a", cut}, {"b", later7.out}}, ":5: la última fila está cortada"},
        {"fields", {{"a", with(rows[1] + ",")}}, ":2: la fila no tiene 9 campos"},
        {"not canonical",
         {{"a", with(longer)}},
         ":2: la fila no es una de las que escribe vornesa-batch"},
        {"path",
         {{"a", with(rows[1].substr(0, rows[1].rfind(',')) + ",1-2-2-4-5-6-7")}},
         ":2: la fila no es una de las que escribe vornesa-batch"},
        {"method",
         {{"a", with(rows[1])}, {"b", with(withoutSearchFields(rows[2]))}},
         ":2: no es del mismo método que "},
        {"calls alone",
         {{"a", withField(6, "")}},
         ":2: la fila no es una de las que escribe vornesa-batch"},
        {"an unsure search",
         {{"a", with(rows[1] + "?")}},
         ":2: la fila no es una de las que escribe vornesa-batch"},
        {"infinite v",
         {{"a", withField(4, "inf")}},
         ":2: la fila no es una de las que escribe vornesa-batch"},
        {"another v",
         {{"a", withField(4, "5.5")}},
         ":2: v y mean_distance no son los de pair_sum y shortest"},
        {"another chart",
         {{"a", wideChart.out}},
         ":2: chart_column no es la de un gráfico de 369 píxeles de ancho; dé el --chart-width "
         "de los trozos"},
        {"long line",
         {{"a", header + std::string(70000, '1') + "\n"}},
         ":2: la línea es demasiado larga para una fila CSV de vornesa-batch"},
        {"another mean distance",
         {{"a", withField(2, "14.5")}},
         ":2: v y mean_distance no son los de pair_sum y shortest"},
        {"no length",
         {{"a", withField(3, "0")}},
         ":2: la fila no es una de las que escribe vornesa-batch"},
        {"swapped trials",
         {{"a", swapped}},
         ":2: pair_sum no es el del ensayo 1 de 7 puntos en un área de 422 × 464; dé el --width y "
         "el --height de los trozos"},
        {"another path",
         {{"a", withField(8, otherPath[8])}},
         ":2: shortest no es la longitud del camino por los puntos del ensayo 1"},
        {"a short path", {{"a", shortPath}}, ":2: el camino no es el de una fila de 7 puntos"},
        {"no path",
         {{"a", sweepRows[0] + "\n" + replaced(sweepRows[1], 9, "") + "\n"}},
         ":2: el camino no es el de una fila de 5 puntos"},
    };
    for (const RefusedMerge &c : cases) {
        std::vector<std::string> names;
        for (const auto &[name, text] : c.files) {
            names.push_back(file(std::string(c.name) + "-" + name + ".csv"));
            writeFile(names.back(), text);
        }
        std::vector<const char *> arguments{"--merge"};
        for (const std::string &name : names) {
            arguments.push_back(name.c_str());
        }
        const Output merged = run(arguments);
        EXPECT_EQ(merged.status, batch::wrongUsage) << c.name;
        EXPECT_EQ(merged.out, "") << c.name;
        EXPECT_NE(merged.err.find(c.message), std::string::npos) << c.name << ": " << merged.err;
        EXPECT_TRUE(merged.err.starts_with("vornesa-batch: " + folder.string())) << merged.err;
    }
    // Every count of a sweep has the same trials: a chunk whose last count was cut short, as an
    // interrupted run leaves it, is refused.
    const std::string interrupted = file("interrupted-sweep.csv");
    writeFile(interrupted, sweep.out.substr(0, sweep.out.rfind('\n', sweep.out.size() - 2) + 1));
    const Output cutSweep = run({"--merge", interrupted.c_str()});
    EXPECT_EQ(cutSweep.status, batch::wrongUsage);
    EXPECT_EQ(cutSweep.err, "vornesa-batch: los 7 puntos no tienen los mismos ensayos que los 5\n");
    // A sweep's chunks without a row do not tell its point counts.
    const std::string empty = file("empty-sweep.csv");
    writeFile(empty, noRows.out);
    const Output merged = run({"--merge", empty.c_str()});
    EXPECT_EQ(merged.status, batch::wrongUsage);
    EXPECT_EQ(merged.err, "vornesa-batch: ninguna fila dice de qué números de puntos es el estudio "
                          "de "
                              + empty + "\n");
}

struct PointsCase
{
    const char *name;
    std::string text;
    std::vector<std::pair<std::int32_t, std::int32_t>> points;
};

// The points of a TSPLIB file or of plain "x y" lines, in their order.
TEST(PointsFile, ReadsTsplibAndPlainLines)
{
    const PointsCase cases[] = {
        {"tsplib",
         "NAME : tiny\nCOMMENT : three points\nTYPE : TSP\nDIMENSION : 3\n"
         "EDGE_WEIGHT_TYPE : EUC_2D\nNODE_COORD_SECTION\n1 565.0 575.0\n2 25 185\n"
         "3 345.0 750.0\nEOF\n",
         {{565, 575}, {25, 185}, {345, 750}}},
        {"tsplib, nodes in any order, no EOF",
         "TYPE: TSP\r\nEDGE_WEIGHT_TYPE: EUC_2D\r\nNODE_COORD_SECTION\r\n2 0 32767\r\n1 7 8\r\n",
         {{7, 8}, {0, 32767}}},
        {"plain", "# x y\n10 20\n\n30.00 40\t\n", {{10, 20}, {30, 40}}},
        {"a byte-order mark, as Windows editors write",
         "\xEF\xBB\xBFNAME : bom\nTYPE : TSP\nEDGE_WEIGHT_TYPE : EUC_2D\nNODE_COORD_SECTION\n1 1 "
         "2\n"
         "2 3 4\n",
         {{1, 2}, {3, 4}}},
    };
    for (const PointsCase &c : cases) {
        std::vector<std::pair<std::int32_t, std::int32_t>> read;
        for (const experiment::TPunt &point : study::parsePoints(c.text, "f.tsp")) {
            read.emplace_back(point.X, point.Y);
        }
        EXPECT_EQ(read, c.points) << c.name;
    }
    // As many points as a trial holds, for the exact method.
    std::string most;
    for (int i = 0; i < experiment::largestTrial; ++i) {
        most += std::to_string(i) + " " + std::to_string(i * 7 % 1000) + "\n";
    }
    EXPECT_EQ(std::ssize(study::parsePoints(most, "f")), experiment::largestTrial);
}

struct BadPointsCase
{
    std::string text;
    const char *message;
};

// Anything else is refused with the file, the line and the reason.
TEST(PointsFile, RefusesWhatIsNoSetOfPoints)
{
    const std::string tsp = "TYPE : TSP\nEDGE_WEIGHT_TYPE : EUC_2D\nNODE_COORD_SECTION\n";
    std::string tooMany;
    for (int i = 0; i <= experiment::largestTrial; ++i) {
        tooMany += "1 2\n";
    }
    const BadPointsCase cases[] = {
        {"1 2\n3.5 4\n", "f:2: la coordenada '3.5' no es un número entero"},
        {"1 2\n3 -4\n", "f:2: la coordenada -4 no está entre 0 y 32767"},
        {"1 2\n32768 4\n", "f:2: la coordenada 32768 no está entre 0 y 32767"},
        {"1 2\n3 4 5\n", "f:2: se esperaban dos coordenadas, x y"},
        {"1 2\nx 4\n", "f:2: la coordenada 'x' no es un número entero"},
        {"1 2\n", "f: tiene 1 punto; hacen falta de 2 a 1000"},
        {"", "f: tiene 0 puntos; hacen falta de 2 a 1000"},
        {tooMany, "f:1001: hay más de 1000 puntos"},
        {"TYPE : ATSP\n", "f:1: TYPE ha de ser TSP, no 'ATSP'"},
        {"TYPE : TSP\nEDGE_WEIGHT_TYPE : GEO\n",
         "f:2: EDGE_WEIGHT_TYPE ha de ser EUC_2D, no 'GEO'"},
        {"TYPE : TSP\nEDGE_WEIGHT_TYPE : EUC_2D\n", "f:2: falta NODE_COORD_SECTION"},
        {"TYPE : TSP\nNODE_COORD_SECTION\n1 2 3\n",
         "f:2: falta EDGE_WEIGHT_TYPE: EUC_2D antes de NODE_COORD_SECTION"},
        {tsp + "1 2 3\n1 4 5\n", "f:5: el nodo 1 sale dos veces"},
        {tsp + "1 2 3\n3 4 5\n", "f:5: falta el nodo 2"},
        {tsp + "1 2 3\n2 4\n", "f:5: se esperaba un nodo: número, x y"},
        {"DIMENSION : 3\n" + tsp + "1 2 3\n2 4 5\n", "f:6: DIMENSION dice 3 puntos, pero hay 2"},
        {"CAPACITY : 3\n" + tsp, "f:1: no se entiende 'CAPACITY'"},
    };
    for (const BadPointsCase &c : cases) {
        try {
            study::parsePoints(c.text, "f");
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const study::PointsFileError &error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

// A trial over the points of a file: its row as for a drawn trial, numbered 1; a file that is
// no set of points ends the program before anything is written, with status 2.
TEST_F(StudyTest, ATrialOverThePointsOfAFile)
{
    const std::string points = file("points.txt");
    writeFile(points, "0 14\n363 93\n115 311\n134 75\n157 197\n34 220\n29 390\n");
    const Output given = run({"--points-file", points.c_str()});
    const Output drawn = run({"--trials", "1"});
    EXPECT_EQ(given.status, 0);
    EXPECT_EQ(given.out, drawn.out); // the first trial at start-up has these points
    EXPECT_EQ(given.err, drawn.err);

    writeFile(points, "0 14\n363 93.5\n");
    const Output bad = run({"--points-file", points.c_str()});
    EXPECT_EQ(bad.status, batch::wrongUsage);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err,
              "vornesa-batch: " + points + ":2: la coordenada '93.5' no es un número entero\n");
    const Output missing = run({"--points-file", file("none.tsp").c_str()});
    EXPECT_EQ(missing.status, batch::wrongUsage);
    EXPECT_TRUE(
        missing.err.starts_with("vornesa-batch: " + file("none.tsp") + ": no se puede abrir: "));
}

} // namespace

// The path of a row, as numbers.
std::vector<std::int32_t> pathOf(const std::string &row)
{
    std::vector<std::int32_t> path;
    std::istringstream text(csvTable(row).front().back());
    for (std::string point; std::getline(text, point, '-');) {
        path.push_back(std::stoi(point));
    }
    return path;
}

// A merge hands on no row that it can show is not the shortest: a longer closed path through
// the trial's points, its figures in step with it, is refused, at 7 points (solved again) and at
// 150 (Lin-Kernighan shortens it), and with --verify (solved again by the exact method); the
// program's own rows pass them all.
TEST_F(StudyTest, AMergeRefusesAPathThatIsNotTheShortest)
{
    const std::string header = study::csvHeader(true);
    const std::string run7 = run({"--points", "7", "--trials", "3"}).out;
    const std::string run150 = run({"--method", "exact", "--points", "150", "--trials", "2"}).out;
    std::vector<std::int32_t> path7 = pathOf(lines(run7)[1]);
    std::swap(path7[1], path7[3]);
    std::vector<std::int32_t> path150 = pathOf(lines(run150)[2]);
    std::reverse(path150.begin() + 20, path150.begin() + 90); // a 2-opt move away from it
    const std::string sweep7 = run({"--points", "7,8", "--trials", "1"}).out;
    const struct
    {
        const char *name;
        std::string rows;
        std::string message; // empty for rows that merge
    } cases[] = {
        {"7 points", header + exactRowWithPath(7, 1, path7),
         ":2: shortest no es el camino cerrado más corto por los puntos del ensayo 1: hay uno de "},
        {"150 points",
         header + exactRowWithPath(150, 1, pathOf(lines(run150)[1]))
             + exactRowWithPath(150, 2, path150),
         ":3: shortest no es el camino cerrado más corto por los puntos del ensayo 2: hay uno de "},
        {"the search's", run7, ""},
        {"the exact method's", run150, ""},
        {"a sweep's", sweep7, ""},
    };
    for (const auto &c : cases) {
        const std::string chunk = file(std::string(c.name) + ".csv");
        writeFile(chunk, c.rows);
        for (const bool verify : {false, true}) {
            std::vector<const char *> arguments{"--merge", chunk.c_str()};
            if (verify) {
                arguments.push_back("--verify");
            }
            const Output merged = run(arguments);
            if (c.message.empty()) {
                EXPECT_EQ(merged.status, 0) << c.name << verify << merged.err;
                EXPECT_EQ(merged.out, c.rows) << c.name << verify;
                continue;
            }
            EXPECT_EQ(merged.status, batch::wrongUsage) << c.name << verify;
            EXPECT_EQ(merged.out, "") << c.name << verify;
            EXPECT_NE(merged.err.find(chunk + c.message), std::string::npos)
                << c.name << verify << ": " << merged.err;
        }
    }
}
