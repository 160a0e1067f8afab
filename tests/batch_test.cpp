#include "batch/console_window.h"
#include "batch/csv.h"
#include "batch/options.h"

#include "experiment/number_display.h"
#include "experiment/trial_run.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using batch::Options;
using batch::parseOptions;
using batch::UsageError;

namespace {

Options parse(std::vector<const char *> arguments)
{
    return parseOptions(arguments);
}

TEST(BatchOptions, DefaultsAreTheWindowsDesignValues)
{
    const Options options = parse({});
    EXPECT_EQ(options.points, "7");
    EXPECT_EQ(options.trials, "100");
    EXPECT_EQ(options.width, 422);
    EXPECT_EQ(options.height, 464);
    EXPECT_EQ(options.chartWidth, 369);
    EXPECT_FALSE(options.help);
}

TEST(BatchOptions, TakesValuesSeparateOrAfterAnEqualsSign)
{
    const Options options = parse({"--points", "1 2", "--trials=0x10", "--width", "0",
                                   "--height=32768", "--chart-width", " 12 "});
    EXPECT_EQ(options.points, "1 2"); // read as a field text by the run itself
    EXPECT_EQ(options.trials, "0x10");
    EXPECT_EQ(options.width, 0);
    EXPECT_EQ(options.height, 32768);
    EXPECT_EQ(options.chartWidth, 12);
    EXPECT_TRUE(parse({"--help"}).help);
}

struct UsageCase
{
    std::vector<const char *> arguments;
    const char *reason;
};

TEST(BatchOptions, WrongUsageSaysWhy)
{
    const UsageCase cases[] = {
        {{"--colour", "red"}, "opción desconocida: --colour"},
        {{"points"}, "opción desconocida: points"},
        {{"--points"}, "falta el valor de --points"},
        {{"--trials", "5", "--width"}, "falta el valor de --width"},
        {{"--width", "32769"}, "--width espera un número entero de 0 a 32768, no '32769'"},
        {{"--height=-1"}, "--height espera un número entero de 0 a 32768, no '-1'"},
        {{"--chart-width", "wide"},
         "--chart-width espera un número entero de 0 a 1000000, no 'wide'"},
    };
    for (const UsageCase &c : cases) {
        try {
            parse(c.arguments);
            ADD_FAILURE() << "accepted: " << c.reason;
        } catch (const UsageError &error) {
            EXPECT_STREQ(error.what(), c.reason);
        }
    }
}

TEST(RoundTrip, ReadsBackAsTheSameDouble)
{
    for (const double value : {0.0, 2.0, 0.1, 1224.8301867793743, 5.133512795629455,
                               2.9999999999999996, 1e-300, 1.7976931348623157e308}) {
        const std::string text = batch::roundTrip(value);
        EXPECT_EQ(std::stod(text), value) << text;
        EXPECT_EQ(text.find(','), std::string::npos);
    }
    EXPECT_EQ(batch::roundTrip(2.0), "2");
}

// The console records each finished trial exactly, and never one that an error cut short.
TEST(ConsoleWindow, RecordsFinishedTrialsOnly)
{
    Options options;
    options.trials = "3";
    experiment::RunState state;
    state.MinV = experiment::startMinV;
    std::vector<batch::TrialRecord> records;
    batch::ConsoleWindow window(
        options, state, [&](const batch::TrialRecord &record) { records.push_back(record); });
    experiment::runTrials(state, window);
    window.flush();
    ASSERT_EQ(records.size(), 3u);
    const batch::TrialRecord &first = records.front();
    EXPECT_EQ(first.trial, 1);
    EXPECT_EQ(experiment::formatReal(first.pairSum, '.'), "10020.9876");
    EXPECT_EQ(experiment::formatReal(first.meanDistance, '.'), "238.5949");
    EXPECT_EQ(experiment::formatReal(first.shortest, '.'), "1224.8302");
    EXPECT_EQ(experiment::formatReal(first.v, '.'), "5.1335");
    EXPECT_EQ(first.v, first.shortest / (first.pairSum / 42.0L));
    EXPECT_EQ(first.calls, 1687);
    EXPECT_EQ(first.improvements, 12);
    EXPECT_EQ(first.chartColumn, 157);
    EXPECT_EQ(first.path, (std::vector<std::int32_t>{1, 6, 7, 3, 5, 2, 4}));
    EXPECT_EQ(records[2].path, (std::vector<std::int32_t>{1, 3, 4, 5, 7, 2, 6}));

    // Two points on a 2 x 2 area coincide in the third trial.
    Options coinciding;
    coinciding.points = "2";
    coinciding.width = 2;
    coinciding.height = 2;
    experiment::RunState fresh;
    records.clear();
    batch::ConsoleWindow failing(
        coinciding, fresh, [&](const batch::TrialRecord &record) { records.push_back(record); });
    EXPECT_THROW(experiment::runTrials(fresh, failing), std::exception);
    failing.flush();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].trial, 2);
    EXPECT_EQ(records[1].improvements, 0);
    EXPECT_TRUE(records[1].path.empty());
    EXPECT_EQ(records[1].v, 2.0L);
}

TEST(Csv, WritesOneRowPerTrial)
{
    batch::TrialRecord record;
    record.trial = 12;
    record.pairSum = 8.5;
    record.meanDistance = 0.25L;
    record.shortest = 3.0;
    record.v = 2.0L;
    record.calls = -5;
    record.improvements = 2;
    record.chartColumn = 61;
    record.path = {1, 3, 2};
    std::ostringstream out;
    batch::writeCsvHeader(out);
    batch::writeCsvRow(out, record);
    record.path.clear();
    batch::writeCsvRow(out, record);
    EXPECT_EQ(out.str(),
              "trial,pair_sum,mean_distance,shortest,v,calls,improvements,chart_column,path\n"
              "12,8.5,0.25,3,2,-5,2,61,1-3-2\n"
              "12,8.5,0.25,3,2,-5,2,61,\n");
}

} // namespace
