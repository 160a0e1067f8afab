#pragma once

// The merge of chunk files of one run.

#include "method.h"

#include "experiment/point_set.h"
#include "experiment/trial_outcome.h"

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace study {

// Chunks that are not the pieces of one run, or a file that is no chunk. The message names the
// file and the line.
class MergeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// What the chunks' run was given that its rows do not tell.
struct MergeSettings
{
    std::int32_t chartWidth = 369;
    // The points of the one trial of a run over a points file; empty for drawn trials.
    std::vector<experiment::TPunt> givenPoints;
    // The area that the trials were drawn over, and what their distances were measured on.
    experiment::Geometry geometry{.area = {422, 464}};
    // Every trial solved again by the exact method (--verify), where the merge otherwise solves
    // again only trials of up to searchedAgain points.
    bool verify = false;
    // Asked as the exact method solves a trial again; once it says so, the merge ends.
    std::function<bool()> stopRequested;
};

// Trials of up to this many points are solved again in every merge, to the search's length: a
// fraction of a millisecond a row at 12 points.
inline constexpr std::int32_t searchedAgain = 12;

// The CSV files that runs of consecutive trials wrote (vornesa-batch --first-trial K --trials M),
// in any order, as the one run of all their trials would have written them.
//
// Refuses, before anything is handed on, chunks that overlap, leave a gap, differ in header,
// point count or method, a file given twice, and any row that is not one that the program writes
// for its trial (drawn, or over the given points, on the settings' geometry): not byte for byte the
// text it writes, with a mean distance and v that are not those of its pair sum and shortest
// length, a chart column that is not that of v on a chart `chartWidth` wide, a pair sum that is not
// that of the trial drawn over the area, a path that is not a closed path through all of the
// trial's points whose length, added up as the search adds it, is the row's shortest, or a
// shortest that is not the trial's: a trial of up to searchedAgain points is solved again (by
// dynamic programming, in the search's arithmetic), and of more points the row's path is improved
// by chained Lin–Kernighan (a few milliseconds a row), which refuses the row when it finds a
// shorter closed path; with `verify`, every trial is solved again by the exact method. A row's
// calls, improvements and "?" are not checked.
//
// Each file is read once to check it and once more as its rows are handed on, a row at a time,
// so that a merge takes the memory of a few rows whatever the size of its chunks.
class MergedRun
{
public:
    using RowTaker = std::function<void(std::int64_t trial, const experiment::TrialOutcome &)>;

    // Throws MergeError.
    MergedRun(std::span<const std::string> files, MergeSettings settings);

    bool sweep() const { return sweep_; } // the rows start with their point count
    Method method() const { return method_; }
    // The point counts in the order of the rows; empty when there is no row.
    const std::vector<std::int32_t> &counts() const { return counts_; }

    // Hands on the rows of one of the counts in trial order, with the mean distance and v in the
    // extended precision that the run gave them. Throws MergeError when a file no longer holds
    // the rows it held.
    void forEachRow(std::int32_t points, const RowTaker &take) const;

    // One count's rows in one file: consecutive trials on consecutive lines.
    struct CountRows
    {
        std::int32_t points = 0;
        std::int64_t firstTrial = 0;
        std::int64_t lastTrial = 0;
        std::int64_t firstLine = 0;
        std::int64_t offset = 0; // where its first row starts
    };
    struct InputFile
    {
        std::string name;
        std::vector<CountRows> counts;
    };

private:
    // A count's rows in one file.
    using Piece = std::pair<const InputFile *, const CountRows *>;
    // The count's rows in every file, in trial order.
    std::vector<Piece> piecesOf(std::int32_t points) const;
    void takeCounts();
    std::pair<std::int64_t, std::int64_t> joinedTrials(std::int32_t points) const;

    MergeSettings settings_;
    bool sweep_ = false;
    Method method_ = Method::search;
    std::vector<std::int32_t> counts_;
    std::vector<InputFile> files_;
};

} // namespace study
