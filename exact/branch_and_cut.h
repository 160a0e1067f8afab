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
// 130, 42 s against 83 s; 1000 points: trial 2 proven in 93 s against 206 s, trial 3 in 292 s
// where a gap of 0.17 % was left after 300 s), but below 400 places the small trees find as short
// a tour soon anyway (200 points, trials 1-20: median 309 ms against 269 ms). With sparse rows at
// 1000 points, against every 10th (trial 3 71 s, trial 2 29-31 s): every 5th took 138 s and 33 s,
// every 20th 95 s on trial 3.
struct GuidedTourSchedule
{
    std::int32_t from = 400;
    std::int32_t every = 10;
};

struct TreeSettings
{
    Branching branching = Branching::closestToHalf;
    ProgressReport progress;   // none when empty
    LinearProgramMaker makeLp; // Clp's when empty
    // With a value of its own, so that a list of the settings before it may leave it out.
    GuidedTourSchedule guidedTours{};
    // From so many places on, local cuts (exact/local_cuts.h) at the root and its two parts once
    // the pool and the other cuts add no row. At 1000 points they raise the root's bound (gap to
    // the optimum, trial 1: 0.132 % to 0.080 %, proven in 355 s where 48 maps of 10 classes a
    // round left 0.018 % open after 600 s; trial 2: 0.081 % to 0.049 %, 63 s against 88 s;
    // trial 3: 0.097 % to 0.069 %, but 261 s against 107 s). At 200 to 500 points the trees are
    // small against the root, and their time outweighed the nodes they saved; at the root of
    // pr76 (gap 0.82 %) maps of 10 classes bring its gap to 0.73 % and 65 nodes to 53, but
    // 0.96 s against 0.79 s, and larger maps cost more than they save. At 1000 points, with
    // sparse rows and maps of up to 14 classes, against the root and its two parts (trial 1
    // 154 s, trial 2 29 s, trial 3 71 s): the root alone, 229 s, 35 s and 76 s; two levels down,
    // 162 s on trial 1 and 75 s on trial 3. With maps of up to 16 classes, none of these paid
    // either: local cuts only while the bound still rises (trial 1 345 s against 217 s, its root
    // stopped after five rounds: 995 nodes against 545), local rows retired after one idle solve
    // (trial 3 133 s against 110 s), maps that gave no cut remembered and skipped (no shrunk
    // solution came again bit for bit: the same 110 s).
    std::int32_t localCutsFrom = 800;
    // Below so many places, each set of a cut of sets alone enters its row in whichever form has
    // fewer of the LP's columns (exact/cut_rows.h): the same LP with fewer nonzeros and cheaper
    // solves, but another of its optima, from which the cuts leave the trees at 500 points
    // larger. Paired runs against the boundary form alone, one core each: 100 points trials
    // 1-1000 42.9 s to 38.0 s (median 20.6 to 19.2 ms); 200 points 1-20 11.3 s to 9.3 s (median
    // 276 to 184 ms, slowest 2.23 to 1.77 s); 300 points 1-10 9.3 s to 7.0 s (slowest 3.6 to
    // 2.2 s); 400 points 1-10 91 s to 76 s; pr76 0.69 s to 0.59 s; but 500 points 1-5 51 s to
    // 85 s (177 nodes against 99). Between 400 and 500 nothing was measured.
    std::int32_t sparseRowsBelow = 450;
    // From so many places on, the same form again: at 1000 points the boundary form's rows make
    // Clp's factorization and its pricing by rows most of the time (perf, trial 3: 21 % in
    // updateColumnUSparse, 11 % in the row-wise transpose product); the sparse rows more than
    // halve the LP's time (trial 3: 44 s in 1042 solves against 97 s in 1750, 43 ms a solve
    // against 56) without the larger trees of 500 points. Paired runs of 1000 points, one core
    // each, all else as before: trial 1 222 s to 217 s, trial 2 41 s to 44 s, trial 3 164 s to
    // 110 s (201 nodes). Between 500 and 1000 nothing was measured.
    std::int32_t sparseRowsFrom = 800;
    // Below so many places (and below localCutsFrom), local cuts on maps of 6 classes at every
    // part, the root too, whose LP lies more than 0.3 % below the best tour found, once the pool
    // and the other cuts add no row. The maps are small and few (pr76: 10 calls, 6 ms in all), and
    // what they find the comb heuristics miss (on pr76 a comb whose third tooth is all the places
    // but the other two, and cuts of seven sets with a right-hand side of 18); the root's bound
    // hardly moves (pr76: gap 0.8200 % to 0.8197 %) but the parts' bounds do. Paired runs against
    // none, one core each: pr76 65 nodes to 47, 0.48 to 0.43 s; pr76 and 8 relabelings of it, nodes
    // 61.9 to 49.7 on the mean, 4.04 to 3.73 s in all; 100 points trial 716 (the slowest of 1-1000)
    // 0.86 to 0.74 s; 100 points 1-1000 25.6 to 26.2 s and 24.9 to 25.7 s (600 calls, 0.36 s of
    // it), median 13.1 to 13.1 and 12.7 to 12.8 ms, 90th percentile 58 to 60 ms, slowest 0.85 to
    // 0.75 s. A share of 0.2 % gave pr76 41 nodes (0.38 s; nine sets 3.68 s) but 100 points 1-1000
    // 3 % more time (median +1 %); no share at all, 100 points 25.8 to 27.1 s. Maps of 5 classes
    // find nothing on pr76, of 7 or 8 cost more than they save (nine sets 4.82 s and 6.08 s, nodes
    // about 50 alike), 8 at the root and 6 below, 4.79 s; maps of each component of the fractional
    // edges alone find nothing, with each path at 1 that leaves it a class of its own (15 classes)
    // at the root they bring its gap to 0.810 % but pr76 to 0.57 s, and only off the root the nine
    // take 4.07 s. pr76's root gap is not for small maps to close: there the other cuts stall with
    // the LP fractional on two components of 10 and 14 places (all at 1/3 and 2/3, joined by four
    // paths at 1), and local cuts at the root alone reach 0.71 % with maps of 10 classes (the root
    // 0.20 s against 0.05 s, the tree 55 nodes), 0.61 % with 12-16 (6 s), 0.52 % with 17 (19 s) and
    // 0.56 % with 20 (184 s). In larger trials the LP's distance to the best tour also reflects a
    // poor starting tour: at 300 points trial 9 (its starting tour 0.9 % above the optimum) took
    // 0.69 s against 0.21 s, and at 200 points 1-20 the median rose from 136 to 146 ms (with a
    // share of 0.2 %), hence the bound on the places.
    std::int32_t smallLocalCutsBelow = 150;
    // The threads the tree runs on, the caller's among them; the answer is the same on any
    // number of them.
    std::int32_t threads = 1;
    // Where threads lent while the tree runs join it (none when null), and its rank there: the
    // lowest rank is joined first.
    experiment::SpareThreads *spareThreads = nullptr;
    std::int64_t rank = 0;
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
