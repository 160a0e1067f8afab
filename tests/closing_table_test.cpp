// Tests of a run's closing figures: the table of a sweep, the lines of one count.
#include "console_run.h"

#include "batch/batch_run.h"
#include "batch/closing_table.h"
#include "batch/options.h"
#include "batch/output.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

namespace {

// The figures of a single run's closing lines, "Min v : 4.6517", in their order; a failure's
// message is no figure.
std::vector<std::string> figuresOf(const std::string &closingLines)
{
    std::vector<std::string> figures;
    for (const std::string &line : lines(closingLines)) {
        if (const std::size_t colon = line.find(" : "); colon != std::string::npos) {
            figures.push_back(line.substr(colon + 3));
        }
    }
    return figures;
}

const std::string header = "Puntos   Min v   Max v  Media de v  Error típico";

// A sweep closes with one table, a row per count that holds the figures of the count's run
// alone, as its closing lines show them; the rows before it are the runs' rows.
TEST(ClosingTable, ASweepsTableHoldsTheFiguresOfItsSeparateRuns)
{
    const ConsoleOutput sweep = run(
        {"--points", "3,5-6,11", "--trials", "40", "--first-trial", "7", "--method", "exact"});
    ASSERT_EQ(sweep.status, 0) << sweep.err;
    const std::vector<std::string> table = lines(sweep.err);
    ASSERT_EQ(table.size(), 5u) << sweep.err;
    EXPECT_EQ(table[0], header);
    std::size_t row = 1;
    for (const char *points : {"3", "5", "6", "11"}) {
        const ConsoleOutput alone = run(
            {"--points", points, "--trials", "40", "--first-trial", "7", "--method", "exact"});
        std::vector<std::string> expected = figuresOf(alone.err);
        expected.insert(expected.begin(), points);
        EXPECT_EQ(words(table[row]), expected) << table[row];
        EXPECT_EQ(batch::displayWidth(table[row]), batch::displayWidth(header)) << table[row];
        ++row;
    }
}

// One count, also one swept alone, keeps its closing lines.
TEST(ClosingTable, OneCountKeepsItsLines)
{
    const ConsoleOutput single = run({"--points", "6", "--trials", "12"});
    EXPECT_EQ(single.err, "Min v : 3.9792\nMax v : 4.8425\nMedia de v : 4.3965\n"
                          "Error típico de la media : .0740\n");
    const ConsoleOutput swept = run({"--points", "6-6", "--trials", "12"});
    EXPECT_EQ(swept.err, "Min v (6 puntos) : 3.9792\nMax v (6 puntos) : 4.8425\n"
                         "Media de v (6 puntos) : 4.3965\n"
                         "Error típico de la media (6 puntos) : .0740\n");
}

// Standard output that does something at the first row of a given point count, before it takes
// the row: raise an interrupt, as a user's Ctrl+C once a sweep has reached the count, or fail.
class ActingAtCount final : public batch::TextOutput
{
public:
    ActingAtCount(std::string points, std::function<void()> act)
        : rowStart_('\n' + std::move(points) + ',')
        , act_(std::move(act))
    {}

    void write(std::string_view text) override
    {
        if ((text_ + std::string(text)).find(rowStart_) != std::string::npos) {
            act_();
        }
        text_.append(text);
    }
    const std::string &text() const { return text_; }

private:
    const std::string rowStart_;
    const std::function<void()> act_;
    std::string text_;
};

std::vector<std::string> figuresOfRun(const char *points, std::int64_t trials)
{
    const std::string count = std::to_string(trials);
    std::vector<std::string> figures
        = figuresOf(run({"--points", points, "--trials", count.c_str()}).err);
    figures.insert(figures.begin(), points);
    return figures;
}

// An interrupted sweep shows the counts that it finished and the one it had started, this with
// the figures of the trials it finished; the counts after it have no row.
TEST(ClosingTable, AnInterruptedSweepShowsTheCountsItReached)
{
    const batch::Options options = batch::parseOptions(
        std::vector<const char *>{"--points", "4,9,5", "--trials", "300", "--threads", "2"}, 2);
    std::atomic<int> interrupt = 0;
    ActingAtCount out("9", [&] { interrupt = SIGINT; });
    batch::StringOutput err;
    EXPECT_EQ(batch::runBatch(options, out, err, false, interrupt), 128 + SIGINT);
    const std::vector<std::string> table = lines(err.text());
    ASSERT_EQ(table.size(), 4u) << err.text();
    EXPECT_EQ(table[0], header);
    std::int64_t nineRows = 0;
    for (const std::string &row : lines(out.text())) {
        nineRows += row.starts_with("9,") ? 1 : 0;
    }
    ASSERT_GT(nineRows, 0);
    ASSERT_LT(nineRows, 300) << "the interrupt stopped nothing";
    EXPECT_EQ(words(table[1]), figuresOfRun("4", 300));
    EXPECT_EQ(words(table[2]), figuresOfRun("9", nineRows));
    // After the table, the count and the trial that the interrupt cut short.
    const std::string finished = nineRows == 1
                                     ? "1 ensayo de 9 puntos acabado"
                                     : std::to_string(nineRows) + " ensayos de 9 puntos acabados";
    EXPECT_EQ(table[3], "Interrumpido por Ctrl+C (SIGINT) en el ensayo "
                            + std::to_string(nineRows + 1) + " de 9 puntos, con " + finished);
}

// A sweep that fails closes as a single count does, with the reason and then the figures: a write
// that fails leaves the table of the counts before it, a trial that fails the table with its
// count's row of the trials before it.
TEST(ClosingTable, AFailedSweepShowsTheReasonAndTheCountsItReached)
{
    const batch::Options options
        = batch::parseOptions(std::vector<const char *>{"--points", "4,5,6", "--trials", "50"}, 2);
    const std::string reason = "vornesa-batch: no se pudo escribir en la salida estándar: No "
                               "space left on device";
    ActingAtCount out("6", [&] { throw batch::WriteError(reason); });
    batch::StringOutput err;
    const std::atomic<int> noInterrupt = 0;
    EXPECT_EQ(batch::runBatch(options, out, err, false, noInterrupt), batch::runFailed);
    const std::vector<std::string> closing = lines(err.text());
    ASSERT_EQ(closing.size(), 4u) << err.text();
    EXPECT_EQ(closing[0], reason);
    EXPECT_EQ(closing[1], header);
    EXPECT_EQ(words(closing[2]), figuresOfRun("4", 50));
    EXPECT_EQ(words(closing[3]), figuresOfRun("5", 50));

    // On a 2 x 2 area the two points of the third trial coincide: it has no v.
    const ConsoleOutput failed
        = run({"--points", "4,2", "--trials", "3", "--width", "2", "--height", "2"});
    EXPECT_EQ(failed.status, batch::runFailed);
    const std::vector<std::string> table = lines(failed.err);
    ASSERT_EQ(table.size(), 4u) << failed.err;
    EXPECT_TRUE(table[0].starts_with("vornesa-batch: el ensayo 3 no tiene v")) << table[0];
    EXPECT_EQ(table[1], header);
    for (const auto &[row, points] : {std::pair{2, "4"}, std::pair{3, "2"}}) {
        const ConsoleOutput alone
            = run({"--points", points, "--trials", "3", "--width", "2", "--height", "2"});
        std::vector<std::string> expected = figuresOf(alone.err);
        expected.insert(expected.begin(), points);
        EXPECT_EQ(words(table[static_cast<std::size_t>(row)]), expected) << points;
    }
}

batch::CountFigures count(std::int32_t points, std::initializer_list<long double> vs,
                          std::int32_t uncertain = 0)
{
    batch::CountFigures figures{points, {}};
    for (const long double v : vs) {
        experiment::TrialOutcome outcome;
        outcome.v = v;
        outcome.certain = uncertain-- <= 0;
        figures.statistics.add(outcome);
    }
    return figures;
}

// The character positions of each decimal separator in a row.
std::vector<std::size_t> separatorColumns(const std::string &row, const std::string &separator)
{
    std::vector<std::size_t> columns;
    for (std::size_t at = row.find(separator); at != std::string::npos;
         at = row.find(separator, at + 1)) {
        columns.push_back(batch::displayWidth(row.substr(0, at)));
    }
    return columns;
}

// The columns line up on a terminal whatever the bytes of the separator: every row as wide in
// characters as the header, each figure ending under its heading's last letter, every separator
// of a column in one place; "-" for a figure no trial has given; the column of uncertain trials
// only where some count has one.
TEST(ClosingTable, ColumnsAlignByCharactersNotBytes)
{
    const std::string arabic = "\u066B"; // two bytes in UTF-8
    const std::vector<batch::CountFigures> counts{
        count(5, {4.5, 4.25, 5.125}), count(100, {13.75, 12.5}), count(7, {4.875}), count(8, {})};
    const std::vector<std::string> table = lines(batch::closingTable(counts, arabic));
    ASSERT_EQ(table.size(), 5u);
    EXPECT_EQ(table[0], "Puntos    Min v    Max v  Media de v  Error típico");
    EXPECT_EQ(words(table[1]), (std::vector<std::string>{"5", "4\u066B2500", "5\u066B1250",
                                                         "4\u066B6250", "\u066B2602"}));
    EXPECT_EQ(words(table[3]),
              (std::vector<std::string>{"7", "4\u066B8750", "4\u066B8750", "4\u066B8750", "-"}));
    EXPECT_EQ(words(table[4]), (std::vector<std::string>{"8", "-", "-", "-", "-"}));
    // Where each heading ends, in characters: "Puntos", "Min v" and "Max v" over seven
    // characters, "Media de v", "Error típico".
    const std::vector<std::size_t> headingEnds{6, 15, 24, 36, 50};
    for (std::size_t row = 1; row < table.size(); ++row) {
        EXPECT_EQ(batch::displayWidth(table[row]), batch::displayWidth(table[0])) << table[row];
        const std::vector<std::string> texts = words(table[row]);
        std::size_t end = 0;
        for (std::size_t column = 0; column < texts.size(); ++column) {
            end = table[row].find(texts[column], end) + texts[column].size();
            EXPECT_EQ(batch::displayWidth(table[row].substr(0, end)), headingEnds[column])
                << "row " << row << ", column " << column;
        }
    }
    EXPECT_EQ(separatorColumns(table[1], arabic), (std::vector<std::size_t>{10, 19, 31, 45}));
    EXPECT_EQ(separatorColumns(table[2], arabic), separatorColumns(table[1], arabic));

    const std::vector<batch::CountFigures> unsure{count(12, {5.5, 6.5}, 1), count(13, {6.0})};
    const std::vector<std::string> withUncertain = lines(batch::closingTable(unsure, "."));
    ASSERT_EQ(withUncertain.size(), 3u);
    EXPECT_EQ(withUncertain[0], header + "  Ensayos inciertos");
    EXPECT_EQ(words(withUncertain[1]).back(), "1");
    EXPECT_EQ(words(withUncertain[2]).back(), "0");
    EXPECT_EQ(withUncertain[2].size(), withUncertain[0].size() - 1) << "í is one character";
}

TEST(ClosingTable, DisplayWidthCountsCharacters)
{
    EXPECT_EQ(batch::displayWidth(""), 0u);
    EXPECT_EQ(batch::displayWidth("Error típico"), 12u);
    EXPECT_EQ(batch::displayWidth("4\u066B2500"), 6u);
    EXPECT_EQ(batch::displayWidth("\u20AC \U0001F600"), 3u); // three and four bytes
}

} // namespace
