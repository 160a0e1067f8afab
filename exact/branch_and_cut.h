#pragma once

// Branch and cut for every tour that may tie with the shortest.

#include "distances.h"
#include "linear_program.h"
#include "preferred_path.h"

#include "experiment/spare_threads.h"
#include "experiment/trial_outcome.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace exact {

// How the tree splits a part of the search space whose LP solution is fractional: on the edge
// whose value is closest to 1/2, or on the longest fractional edge. Both find the same tours; a
// second rule checks the first.
enum class Branching { closestToHalf, longestFractional };

struct TreeStatistics
{
    std::int64_t nodes = 0;
    std::int64_t lpSolves = 0;
    std::int64_t cuts = 0;
    std::int64_t columns = 0;
    std::int64_t unsettled = 0; // parts of the space the tree could not decide, see `complete`
    double rootBound = 0.0;     // the lower bound the root reached, at most `best`
    double best = 0.0;          // the shortest tour's length
    std::int64_t helped = 0;    // parts taken by threads other than the caller's
    double start = 0.0;         // the starting tour's length, at least `best`
};

struct TreeResult
{
    // Every tour the tree met, among them every tour whose real length may be within the tie
    // threshold of the best one's length in the search's arithmetic.
    std::vector<PlaceTour> tours;
    // False when the tree stopped collecting tied tours (there were too many): a tour tied with
    // the best, within the arithmetic's slack, might be missing; or when an LP left a part of the
    // space undecided: even a shorter tour might be there.
    bool complete = true;
    TreeStatistics statistics;
};

// Told how far the solve has come, about once a second.
using ProgressReport = std::function<void(const experiment::SolveProgress &)>;

// When the tree looks for a tour that follows its LP's solution (exact/lp_guided_tour.h): from
// `from` places on, at the root once its cuts run out and then at every `every`-th part before it
// is split. The tours it finds shrink the large trees (500 points, trials 1-5: 99 nodes against
// 130); below 400 places the small trees find as short a tour soon anyway.
struct GuidedTourSchedule
{
    std::int32_t from = 400;
    std::int32_t every = 10;
};

// How the tree runs. The measurements behind the values are in docs/exact-tuning.md.
struct TreeSettings
{
    Branching branching = Branching::closestToHalf;
    ProgressReport progress;   // none when empty
    LinearProgramMaker makeLp; // Clp's when empty
    // With a value of its own, so that a list of the settings before it may leave it out.
    GuidedTourSchedule guidedTours{};
    // From so many places on, local cuts (exact/local_cuts.h) at the root and its two parts once
    // the pool and the other cuts add no row: at 1000 points they close some 40 % of the root's
    // gap (trial 1: 0.132 % to 0.080 %); below, their time outweighs the nodes they save.
    std::int32_t localCutsFrom = 800;
    // From so many places on, and below localCutsFrom, the exact separation of blossoms
    // (exact/blossom_separation.h) at the root once the pool and the other cuts add no row, each
    // in its blossom form: on the ten hard 500-point trials of 10000 x 10000 the root's gap falls
    // from 0.252 % to 0.223 %. Below, its time outweighs the nodes it saves (300 points, trials
    // 1-10: median 491 ms against 284); with the local cuts, too (1000 points, trial 2: 72 s
    // against 37 s).
    std::int32_t exactBlossomsFrom = 400;
    // Below so many places, and from `sparseRowsFrom` on, each set of a cut of sets alone enters
    // its row in whichever form has fewer of the LP's columns (exact/cut_rows.h): the same LP
    // with fewer nonzeros and cheaper solves, but another of its optima (200 points, trials 1-20:
    // 11.3 s to 9.3 s). In between, every set by its boundary.
    std::int32_t sparseRowsBelow = 450;
    // From so many places on, the sparse form again (so by default at every size): at 1000
    // points the LP's time is then mostly Clp's factorization and pricing by rows, which the
    // sparse rows more than halve (trial 3: 44 s in the LP against 97 s); on the roots of the
    // ten hard 500-point trials of 10000 x 10000 the gap falls from 0.145 % to 0.122 %.
    std::int32_t sparseRowsFrom = 450;
    // Below so many places (and below localCutsFrom), local cuts on maps of 6 classes at every
    // part, the root too, whose LP lies more than 0.3 % below the best tour found, once the pool
    // and the other cuts add no row: they find what the comb heuristics miss (pr76: 65 nodes to
    // 47). In larger trials that gap often comes from a poor starting tour, where they only cost
    // (300 points, trial 9: 0.69 s against 0.21 s).
    std::int32_t smallLocalCutsBelow = 150;
    // From so many places on, domino-parity cuts (exact/domino_parity.h) at the root once the
    // pool and the other cuts add no row, before the exact blossoms: at 500 points they close
    // most of the root's gap (trials 1-5: 0.109 % to 0.023 %, 74.2 nodes to 19, 31.9 s to
    // 24.7 s); at 300 points they cost more than they save (trials 1-10: 5.8 s to 6.4 s).
    std::int32_t dominoParityFrom = 400;
    // The threads the tree runs on, the caller's among them; the answer is the same on any
    // number of them.
    std::int32_t threads = 1;
    // Where threads lent while the tree runs join it (none when null), and its rank there: the
    // lowest rank is joined first.
    experiment::SpareThreads *spareThreads = nullptr;
    std::int64_t rank = 0;
    // Ends the tree where its root would split, the answer unproven: to measure the root alone.
    bool rootOnly = false;
};

// Branch and cut over the places (at least 4) for every tour that may tie with the shortest:
// the LP relaxation on a sparse set of candidate edges with the others priced in, subtour and
// blossom cuts, pruning only where a safe bound exceeds the tie threshold, and every tour that
// is found kept out of what is left by a cut of its own, so that the LP goes on to the next.
// `points` is the trial's point count, for the threshold. Polls `stopRequested` at every LP solve
// and returns nothing once it says so; only the calling thread polls it and hears the progress.
std::optional<TreeResult> branchAndCut(const Distances &distances, std::int32_t points,
                                       const TourMeasure &measure,
                                       const std::function<bool()> &stopRequested,
                                       const TreeSettings &settings);

} // namespace exact
