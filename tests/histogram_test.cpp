// Tests of the histogram of v: its bin width rule, its bins and the script that draws it.
#include "console_run.h"

#include "batch/options.h"
#include "study/csv.h"
#include "study/histogram.h"
#include "study/histogram_plot.h"
#include "study/picture_axes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct WidthCase
{
    const char *name;
    std::vector<double> values;
    double width;
};

// The rule's width for cases worked out by hand.
TEST(Histogram, TheBinWidthIsFreedmanAndDiaconissRounded)
{
    std::vector<double> thousand(1000);
    std::iota(thousand.begin(), thousand.end(), 1.0);
    std::vector<double> longTail;
    for (int i = 0; i < 999; ++i) {
        longTail.push_back(i / 1000.0);
    }
    longTail.push_back(1e6);
    const WidthCase cases[] = {
        // Quartiles 250.75 and 750.25: 2 * 499.5 / 1000^(1/3) = 99.9, rounded to 100.
        {"1 to 1000", thousand, 100},
        // Quartiles 2.5 and 6.5 of 0.5, 1.5, ..., 8.5 (nine values): 8 / 9^(1/3) = 3.85 -> 5.
        {"nine", {0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5}, 5},
        // Quartiles 5.5 and 5.7 of 5.5, 5.5, 5.6, 5.7, 6.3: 0.4 / 5^(1/3) = 0.23 -> 0.2.
        {"a round width below", {5.5, 5.5, 5.6, 5.7, 6.3}, 0.2},
        // Two values: Sturges's range / (log2 2 + 1) = 0.5.
        {"two trials", {4.0, 5.0}, 0.5},
        // Three values: 3 / (2 + 1) = 1.
        {"three trials", {4.0, 5.0, 7.0}, 1},
        // No spread between the quartiles: 1 / (log2 8 + 1) = 0.25 -> 0.2.
        {"equal quartiles", {1, 1, 1, 1, 1, 1, 1, 2}, 0.2},
        // v = 3 within rounding, as three points give it: a fiftieth of 3, 0.06 -> 0.05.
        {"no spread", {3.0, 3.0000000000000004, 2.9999999999999996}, 0.05},
        {"one trial", {7.25}, 0.2},
        {"zero", {0, 0}, 1},
        // Quartiles near 0.25 and 0.75 give 0.1, whose bins up to a far value would be ten million:
        // 1e6 / mostBins = 3333 -> 5000.
        {"a long tail", longTail, 5000},
    };
    for (WidthCase c : cases) {
        std::sort(c.values.begin(), c.values.end());
        EXPECT_DOUBLE_EQ(study::binWidth(c.values), c.width) << c.name;
    }
}

// Values that fall exactly on the edge between two bins, in the doubles that edge() gives: the
// edges 4.2 and 4.3 of bins 0.1 wide (4.1 is 4.1000000000000005 as an edge, no value here), and
// 4.2 of bins 0.2 wide. Each value lands in the bin whose lower edge it is.
TEST(Histogram, AValueOnAnEdgeIsInTheUpperBin)
{
    std::vector<double> byFiftieths;
    for (int step = 0; step <= 15; ++step) {
        byFiftieths.push_back(4.0 + step * 0.02);
    }
    const std::vector<double> cases[] = {byFiftieths, {4.0, 4.05, 4.1, 4.15, 4.2, 4.25, 4.3}};
    for (std::vector<double> values : cases) {
        const study::Bins bins = study::binned(values); // sorts them
        std::size_t next = 0;
        std::size_t onUpperEdges = 0;
        for (std::size_t bin = 0; bin < bins.counts.size(); ++bin) {
            for (std::int64_t k = 0; k < bins.counts[bin]; ++k, ++next) {
                const double v = values.at(next);
                EXPECT_LE(bins.edge(bin), v) << v << " in bin " << bin;
                EXPECT_LT(v, bins.edge(bin + 1)) << v << " in bin " << bin;
                onUpperEdges += bin > 0 && v == bins.edge(bin) ? 1 : 0;
            }
        }
        EXPECT_EQ(next, values.size());
        EXPECT_GT(onUpperEdges, 0u) << "no value on an edge between two bins";
    }
}

struct Bin
{
    double low;
    double high;
    std::int64_t trials;
};

// The bins that a script hands to gnuplot.
std::vector<Bin> binsOf(const std::string &script)
{
    const std::size_t start = script.find("$bins << EOD\n");
    const std::size_t end = script.find("EOD\n", start + 13);
    std::istringstream data(script.substr(start + 13, end - start - 13));
    std::vector<Bin> bins;
    for (std::string low, high, trials; data >> low >> high >> trials;) {
        bins.push_back({std::stod(low), std::stod(high), std::stoll(trials)});
    }
    return bins;
}

// The settings of a study of the search on the plane, in the decimal separator given.
study::StudySettings settingsIn(const std::string &decimalSeparator)
{
    study::StudySettings settings;
    settings.decimalSeparator = decimalSeparator;
    return settings;
}

study::CountResult countOf(std::int32_t points, const std::vector<double> &vs)
{
    study::CountResult count{points, {}, {0, 0}, {}};
    study::VSample sample(std::ssize(vs));
    for (const double v : vs) {
        experiment::TrialOutcome outcome;
        outcome.v = v;
        count.statistics.add(outcome);
        sample.add(v);
    }
    count.histogram = sample.histogram();
    return count;
}

// The script draws the run's trials: its bins, side by side in the rule's width, hold the trials
// whose v, as the rows give it, lies within their edges; the mean and its standard error are
// the run's, in the decimal separator asked for.
TEST(Histogram, TheScriptsBinsHoldTheTrialsV)
{
    const ConsoleOutput rows = runConsole(batch::parseOptions(
        std::vector<const char *>{"--points", "8", "--trials", "700", "--first-trial", "3"}, 3));
    std::vector<double> vs;
    for (const std::string &row : lines(rows.out)) {
        if (!row.starts_with("trial")) {
            vs.push_back(std::stod(csvFields(row).at(4)));
        }
    }
    ASSERT_EQ(vs.size(), 700u);
    const study::CountResult count = countOf(8, vs);
    const std::string script = study::histogramScript(count, "v.svg", settingsIn(","));
    const std::vector<Bin> bins = binsOf(script);
    ASSERT_GT(bins.size(), 5u);
    std::vector<double> sorted = vs;
    std::sort(sorted.begin(), sorted.end());
    const double width = study::binWidth(sorted);
    std::int64_t total = 0;
    for (std::size_t i = 0; i < bins.size(); ++i) {
        const Bin &bin = bins[i];
        EXPECT_NEAR(bin.high - bin.low, width, width * 1e-9) << i;
        EXPECT_NEAR(std::remainder(bin.low, width), 0, width * 1e-9) << "edges at multiples";
        if (i > 0) {
            EXPECT_EQ(bin.low, bins[i - 1].high);
        }
        EXPECT_EQ(bin.trials, std::count_if(vs.begin(), vs.end(),
                                            [&](double v) { return bin.low <= v && v < bin.high; }))
            << i;
        total += bin.trials;
    }
    EXPECT_EQ(total, 700);
    EXPECT_GT(bins.front().trials, 0);
    EXPECT_GT(bins.back().trials, 0);

    const double mean = static_cast<double>(count.statistics.meanV());
    const double se = static_cast<double>(*count.statistics.standardError());
    for (const std::string &part : std::vector<std::string>{
             "set terminal svg", "set decimalsign ','",
             "set title 'Distribución de v: 8 puntos en el plano, 700 ensayos (búsqueda "
             "exhaustiva)'",
             "set xlabel 'v'", "set ylabel 'ensayos'",
             "set arrow 1 from first " + study::roundTrip(mean) + ", graph 0 to first "
                 + study::roundTrip(mean) + ", graph 1 nohead",
             "set object 1 rectangle from first " + study::roundTrip(mean - se)
                 + ", graph 0 to first " + study::roundTrip(mean + se) + ", graph 1",
             "title 'Media de v: " + study::pictureNumber(count.statistics.meanV(), ",") + "'",
             "title 'Error típico de la media: "
                 + study::pictureNumber(*count.statistics.standardError(), ",") + "'"}) {
        EXPECT_NE(script.find(part), std::string::npos) << part << " in\n" << script;
    }
    EXPECT_NE(study::histogramScript(count, "v.png", settingsIn(".")).find("set terminal pngcairo"),
              std::string::npos);
    // The title names the geometry and the method of another study.
    study::StudySettings exactOnTheTorus = settingsIn(",");
    exactOnTheTorus.geometry.torus = true;
    exactOnTheTorus.method = study::Method::exact;
    EXPECT_NE(study::histogramScript(count, "v.svg", exactOnTheTorus)
                  .find("set title 'Distribución de v: 8 puntos en el toro, 700 ensayos (método "
                        "exacto)'"),
              std::string::npos);
}

// One trial: one bin centred on its v, no band of a standard error it does not have.
TEST(Histogram, OneTrialIsOneBinWithoutABand)
{
    const study::CountResult count = countOf(5, {4.2});
    const std::string script = study::histogramScript(count, "v.svg", settingsIn("."));
    const std::vector<Bin> bins = binsOf(script);
    ASSERT_EQ(bins.size(), 1u);
    EXPECT_EQ(bins[0].trials, 1);
    EXPECT_NEAR((bins[0].low + bins[0].high) / 2, 4.2, 1e-12);
    EXPECT_EQ(script.find("set object"), std::string::npos);
    EXPECT_NE(script.find("'Distribución de v: 5 puntos en el plano, 1 ensayo (búsqueda "
                          "exhaustiva)'"),
              std::string::npos);
}

// Beyond histogramTrials trials the histogram is of the first ones, and says so; the sample is
// then empty for the next count of a sweep.
TEST(Histogram, KeepsTheFirstTrialsAtMost)
{
    study::CountResult count{9, {}, {0, 0}, {}};
    study::VSample sample(study::histogramTrials + 3);
    for (std::int64_t trial = 0; trial < study::histogramTrials + 3; ++trial) {
        const double v
            = trial < study::histogramTrials ? 5 + static_cast<double>(trial % 1000) / 1000 : 1000;
        experiment::TrialOutcome outcome;
        outcome.v = v;
        count.statistics.add(outcome);
        sample.add(v);
    }
    count.histogram = sample.histogram();
    EXPECT_EQ(count.histogram.binned, study::histogramTrials);
    const std::vector<Bin> bins = binsOf(study::histogramScript(count, "v.svg", settingsIn(".")));
    EXPECT_LT(bins.back().high, 7.0) << "a later trial's v is in the bins";
    EXPECT_NE(study::histogramScript(count, "v.svg", settingsIn("."))
                  .find("9 puntos en el plano, los primeros 1000000 de 1000003 ensayos ("),
              std::string::npos);

    sample.add(2.5);
    sample.add(2.0);
    const study::VHistogram next = sample.histogram();
    EXPECT_EQ(next.binned, 2);
    EXPECT_EQ(std::accumulate(next.bins.counts.begin(), next.bins.counts.end(), std::int64_t{0}),
              2);
}

TEST(Histogram, TheOptionWantsAnSvgOrPngFile)
{
    EXPECT_EQ(
        batch::parseOptions(std::vector<const char *>{"--histogram", "v.png"}, 1).histogramFile,
        "v.png");
    for (const char *file : {"v.jpg", "svg", ".svg"}) {
        try {
            batch::parseOptions(std::vector<const char *>{"--histogram", file}, 1);
            ADD_FAILURE() << "accepted " << file;
        } catch (const batch::UsageError &error) {
            EXPECT_EQ(error.what(),
                      "--histogram espera un archivo .svg o .png, no '" + std::string(file) + "'");
        }
    }
}

} // namespace
