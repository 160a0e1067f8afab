// The files that a run writes beside its rows, and the refusal of those that would overwrite
// another file of the same run.
#pragma once

#include "options.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace batch {

// The chart picture of a point count: the --chart file itself, or in a sweep "FILE-N.png".
std::string chartFileOf(const Options &options, std::int32_t points);

// A file of the run, and the option that names it.
struct NamedFile
{
    std::string option;
    std::string file;
};

// What the run writes into files: the summary, every chart picture and the plot.
std::vector<NamedFile> outputFiles(const Options &options);
// What it reads: the merge's chunks, the points file.
std::vector<NamedFile> inputFiles(const Options &options);

// Why an output would take the place of what another part of the run writes or reads: standard
// output's or standard error's file, another output or an input, each compared by the file it
// names (device and inode), or by folder and name before it exists. A device such as /dev/null
// takes anything and clashes with nothing. Nothing when they are all apart.
std::optional<std::string> outputClash(const Options &options);

} // namespace batch
