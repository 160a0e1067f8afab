#pragma once

// The console run in the tests' process, its outputs kept as strings.

#include "batch/batch_run.h"
#include "batch/options.h"
#include "batch/output.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

// What vornesa-batch writes for a set of options, as its tests read it.
struct ConsoleOutput
{
    std::string out;
    std::string err;
    int status = 0;
};

// The console run of the options, without a progress bar or an interrupt.
inline ConsoleOutput runConsole(const batch::Options &options)
{
    batch::StringOutput out;
    batch::StringOutput err;
    const std::atomic<int> noInterrupt = 0;
    const int status = batch::runBatch(options, out, err, false, noInterrupt);
    return {out.text(), err.text(), status};
}

// vornesa-batch run on these arguments, as on a machine of three cores.
inline ConsoleOutput run(const std::vector<const char *> &arguments)
{
    return runConsole(batch::parseOptions(arguments, 3));
}

inline std::string readFile(const std::filesystem::path &file)
{
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), {}};
}

inline void writeFile(const std::filesystem::path &file, const std::string &text)
{
    std::ofstream(file, std::ios::binary) << text;
}

// The fields of a CSV row.
inline std::vector<std::string> csvFields(const std::string &row)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t comma; (comma = row.find(',', start)) != std::string::npos;
         start = comma + 1) {
        fields.push_back(row.substr(start, comma - start));
    }
    fields.push_back(row.substr(start));
    return fields;
}

// A row without the search's own fields, its calls and improvements, as another method writes
// it.
inline std::string withoutSearchFields(const std::string &row)
{
    std::vector<std::string> fields = csvFields(row);
    fields[5].clear();
    fields[6].clear();
    std::string joined;
    for (const std::string &field : fields) {
        joined += (joined.empty() ? "" : ",") + field;
    }
    return joined;
}

inline std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> all;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        all.push_back(line);
    }
    return all;
}

// The fields of each line of a CSV text that has no quoted fields; an empty line has none.
inline std::vector<std::vector<std::string>> csvTable(const std::string &text)
{
    std::vector<std::vector<std::string>> table;
    for (const std::string &line : lines(text)) {
        table.push_back(line.empty() ? std::vector<std::string>{} : csvFields(line));
    }
    return table;
}

// The texts of a line apart at its spaces, as the cells of a table's row.
inline std::vector<std::string> words(const std::string &line)
{
    std::vector<std::string> all;
    std::istringstream stream(line);
    for (std::string word; stream >> word;) {
        all.push_back(word);
    }
    return all;
}
