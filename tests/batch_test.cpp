// The console's pieces and its run in the tests' process.

#include "console_run.h"

#include "batch/batch_run.h"
#include "batch/interrupts.h"
#include "batch/options.h"
#include "batch/ordered_run.h"
#include "batch/output.h"
#include "batch/progress.h"
#include "batch/report.h"
#include "batch/terminal_size.h"
#include "study/csv.h"

#include "experiment/number_display.h"
#include "experiment/search.h"
#include "experiment/spare_threads.h"
#include "experiment/trial_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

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
    EXPECT_EQ(options.points, 7);
    EXPECT_EQ(options.trials, 100);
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
    const Options options = parse({"--points", " 12 ", "--trials=0x10", "--width", "0",
                                   "--height=32768", "--chart-width", " 12 "});
    EXPECT_EQ(options.points, 12); // counts are read as the window reads its fields
    EXPECT_EQ(options.trials, 16);
    EXPECT_EQ(options.width, 0);
    EXPECT_EQ(options.height, 32768);
    EXPECT_EQ(options.chartWidth, 12);
    EXPECT_TRUE(parse({"--help"}).help);
    const Options more = parse({"--threads", "3", "--first-trial=17", "--quiet", "--trace"});
    EXPECT_EQ(more.threads, 3);
    EXPECT_EQ(more.firstTrial, 17);
    EXPECT_TRUE(more.quiet);
    EXPECT_TRUE(more.trace);
    EXPECT_EQ(parse({"--merge=a.csv", "b.csv", "--quiet"}).mergeFiles,
              (std::vector<std::string>{"a.csv", "b.csv"}));
    // Only the exact method takes more points than the window's field.
    EXPECT_EQ(parse({"--points", "1000", "--method", "exact"}).points, 1000);
    EXPECT_EQ(parse({"--method=exact", "--points", "100-102"}).sweep,
              (std::vector<std::int32_t>{100, 101, 102}));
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
        {{"--method", "fast"}, "--method espera search o exact, no 'fast'"},
        {{"--trials", "abc"}, "--trials espera un número entero de 0 a 2147483647, no 'abc'"},
        {{"--trials", ""}, "--trials espera un número entero de 0 a 2147483647, no ''"},
        {{"--trials", "2147483648"},
         "--trials espera un número entero de 0 a 2147483647, no '2147483648'"},
        {{"--trials=-1"}, "--trials espera un número entero de 0 a 2147483647, no '-1'"},
        {{"--points", "x"}, "--points espera un número entero de 2 a 100, no 'x'"},
        {{"--points", "1 2"}, "--points espera un número entero de 2 a 100, no '1 2'"},
        {{"--points", "0"}, "--points espera un número entero de 2 a 100, no '0'"},
        {{"--points", "1"}, "--points espera un número entero de 2 a 100, no '1'"},
        {{"--points", "-5"}, "--points espera un número entero de 2 a 100, no '-5'"},
        {{"--points", "101"},
         "--points espera un número entero de 2 a 100, no '101' (--method exact llega a 1000)"},
        {{"--method", "exact", "--points", "-3"},
         "--points espera un número entero de 2 a 1000, no '-3'"},
        {{"--points", "1001", "--method", "exact"},
         "--points espera un número entero de 2 a 1000, no '1001'"},
        {{"--points", "5,1001", "--method", "exact"},
         "--points: cada número de puntos ha de ir de 2 a 1000 en '5,1001'"},
        {{"--plot", ".svg"}, "--plot espera un archivo .svg o .png, no '.svg'"},
        {{"--chart", "charts/.png"}, "--chart espera un archivo .png, no 'charts/.png'"},
        {{"--points-file", "p.tsp", "--trials", "5"}, "--trials no va con --points-file"},
        {{"--points", "8", "--points-file", "p.tsp"}, "--points no va con --points-file"},
        {{"--merge", "a.csv", "--first-trial", "3"}, "--first-trial no va con --merge"},
        {{"--merge"}, "falta el valor de --merge"},
        {{"--merge", "--summary", "s.csv"}, "falta el valor de --merge"},
        {{"--merge", "a.csv", "--method", "exact"}, "--method no va con --merge"},
        {{"--chart", "chart.jpg"}, "--chart espera un archivo .png, no 'chart.jpg'"},
        {{"--plot", "plot"}, "--plot espera un archivo .svg o .png, no 'plot'"},
        {{"--chart", "c.png", "--chart-width", "0"},
         "--chart necesita un gráfico de 1 a 67108864 píxeles, y --chart-width por --height son 0"},
        {{"--chart", "c.png", "--chart-width", "1000000", "--height", "68"},
         "--chart necesita un gráfico de 1 a 67108864 píxeles, y --chart-width por --height son "
         "68000000"},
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
        const std::string text = study::roundTrip(value);
        EXPECT_EQ(std::stod(text), value) << text;
        EXPECT_EQ(text.find(','), std::string::npos);
    }
    EXPECT_EQ(study::roundTrip(2.0), "2");
}

TEST(Csv, WritesOneRowPerTrial)
{
    experiment::TrialOutcome outcome;
    outcome.pairSum = 8.5;
    outcome.meanDistance = 0.25L;
    outcome.shortest = 3.0;
    outcome.v = 2.0L;
    outcome.calls = -5;
    outcome.improvements = 2;
    outcome.chartColumn = 61;
    outcome.path = {1, 3, 2};
    std::string text = study::csvHeader() + study::csvRow(12, outcome);
    outcome.path.clear();
    text += study::csvRow(2147483648, outcome);
    // A path found by another method than the search has no calls or improvements.
    outcome.calls.reset();
    outcome.improvements.reset();
    text += study::csvRow(1, outcome);
    EXPECT_EQ(text, "trial,pair_sum,mean_distance,shortest,v,calls,improvements,chart_column,path\n"
                    "12,8.5,0.25,3,2,-5,2,61,1-3-2\n"
                    "2147483648,8.5,0.25,3,2,-5,2,61,\n"
                    "1,8.5,0.25,3,2,,,61,\n");
}

using Output = ConsoleOutput;

Output runBatch(Options options, std::int32_t threads)
{
    options.threads = threads;
    return runConsole(options);
}

struct RunCase
{
    const char *name;
    Options options;
};

std::vector<RunCase> runCases()
{
    Options plain;
    plain.points = 7;
    plain.trials = 61;
    Options later = plain;
    later.firstTrial = 1000;
    later.points = 8;
    Options traced = plain;
    traced.trace = true;
    traced.trials = 23;
    Options failing; // two points on a 2 x 2 area coincide in the third trial
    failing.points = 2;
    failing.width = 2;
    failing.height = 2;
    failing.trials = 50;
    Options failingLater = failing;
    failingLater.firstTrial = 2;
    Options none = plain;
    none.trials = 0;
    return {{"plain", plain},
            {"from trial 1000", later},
            {"traced", traced},
            {"an arithmetic error in trial 3", failing},
            {"the same error as trial 2 of a later start", failingLater},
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
    whole.trials = 30;
    Options one = whole;
    one.trials = 1;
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
    three.trials = 3;
    const Output output = runBatch(three, 1);
    EXPECT_EQ(output.status, batch::allTrialsDone);
    // v = 5.133512795629455, 4.651743603271486, 4.680656918770888
    EXPECT_EQ(output.err, "Min v : 4.6517\n"
                          "Max v : 5.1335\n"
                          "Media de v : 4.8220\n"
                          "Error típico de la media : .1560\n");
    Options single = three;
    single.trials = 1;
    EXPECT_EQ(runBatch(single, 1).err, "Min v : 5.1335\n"
                                       "Max v : 5.1335\n"
                                       "Media de v : 5.1335\n"
                                       "Error típico de la media : -\n");
}

// Standard output that raises an interrupt once it has received a given number of rows, as a
// user's Ctrl+C in the middle of a run.
class InterruptingOutput final : public batch::TextOutput
{
public:
    InterruptingOutput(std::atomic<int> &interrupt, int afterRows)
        : interrupt_(interrupt)
        , afterRows_(afterRows)
    {}

    void write(std::string_view text) override
    {
        text_.append(text);
        if (std::count(text_.begin(), text_.end(), '\n') > afterRows_) {
            interrupt_ = SIGINT;
        }
    }
    const std::string &text() const { return text_; }

private:
    std::atomic<int> &interrupt_;
    const int afterRows_;
    std::string text_;
};

// An interrupt in the middle of a run stops it as "Parar" does: the rows of the trials that
// finished before it are written, without a gap, and the closing figures are theirs. On many
// threads, later trials that finished first are dropped with the rest.
TEST(RunBatch, AnInterruptKeepsTheTrialsDoneBeforeIt)
{
    Options many;
    many.trials = 20000;
    for (const std::int32_t threads : {1, 8}) {
        for (int repeat = 0; repeat < 3; ++repeat) {
            many.threads = threads;
            std::atomic<int> interrupt = 0;
            InterruptingOutput out(interrupt, 300);
            batch::StringOutput err;
            EXPECT_EQ(batch::runBatch(many, out, err, false, interrupt), 128 + SIGINT);
            const std::vector<std::string> rows = lines(out.text());
            ASSERT_GE(rows.size(), 301u);
            ASSERT_LT(rows.size(), 20001u) << "the interrupt stopped nothing";
            for (std::size_t i = 1; i < rows.size(); ++i) {
                ASSERT_TRUE(rows[i].starts_with(std::to_string(i) + ","))
                    << threads << " threads: row " << i << " is " << rows[i];
            }
            // The figures of exactly these rows: those of a run of that many trials; then the
            // trial that the interrupt cut short.
            Options done = many;
            done.trials = static_cast<std::int32_t>(rows.size() - 1);
            const Output alone = runBatch(done, 1);
            EXPECT_EQ(out.text(), alone.out) << threads << " threads";
            EXPECT_EQ(err.text(), alone.err + "Interrumpido por Ctrl+C (SIGINT) en el ensayo "
                                      + std::to_string(rows.size()) + ", con "
                                      + std::to_string(rows.size() - 1) + " ensayos acabados\n")
                << threads << " threads";
        }
    }
}

// An interrupt before the first trial: the header, and nothing to show beside the figures.
TEST(RunBatch, AnInterruptBeforeAnyTrialWritesTheHeaderAlone)
{
    Options many;
    many.trials = 100000;
    const std::atomic<int> interrupt = SIGTERM;
    for (const std::int32_t threads : {1, 4}) {
        many.threads = threads;
        batch::StringOutput out;
        batch::StringOutput err;
        EXPECT_EQ(batch::runBatch(many, out, err, false, interrupt), 128 + SIGTERM);
        EXPECT_EQ(out.text(), study::csvHeader());
        EXPECT_EQ(err.text(),
                  "Min v : -\nMax v : -\nMedia de v : -\n"
                  "Error típico de la media : -\n"
                  "Interrumpido por SIGTERM en el ensayo 1, sin ningún ensayo acabado\n");
    }
}

// Standard output that fails after a given number of writes, as a full disk does.
class FailingOutput final : public batch::TextOutput
{
public:
    explicit FailingOutput(int writesBeforeFailing)
        : left_(writesBeforeFailing)
    {}

    void write(std::string_view text) override
    {
        if (left_-- <= 0) {
            throw batch::WriteError("vornesa-batch: no se pudo escribir en la salida estándar: "
                                    "No space left on device");
        }
        text_.append(text);
    }
    const std::string &text() const { return text_; }

private:
    int left_;
    std::string text_;
};

// The first write that fails stops the run: its message alone on standard error, status 1.
TEST(RunBatch, AFailedWriteStopsTheRun)
{
    Options many;
    many.trials = 2147483647;
    for (const int writes : {0, 1, 5}) {
        for (const std::int32_t threads : {1, 4}) {
            many.threads = threads;
            FailingOutput out(writes);
            batch::StringOutput err;
            const std::atomic<int> noInterrupt = 0;
            EXPECT_EQ(batch::runBatch(many, out, err, false, noInterrupt), batch::runFailed);
            EXPECT_EQ(err.text(), "vornesa-batch: no se pudo escribir en la salida estándar: "
                                  "No space left on device\n");
        }
    }
}

// Standard output and error on one terminal: what a person sees there, with the carriage
// return and the erasure to the end of the line applied.
class Terminal final : public batch::TextOutput
{
public:
    void write(std::string_view text) override
    {
        written.append(text);
        barsDrawn += text.find(" ensayos [") != std::string_view::npos ? 1 : 0;
        trialsShown += text.find(" · ensayo ") != std::string_view::npos ? 1 : 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r') {
                column_ = 0;
            } else if (text[i] == '\n') {
                screen_.emplace_back();
                column_ = 0;
            } else if (text.substr(i).starts_with("\033[K")) {
                screen_.back().resize(column_);
                i += 2;
            } else {
                std::string &line = screen_.back();
                if (column_ < line.size()) {
                    line[column_] = text[i];
                } else {
                    line += text[i];
                }
                ++column_;
            }
        }
    }
    bool isTerminal() const override { return true; }
    const std::vector<std::string> &screen() const { return screen_; }

    int barsDrawn = 0;
    std::string written;              // everything, before the terminal applies it
    std::atomic<int> trialsShown = 0; // bars that showed a trial's progress

private:
    std::vector<std::string> screen_{std::string()};
    std::size_t column_ = 0;
};

// The progress bar shares the terminal with the rows: it is taken off its line before rows are
// written, so that no row ever carries a character of it.
TEST(RunBatch, TheProgressBarNeverMixesWithTheRows)
{
    Options slow;
    slow.points = 10;
    slow.trials = 120;
    slow.threads = 2;
    Terminal terminal;
    const std::atomic<int> noInterrupt = 0;
    EXPECT_EQ(batch::runBatch(slow, terminal, terminal, true, noInterrupt), 0);
    EXPECT_GE(terminal.barsDrawn, 1) << "the bar was never drawn";
    const std::vector<std::string> &screen = terminal.screen();
    const Output plain = runBatch(slow, 2);
    const std::vector<std::string> rows = lines(plain.out);
    ASSERT_GE(screen.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(screen[i], rows[i]) << "line " << i;
    }
}

} // namespace

namespace {

// A clock that the test moves by hand.
struct ManualClock
{
    batch::Progress::Clock::time_point now{};
    void advance(std::chrono::milliseconds step) { now += step; }
};

struct BarCase
{
    std::int64_t done;
    std::chrono::milliseconds after; // since the start
    const char *line;
};

// The bar shows the trials done, a bar of 24 filled in proportion, the rate since the start and
// the time left at that rate; it is redrawn at most every 100 ms, except for the last trial.
TEST(Progress, DrawsTheTrialsTheRateAndTheTimeLeft)
{
    ManualClock clock;
    batch::StringOutput terminal;
    batch::Progress progress(terminal, 96, true, ",", [&] { return clock.now; });
    const BarCase cases[] = {
        {1, std::chrono::milliseconds(0),
         "1/96 ensayos [........................] 0,0 ensayos/s · "
         "quedan -"},
        {2, std::chrono::milliseconds(50), nullptr}, // too soon after the last one
        {12, std::chrono::milliseconds(2000),
         "12/96 ensayos [###.....................] 6,0 ensayos/s · quedan 0:14"},
        {47, std::chrono::milliseconds(4000),
         "47/96 ensayos [###########.............] 11,8 ensayos/s · quedan 0:04"},
        {95, std::chrono::milliseconds(4010), nullptr},
        {96, std::chrono::milliseconds(4020),
         "96/96 ensayos [########################] 23,9 ensayos/s · quedan 0:00"},
    };
    for (const BarCase &c : cases) {
        clock.now = batch::Progress::Clock::time_point{} + c.after;
        const std::size_t before = terminal.text().size();
        progress.update(c.done);
        const std::string drawn = terminal.text().substr(before);
        if (c.line == nullptr) {
            EXPECT_EQ(drawn, "") << c.done;
        } else {
            const std::string expected = std::string("\r").append(c.line).append("\033[K");
            EXPECT_EQ(drawn, expected) << c.done;
        }
    }
    progress.clear();
    EXPECT_TRUE(terminal.text().ends_with("\r\033[K"));
}

// Hours, when the run is long; nothing at all when the bar is off.
TEST(Progress, ShowsHoursAndStaysSilentWhenOff)
{
    ManualClock clock;
    batch::StringOutput terminal;
    batch::Progress progress(terminal, 100000, true, ".", [&] { return clock.now; });
    clock.advance(std::chrono::milliseconds(10000));
    progress.update(2);
    EXPECT_EQ(terminal.text(), "\r2/100000 ensayos [........................] 0.2 ensayos/s · "
                               "quedan 138:53:10\033[K");

    batch::StringOutput silent;
    batch::Progress off(silent, 100, false, ".", [&] { return clock.now; });
    off.update(50);
    off.clear();
    EXPECT_EQ(silent.text(), "");
}

} // namespace

namespace {

// A bar of no trials draws nothing, not even a division by its total.
TEST(Progress, ABarOfNoTrialsStaysSilent)
{
    batch::StringOutput terminal;
    batch::Progress progress(terminal, 0, true, ".", [] { return batch::Progress::Clock::now(); });
    progress.update(0);
    progress.clear();
    EXPECT_EQ(terminal.text(), "");
}

// A sweep's bar at 12 of 24 trials after 4 s, with 800 points under way and its 13th trial told
// of, drawn on a terminal of the given width.
std::string sweepLineOn(std::size_t columns)
{
    batch::StringOutput terminal;
    terminal.setColumns(columns);
    ManualClock clock;
    batch::Progress progress(terminal, 24, true, ",", [&] { return clock.now; });
    progress.showPointCount(800);
    progress.showTrial(13, {9191.9095, 9100.1234, 123, 35.0});
    clock.advance(std::chrono::milliseconds(4000));
    progress.update(12);
    EXPECT_TRUE(terminal.text().starts_with('\r') && terminal.text().ends_with("\033[K"))
        << columns;
    return terminal.text().substr(1, terminal.text().size() - 4);
}

struct WidthCase
{
    std::size_t columns;
    const char *line;
};

// The line is cut to the terminal's width but two columns, the least important parts left
// out first: the open parts, the rate, the bar (which shrinks from 24 cells to 10 first), the
// lower bound, the best length, the time left, the gap, the point count; too narrow even for the
// trials done, their first characters.
TEST(Progress, FitsTheLineToTheTerminal)
{
    const WidthCase cases[] = {
        {200, "12/24 ensayos [############............] 3,0 ensayos/s · quedan 0:04 · 800 puntos · "
              "ensayo 13: mejor 9191,9095, cota 9100,1234, diferencia ,9986 %, 123 partes "
              "abiertas"},
        {160, "12/24 ensayos [#######........] 3,0 ensayos/s · quedan 0:04 · 800 puntos · "
              "ensayo 13: mejor 9191,9095, cota 9100,1234, diferencia ,9986 %, 123 partes "
              "abiertas"},
        {140, "12/24 ensayos [########........] 3,0 ensayos/s · quedan 0:04 · 800 puntos · "
              "ensayo 13: mejor 9191,9095, cota 9100,1234, diferencia ,9986 %"},
        {120, "12/24 ensayos [#####.....] · quedan 0:04 · 800 puntos · ensayo 13: mejor "
              "9191,9095, cota 9100,1234, diferencia ,9986 %"},
        {100, "12/24 ensayos · quedan 0:04 · 800 puntos · ensayo 13: mejor 9191,9095, "
              "diferencia ,9986 %"},
        {80, "12/24 ensayos · quedan 0:04 · 800 puntos · ensayo 13: diferencia ,9986 %"},
        {60, "12/24 ensayos · 800 puntos · ensayo 13: diferencia ,9986 %"},
        {40, "12/24 ensayos · 800 puntos"},
        {20, "12/24 ensayos"},
        {8, "12/24 "},
        {2, ""},
        {1, ""},
        {0, "12/24 ensayos · quedan 0:04 · 800 puntos · ensayo 13: diferencia ,9986 %"},
    };
    for (const WidthCase &c : cases) {
        const std::string line = sweepLineOn(c.columns);
        EXPECT_EQ(line, c.line) << c.columns << " columns";
        // Two columns are left for the echo of Ctrl+C; a terminal that tells no width is taken
        // for one of 80 columns.
        EXPECT_LE(batch::displayWidth(line),
                  (c.columns == 0 ? 80 : std::max<std::size_t>(c.columns, 2)) - 2)
            << c.columns;
    }
}

// The search's bar on 60 columns keeps its rate and shrinks the bar.
TEST(Progress, FitsTheSearchsBarToSixtyColumns)
{
    batch::StringOutput terminal;
    terminal.setColumns(60);
    ManualClock clock;
    batch::Progress progress(terminal, 1000, true, ",", [&] { return clock.now; });
    clock.advance(std::chrono::milliseconds(10000));
    progress.update(500);
    EXPECT_EQ(terminal.text(),
              "\r500/1000 ensayos [#####.....] 50,0 ensayos/s · quedan 0:10\033[K");
}

// The width is asked again when the terminal says that it has changed size, and not before; the
// line that a narrower terminal has rewrapped onto more rows is taken off them all.
TEST(Progress, FollowsTheTerminalsChangesOfSize)
{
    batch::watchTerminalSize();
    batch::terminalResized(); // whatever came before
    batch::StringOutput terminal;
    terminal.setColumns(200);
    ManualClock clock;
    batch::Progress progress(terminal, 24, true, ",", [&] { return clock.now; });
    progress.showPointCount(800);
    progress.showTrial(13, {9191.9095, 9100.1234, 123, 35.0});
    clock.advance(std::chrono::milliseconds(4000));
    const auto drawn = [&](std::int64_t done) {
        const std::size_t before = terminal.text().size();
        clock.advance(std::chrono::milliseconds(200));
        progress.update(done);
        return terminal.text().substr(before);
    };
    EXPECT_EQ(batch::displayWidth(drawn(12)), 167 + 4u); // "\r", the line, "\033[K"

    terminal.setColumns(60);
    EXPECT_EQ(batch::displayWidth(drawn(12)), 167 + 4u) << "asked again unasked";
    std::raise(SIGWINCH);
    // 167 columns on 60 take three rows; the cursor stands at the end of the third.
    const std::string narrow = drawn(13);
    EXPECT_TRUE(narrow.starts_with("\r\033[2A13/24 ensayos")) << narrow;
    EXPECT_TRUE(narrow.ends_with("\033[J")) << narrow;
    EXPECT_LE(batch::displayWidth(narrow) - 8, 58u) << narrow;

    terminal.setColumns(30);
    std::raise(SIGWINCH);
    const std::size_t before = terminal.text().size();
    progress.clear();
    EXPECT_EQ(terminal.text().substr(before), "\r\033[1A\033[J"); // 58 columns on 30: two rows
}

// The search's answer, after something that the test asks of the trial of a given number (of 7
// points on the design's area): word of how far a long solve has come, or a failure; and after
// another step, if one is given, for every other trial.
class ScriptedFinder final : public experiment::PathFinder
{
public:
    using Step = std::function<void(experiment::ImprovementObserver *)>;

    ScriptedFinder(std::int32_t trial, Step step, Step otherTrials = {})
        : step_(std::move(step))
        , otherTrials_(std::move(otherTrials))
    {
        experiment::drawTrial(trial_, 7, trial, {422, 464});
    }

    experiment::FoundPath find(experiment::RunState &state, experiment::Window &window,
                               experiment::ImprovementObserver *observer) const override
    {
        if (std::equal(&state.Punts[1], &state.Punts[8], &trial_.Punts[1],
                       [](const experiment::TPunt &a, const experiment::TPunt &b) {
                           return a.X == b.X && a.Y == b.Y;
                       })) {
            step_(observer);
        } else if (otherTrials_) {
            otherTrials_(observer);
        }
        return experiment::exhaustiveSearch().find(state, window, nullptr);
    }
    std::int32_t mostPoints() const override { return experiment::MaxPunts; }

private:
    experiment::RunState trial_;
    const Step step_;
    const Step otherTrials_;
};

batch::RunPlan planOf(const experiment::PathFinder &finder, std::int32_t trials)
{
    batch::RunPlan plan;
    plan.points = 7;
    plan.trials = trials;
    plan.geometry.area = {422, 464};
    plan.chartWidth = 369;
    plan.finder = &finder;
    return plan;
}

// Standard error that notes how many rows standard output held at each of its writes.
class WatchingOutput final : public batch::TextOutput
{
public:
    explicit WatchingOutput(const batch::StringOutput &rows)
        : rows_(rows)
    {}

    void write(std::string_view text) override
    {
        text_.append(text);
        rowsAtWrite.push_back(lines(rows_.text()).size());
        ++writes;
    }
    const std::string &text() const { return text_; }

    std::vector<std::size_t> rowsAtWrite;
    std::atomic<int> writes = 0;

private:
    const batch::StringOutput &rows_;
    std::string text_;
};

// Waits until the count has reached `least`, as the listener's thread tells it.
void waitFor(const std::atomic<int> &count, int least)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (count.load() < least && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// How far the trial under way has come is traced as it is told, before the trial's row, with the
// solve's time, and shown on the progress bar's line. (The trial waits to be told before it goes
// on, as a long one would last.)
TEST(OrderedRun, TellsHowFarALongTrialHasCome)
{
    const std::atomic<int> noInterrupt = 0;
    batch::StringOutput out;
    WatchingOutput err(out);
    const ScriptedFinder finder(2, [&](experiment::ImprovementObserver *observer) {
        observer->progressMade({1000.0, 990.0, 7, 1.2});
        waitFor(err.writes, 1);
        observer->progressMade({995.0, 992.0, 1, 61.7});
        waitFor(err.writes, 2);
    });
    batch::ReportSettings traced;
    traced.trace = true;
    traced.trials = 3;
    batch::Report report(out, err, traced);
    report.start();
    EXPECT_EQ(batch::runInOrder(planOf(finder, 3), report, noInterrupt).end,
              batch::RunResult::allDone);
    EXPECT_EQ(err.text(), "Ensayo actual : 2; tiempo 0:01; mejor 1000.0000, cota 990.0000, "
                          "diferencia 1.0000 %, 7 partes abiertas\n"
                          "Ensayo actual : 2; tiempo 1:02; mejor 995.0000, cota 992.0000, "
                          "diferencia .3015 %, 1 parte abierta\n");
    // Told while the trial ran: only the header and the first trial's row were out.
    EXPECT_EQ(err.rowsAtWrite, (std::vector<std::size_t>{2, 2}));
    EXPECT_EQ(lines(out.text()).size(), 4u);

    Terminal terminal;
    batch::ReportSettings bar;
    bar.progressBar = true;
    bar.trials = 3;
    batch::Report shown(terminal, terminal, bar);
    const ScriptedFinder once(2, [&](experiment::ImprovementObserver *observer) {
        observer->progressMade({1000.0, 990.0, 7});
        waitFor(terminal.trialsShown, 1);
    });
    batch::runInOrder(planOf(once, 3), shown, noInterrupt);
    // On a terminal of 80 columns, the figures that fit.
    EXPECT_NE(terminal.written.find(" · ensayo 2: mejor 1000.0000, diferencia 1.0000 %\033[K"),
              std::string::npos)
        << terminal.written;
}

// While the first trial lasts, the threads run ahead of it only as far as the memory of what
// waits to be told allows: here every later trial tells an improvement of a mebibyte's path, and
// the first waits until the others have stopped (for a tenth of a second) or all have run.
TEST(OrderedRun, RunsAheadOfASlowTrialWithinItsMemory)
{
    const std::vector<std::int32_t> path(256 * 1024);
    const std::size_t pathBytes = path.size() * sizeof(std::int32_t);
    constexpr std::int32_t trials = 100;
    std::atomic<int> ranAhead = 0;
    int ranBeforeTheFirstEnded = 0;
    const ScriptedFinder finder(
        1,
        [&](experiment::ImprovementObserver *) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            for (int last = -1; ranAhead != last && ranAhead < trials - 1
                                && std::chrono::steady_clock::now() < end;) {
                last = ranAhead;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            ranBeforeTheFirstEnded = ranAhead;
        },
        [&](experiment::ImprovementObserver *observer) {
            observer->improvementFound({1.0, 0, path});
            ++ranAhead;
        });
    batch::RunPlan plan = planOf(finder, trials);
    plan.threads = 2; // chunks of one trial
    batch::StringOutput out;
    batch::StringOutput err;
    batch::Report report(out, err, {});
    const std::atomic<int> noInterrupt = 0;
    EXPECT_EQ(batch::runInOrder(plan, report, noInterrupt).end, batch::RunResult::allDone);
    EXPECT_EQ(ranAhead, trials - 1);
    // The trial that fills the memory, and no chunk after it.
    EXPECT_LE(ranBeforeTheFirstEnded, static_cast<int>(batch::leadMemory / pathBytes) + 1);
}

// The first trial of a run offers its work to the run's spare threads and lasts until `wanted`
// of them have joined it (ten seconds at the most); each stays in it until it ends. The other
// trials are the search's alone.
class LendingFinder final : public experiment::PathFinder
{
public:
    explicit LendingFinder(int wanted)
        : wanted_(wanted)
    {}

    experiment::FoundPath find(experiment::RunState &state, experiment::Window &window,
                               experiment::ImprovementObserver *) const override
    {
        if (state.shareRank == 0 && state.spareThreads != nullptr) {
            std::atomic<bool> ended = false;
            const experiment::SpareThreads::Offer offer(*state.spareThreads, state.shareRank, [&] {
                ++joined;
                while (!ended) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            });
            waitFor(joined, wanted_);
            ended = true;
        }
        return experiment::exhaustiveSearch().find(state, window, nullptr);
    }
    std::int32_t mostPoints() const override { return experiment::MaxPunts; }

    mutable std::atomic<int> joined = 0;

private:
    const int wanted_;
};

// Threads that find no trial left to start join the trial still running: the two that ran
// trials 2 and 3 join trial 1; and a run of one given trial lends it every other thread.
TEST(OrderedRun, LendsItsIdleThreadsToTheTrialsStillRunning)
{
    const std::atomic<int> noInterrupt = 0;
    const LendingFinder drawn(2);
    batch::RunPlan plan = planOf(drawn, 3);
    plan.threads = 3;
    batch::StringOutput out;
    batch::StringOutput err;
    batch::Report report(out, err, {});
    EXPECT_EQ(batch::runInOrder(plan, report, noInterrupt).end, batch::RunResult::allDone);
    EXPECT_EQ(drawn.joined.load(), 2);
    EXPECT_EQ(lines(out.text()).size(), 3u);

    const LendingFinder given(3);
    const std::vector<experiment::TPunt> points{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 3}};
    batch::RunPlan one = planOf(given, 1);
    one.givenPoints = points;
    one.threads = 4;
    batch::StringOutput alone;
    batch::Report oneReport(alone, err, {});
    EXPECT_EQ(batch::runInOrder(one, oneReport, noInterrupt).end, batch::RunResult::allDone);
    EXPECT_EQ(given.joined.load(), 3);
}

struct FailureCase
{
    const char *name;
    ScriptedFinder::Step step;
    const char *failure;
};

// A trial that fails ends the run with a reason that names it, after the trials before it, on
// any number of threads.
TEST(OrderedRun, AFailedTrialIsNamed)
{
    const FailureCase cases[] = {
        {"memory", [](auto *) { throw std::bad_alloc(); },
         "no queda memoria para seguir, en el ensayo 3"},
        {"error", [](auto *) { throw std::runtime_error("sin solución"); },
         "el ensayo 3 falló: sin solución"},
    };
    for (const FailureCase &c : cases) {
        for (const std::int32_t threads : {1, 4}) {
            const ScriptedFinder finder(3, c.step);
            batch::RunPlan plan = planOf(finder, 3);
            plan.threads = threads; // 3 trials in chunks of one: a finder call each
            batch::StringOutput out;
            batch::StringOutput err;
            batch::Report report(out, err, {});
            const std::atomic<int> noInterrupt = 0;
            const batch::RunResult result = batch::runInOrder(plan, report, noInterrupt);
            EXPECT_EQ(result.end, batch::RunResult::failed) << c.name;
            EXPECT_EQ(result.failure, c.failure) << c.name << ", " << threads << " threads";
            EXPECT_EQ(lines(out.text()).size(), 2u) << c.name << ", " << threads << " threads";
        }
    }
}

} // namespace

namespace {

// A second interrupt, while a long text waits for a reader of a full pipe, ends the program at
// the end of the line under way: never in its middle, and without the lines after it. (In a
// child process, which the interrupt ends.)
TEST(FileOutput, ASecondInterruptEndsAtTheEndOfTheLineUnderWay)
{
    std::string text;
    for (int line = 0; line < 2000; ++line) {
        const std::string number = std::to_string(line);
        text += std::string(99 - number.size(), '-') + number + '\n';
    }
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ends[0]);
        batch::catchInterrupts();
        batch::FileOutput out(ends[1], "la tubería");
        try {
            out.write(text);
        } catch (const batch::WriteError &) {
        }
        _exit(0);
    }
    close(ends[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the pipe is full by then
    kill(child, SIGINT);
    // Beyond the half second within which a repeat is the same request.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    kill(child, SIGINT);
    std::string received;
    char buffer[65536];
    for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) {
        received.append(buffer, static_cast<std::size_t>(got));
    }
    close(ends[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGINT) << status;
    EXPECT_TRUE(text.starts_with(received));
    EXPECT_TRUE(received.ends_with('\n')) << "cut in a line";
    EXPECT_GT(received.size(), 0u);
    EXPECT_LT(received.size(), text.size()) << "went on after the line under way";
}

} // namespace

namespace {

// Ends the process as a user's two interrupts, more than half a second apart, end it.
[[noreturn]] void interruptTwice()
{
    std::raise(SIGINT);
    std::this_thread::sleep_for(std::chrono::milliseconds(550));
    std::raise(SIGINT);
    _exit(0); // not reached: the second interrupt ends the program
}

struct TemporariesCase
{
    const char *name;
    // Makes the program's temporaries of the files named, and ends it by interrupts.
    std::function<void(const std::vector<std::string> &files)> run;
    std::vector<bool> removed; // which of the files the end removes
};

// The end by a second interrupt removes the temporary files that live, the most that may live at
// once (eight), and no other: not one whose owner is gone (its name no longer the program's), nor
// one whose name the system can't take (a path of 4096 bytes or more). (In a child process, which
// the interrupts end.)
TEST(Interrupts, TheEndRemovesTheTemporariesThatLive)
{
    using batch::RemovedOnInterrupt;
    const TemporariesCase cases[] = {
        {"one live, one gone",
         [](const auto &files) {
             const RemovedOnInterrupt live(files[0]);
             {
                 const RemovedOnInterrupt gone(files[1]);
             }
             interruptTwice();
         },
         {true, false}},
        {"a name too long, then the most that live",
         [](const auto &files) {
             const RemovedOnInterrupt tooLong(std::string(4096, 'x'));
             std::vector<std::unique_ptr<RemovedOnInterrupt>> live;
             for (const std::string &file : files) {
                 live.push_back(std::make_unique<RemovedOnInterrupt>(file));
             }
             interruptTwice();
         },
         std::vector<bool>(8, true)},
    };
    const std::string folder = testing::TempDir();
    for (const TemporariesCase &c : cases) {
        std::vector<std::string> files;
        for (std::size_t i = 0; i < c.removed.size(); ++i) {
            files.push_back(folder + "vornesa-temporary-" + std::to_string(::getpid()) + "-"
                            + std::to_string(i));
            close(open(files.back().c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
        }
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            batch::catchInterrupts();
            c.run(files);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGINT)
            << c.name << ": " << status;
        for (std::size_t i = 0; i < files.size(); ++i) {
            EXPECT_EQ(access(files[i].c_str(), F_OK) != 0, c.removed[i])
                << c.name << ", file " << i;
            unlink(files[i].c_str());
        }
    }
}

} // namespace
