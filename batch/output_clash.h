// The refusal of the files that a run would write over another file of the same run, or could
// not write.
#pragma once

#include "options.h"

#include <optional>
#include <string>

namespace batch {

// Why an output (the summary and a study's fit of beta, every chart picture and histogram of a
// sweep, the plot, the ratio plot) would take the place of what another part of the run writes or
// reads: standard output's or standard error's file, another output or an input (the merge's
// chunks, the points file), each compared by the file it names past every symbolic link (device
// and inode), or by folder and name before it exists. A device such as /dev/null takes anything and
// clashes with nothing. Nothing when they are all apart.
std::optional<std::string> outputClash(const Options &options);

// The message for the first output that can't be written as named (see checkMayWrite), as
// writing it would end; nothing when all may be written.
std::optional<std::string> unwritableOutput(const Options &options);

} // namespace batch
