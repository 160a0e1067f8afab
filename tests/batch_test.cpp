#include "batch/batch_run.h"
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
    return parseOptions(arguments, 6);
}

TEST(BatchOptions, DefaultsAreTheWindowsDesignValues)
{
    const Options options = parse({});
    EXPECT_EQ(options.points, "7");
    EXPECT_EQ(options.trials, "100");
    EXPECT_EQ(options.width, 422);
    EXPECT_EQ(options.height, 464);
    EXPECT_EQ(options.chartWidth, 369);
    EXPECT_EQ(options.threads, 6); // every core
    EXPECT_EQ(options.firstTrial, 1);
    EXPECT_FALSE(options.quiet);
    EXPECT_FALSE(options.trace);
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
    const Options more = parse({"--threads", "3", "--first-trial=17", "--quiet", "--trace"});
    EXPECT_EQ(more.threads, 3);
    EXPECT_EQ(more.firstTrial, 17);
    EXPECT_TRUE(more.quiet);
    EXPECT_TRUE(more.trace);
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
        {{"--threads", "0"}, "--threads espera un número entero de 1 a 1024, no '0'"},
        {{"--first-trial", "0"}, "--first-trial espera un número entero de 1 a 2147483647, no '0'"},
        {{"--quiet=yes"}, "opción desconocida: --quiet=yes"},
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
    const std::atomic<bool> noInterrupt = false;
    const batch::StopRequest stop{noInterrupt};
    const auto keep = [&](batch::TrialRecord &&record) { records.push_back(record); };
    batch::ConsoleWindow window(options, state, 1, stop, keep);
    experiment::runTrials(state, window);
    window.flush();
    ASSERT_EQ(records.size(), 3u);
    const batch::TrialRecord &first = records.front();
    EXPECT_EQ(first.trial, 1);
    EXPECT_EQ(experiment::formatReal(first.pairSum, "."), "10020.9876");
    EXPECT_EQ(experiment::formatReal(first.meanDistance, "."), "238.5949");
    EXPECT_EQ(experiment::formatReal(first.shortest, "."), "1224.8302");
    EXPECT_EQ(experiment::formatReal(first.v, "."), "5.1335");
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
    batch::ConsoleWindow failing(coinciding, fresh, 1, stop, keep);
    EXPECT_THROW(experiment::runTrials(fresh, failing), std::exception);
    failing.flush();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].trial, 2);
    EXPECT_EQ(records[1].improvements, 0);
    EXPECT_TRUE(records[1].path.empty());
    EXPECT_EQ(records[1].v, 2.0L);
}

// Trials numbered from a later start, with every improvement traced.
TEST(ConsoleWindow, NumbersFromTheFirstTrialAndTracesImprovements)
{
    Options options;
    options.trials = "1";
    options.trace = true;
    experiment::RunState state;
    state.MinV = experiment::startMinV;
    std::vector<batch::TrialRecord> records;
    const std::atomic<bool> noInterrupt = false;
    const batch::StopRequest stop{noInterrupt};
    batch::ConsoleWindow window(options, state, 40, stop,
                                [&](batch::TrialRecord &&record) { records.push_back(record); });
    experiment::runTrials(state, window);
    window.flush();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].trial, 40);
    ASSERT_EQ(records[0].trace.size(), 12u);
    EXPECT_EQ(records[0].trace[0].path, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(experiment::formatReal(records[0].trace[0].length, "."), "1734.9257");
    EXPECT_EQ(records[0].trace.back().path, records[0].path);
    EXPECT_EQ(records[0].trace.back().length, records[0].shortest);
    for (std::size_t i = 1; i < records[0].trace.size(); ++i) {
        EXPECT_GT(records[0].trace[i].calls, records[0].trace[i - 1].calls);
        EXPECT_LT(records[0].trace[i].length, records[0].trace[i - 1].length);
    }
    EXPECT_LE(records[0].trace.back().calls, records[0].calls);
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

struct Output
{
    std::string out;
    std::string err;
    batch::ExitStatus status;
};

Output runBatch(Options options, std::int32_t threads)
{
    options.threads = threads;
    std::ostringstream out;
    std::ostringstream err;
    const std::atomic<bool> noInterrupt = false;
    const batch::ExitStatus status = batch::runBatch(options, out, err, false, noInterrupt);
    return {out.str(), err.str(), status};
}

struct RunCase
{
    const char *name;
    Options options;
};

std::vector<RunCase> runCases()
{
    Options plain;
    plain.points = "7";
    plain.trials = "61";
    Options later = plain;
    later.firstTrial = 1000;
    later.points = "8";
    Options traced = plain;
    traced.trace = true;
    traced.trials = "23";
    Options failing; // two points on a 2 x 2 area coincide in the third trial
    failing.points = "2";
    failing.width = 2;
    failing.height = 2;
    failing.trials = "50";
    Options failingLater = failing;
    failingLater.firstTrial = 2;
    Options badField = plain;
    badField.trials = "1 2";
    Options tooMany = plain;
    tooMany.points = "101";
    Options none = plain;
    none.trials = "0";
    return {{"plain", plain},
            {"from trial 1000", later},
            {"traced", traced},
            {"an arithmetic error in trial 3", failing},
            {"the same error as trial 2 of a later start", failingLater},
            {"a bad trial field", badField},
            {"too many points", tooMany},
            {"no trial", none}};
}

// Whatever the number of threads, the console writes the same, byte for byte.
TEST(RunBatch, WritesTheSameWhateverTheThreads)
{
    for (const RunCase &c : runCases()) {
        const Output one = runBatch(c.options, 1);
        for (const std::int32_t threads : {2, 3, 8, 64}) {
            const Output many = runBatch(c.options, threads);
            EXPECT_EQ(many.out, one.out) << c.name << ", " << threads << " threads";
            EXPECT_EQ(many.err, one.err) << c.name << ", " << threads << " threads";
            EXPECT_EQ(many.status, one.status) << c.name << ", " << threads << " threads";
        }
    }
}

// A later first trial replays that trial of the whole sequence.
TEST(RunBatch, StartsAtAnyTrialOfTheSequence)
{
    Options whole;
    whole.trials = "30";
    Options one = whole;
    one.trials = "1";
    one.firstTrial = 27;
    const Output all = runBatch(whole, 1);
    const Output single = runBatch(one, 1);
    std::istringstream rows(all.out);
    std::string row;
    for (int line = 0; line <= 27; ++line) {
        std::getline(rows, row);
    }
    EXPECT_TRUE(row.starts_with("27,"));
    EXPECT_EQ(single.out, "trial,pair_sum,mean_distance,shortest,v,calls,improvements,"
                          "chart_column,path\n"
                              + row + "\n");
}

TEST(RunBatch, ClosesWithTheExtremesTheMeanAndItsError)
{
    Options three;
    three.trials = "3";
    const Output output = runBatch(three, 1);
    EXPECT_EQ(output.status, batch::allTrialsDone);
    // v = 5.133512795629455, 4.651743603271486, 4.680656918770888
    EXPECT_EQ(output.err, "Min v : 4.6517\n"
                          "Max v : 5.1335\n"
                          "Media de v : 4.8220\n"
                          "Error típico de la media : .1560\n");
    Options single = three;
    single.trials = "1";
    EXPECT_EQ(runBatch(single, 1).err, "Min v : 5.1335\n"
                                       "Max v : 5.1335\n"
                                       "Media de v : 5.1335\n"
                                       "Error típico de la media : -\n");
}

// An interrupt stops the run as "Parar" does: what finished is written, with the closing figures.
TEST(RunBatch, AnInterruptKeepsWhatIsDone)
{
    Options many;
    many.trials = "100000";
    const std::atomic<bool> interrupt = true;
    std::ostringstream out;
    std::ostringstream err;
    for (const std::int32_t threads : {1, 4}) {
        many.threads = threads;
        EXPECT_EQ(batch::runBatch(many, out, err, false, interrupt), batch::interrupted);
    }
    EXPECT_NE(err.str().find("Min v : -"), std::string::npos);
}

} // namespace
