// vornesa-batch with the exact method, against the search's rows.

#include "console_run.h"

#include "batch/options.h"
#include "study/csv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The console run on arguments that are strings of their own.
ConsoleOutput runWith(const std::vector<std::string> &arguments)
{
    std::vector<const char *> pointers;
    for (const std::string &argument : arguments) {
        pointers.push_back(argument.c_str());
    }
    return run(pointers);
}

struct OracleCase
{
    const char *points;
    const char *width;
    const char *height;
    const char *trials;
};

// The search is the exact method's oracle: every row is the search's but for the search's own
// fields, on the default area, on small areas full of coincident points and on a wide one, and
// what fails fails alike.
TEST(ExactConsole, RowsAreTheSearchsRows)
{
    const OracleCase cases[] = {
        {"2", "422", "464", "30"}, {"3", "422", "464", "30"},   {"5", "422", "464", "30"},
        {"8", "422", "464", "30"}, {"11", "422", "464", "12"},  {"2", "3", "2", "30"},
        {"6", "3", "2", "30"},     {"9", "3", "2", "20"},       {"7", "20", "20", "40"},
        {"11", "20", "20", "12"},  {"10", "32768", "40", "20"}, {"11", "2", "0", "5"},
    };
    for (const OracleCase &c : cases) {
        const std::vector<std::string> searched{"--points", c.points, "--width",  c.width,
                                                "--height", c.height, "--trials", c.trials};
        std::vector<std::string> exact = searched;
        exact.insert(exact.end(), {"--method", "exact"});
        const ConsoleOutput bySearch = runWith(searched);
        const ConsoleOutput byExact = runWith(exact);
        const std::string what = std::string(c.points) + " points on " + c.width + " x " + c.height;
        EXPECT_EQ(byExact.status, bySearch.status) << what;
        EXPECT_EQ(byExact.err, bySearch.err) << what;
        const std::vector<std::string> expected = lines(bySearch.out);
        const std::vector<std::string> found = lines(byExact.out);
        ASSERT_EQ(found.size(), expected.size()) << what;
        for (std::size_t i = 1; i < found.size(); ++i) {
            EXPECT_EQ(found[i], withoutSearchFields(expected[i])) << what << ", row " << i;
        }
    }
}

// On every core, the rows and figures of one thread.
TEST(ExactConsole, WritesTheSameWhateverTheThreads)
{
    const std::vector<std::string> options{"--method", "exact", "--points",      "30",
                                           "--trials", "12",    "--first-trial", "40"};
    std::vector<std::string> one = options;
    one.insert(one.end(), {"--threads", "1"});
    const ConsoleOutput alone = runWith(one);
    ASSERT_EQ(alone.status, 0);
    for (const char *threads : {"2", "5"}) {
        std::vector<std::string> many = options;
        many.insert(many.end(), {"--threads", threads});
        const ConsoleOutput together = runWith(many);
        EXPECT_EQ(together.out, alone.out) << threads;
        EXPECT_EQ(together.err, alone.err) << threads;
    }
}

// A TSPLIB instance as a trial: its shortest closed path is the published optimum for
// unrounded distances, in a row as for a drawn trial.
TEST(ExactConsole, ATsplibInstanceGivesItsOptimum)
{
    const ConsoleOutput berlin
        = runWith({"--method", "exact", "--points-file", VORNESA_TEST_DATA "/berlin52.tsp"});
    ASSERT_EQ(berlin.status, 0) << berlin.err;
    const std::vector<std::string> rows = lines(berlin.out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[1].starts_with("1,")) << rows[1];
    EXPECT_NE(rows[1].find(",7544.365901904086,"), std::string::npos) << rows[1];
    EXPECT_TRUE(rows[1].ends_with(",,,403,1-49-32-45-19-41-8-9-10-43-33-51-11-52-14-13-47-26-27-"
                                  "28-12-25-4-6-15-5-24-48-38-37-40-39-36-35-34-44-46-16-29-50-"
                                  "20-23-30-2-7-42-21-17-3-18-31-22"))
        << rows[1];
}

// A path that the method could not be sure of says so: its row's path ends in "?", the closing
// figures and the summary count it, and the merge reads it back as it was, against the points
// of the file. Thirteen points on a line, one of them twice: the search visits the doubled
// point's twins apart, at the same length, which the method can't rule out beyond 11 points.
TEST(ExactConsole, AnUncertainPathSaysSo)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path()
                                         / ("vornesa-uncertain-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string points = (folder / "line.txt").string();
    const std::string summary = (folder / "summary.csv").string();
    const std::string chunk = (folder / "chunk.csv").string();
    std::ofstream(points) << "0 0\n3 0\n9 0\n3 0\n12 0\n15 0\n18 0\n21 0\n24 0\n27 0\n30 0\n"
                             "33 0\n36 0\n";
    const ConsoleOutput exact
        = runWith({"--method", "exact", "--points-file", points, "--summary", summary});
    EXPECT_EQ(exact.status, 0) << exact.err;
    const std::vector<std::string> rows = lines(exact.out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[1].ends_with("-13?")) << rows[1];
    EXPECT_TRUE(exact.err.ends_with("Ensayos de camino incierto : 1\n")) << exact.err;
    std::ifstream summaryFile(summary);
    const std::string table{std::istreambuf_iterator<char>(summaryFile), {}};
    // The uncertain column, the tenth.
    std::string row = lines(table).at(1);
    for (int field = 0; field < 9; ++field) {
        row.erase(0, row.find(',') + 1);
    }
    EXPECT_TRUE(row.starts_with("1,")) << table;

    std::ofstream(chunk) << exact.out;
    const ConsoleOutput merged = runWith({"--merge", chunk, "--points-file", points});
    std::filesystem::remove_all(folder);
    EXPECT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(merged.out, exact.out);
    EXPECT_EQ(merged.err, exact.err);
}

} // namespace
