// The branching rule: which fractional edge splits a part of the search space, by pseudo-costs
// where they are reliable and by strong branching where not yet.
#pragma once

#include "edge_index.h"
#include "linear_program.h"

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <unordered_map>
#include <vector>

namespace exact {

// What fixing an edge did to the LP's objective, per unit that its value moved: down for the half
// where it is 0 (a move of x), up for the half where it is 1 (a move of 1 - x). Learnt from the
// probes of strong branching and from the first solves of the tree's own halves. Safe for the
// threads that share a tree.
class PseudoCosts
{
public:
    // A half seen this often stands for a probe of its own.
    static constexpr std::int32_t reliableAfter = 4;

    // The half of `edge` fixed to `fix` (zero or one), at `x` in the LP, raised the objective by
    // `rise`; an infeasible half (a rise too large to be one) teaches nothing.
    void record(std::int32_t edge, EdgeFix fix, double x, double rise);
    // Whether both halves of the edge were seen often enough.
    bool reliable(std::int32_t edge) const;
    // The rises expected for branching on the edge at x: its own means per unit, or for a half it
    // has never seen the mean over all edges (0 before any).
    LinearProgram::Rise expected(std::int32_t edge, double x) const;

private:
    struct Half
    {
        double sum = 0.0;
        std::int32_t count = 0;
        double mean() const { return count > 0 ? sum / count : 0.0; }
    };
    static std::size_t sideOf(EdgeFix fix) { return fix == EdgeFix::one ? 1 : 0; }

    mutable std::mutex mutex_;
    // Only the edges seen: at 1000 points a table of every edge took 16 MB, whose first touch
    // alone took a tenth of a second on a loaded machine, between two polls for a stop.
    std::unordered_map<std::int32_t, std::array<Half, 2>> halves_;
    std::array<Half, 2> all_;
};

// How good a split whose halves rise by these is: the product, so that both must rise, with a
// floor so that a half that does not rise leaves the other to decide.
double branchingScore(const LinearProgram::Rise &rise);

// A fractional edge of the LP's solution, as the branching rule sees it.
struct BranchCandidate
{
    std::int32_t edge = 0;
    double x = 0.0;
};

// How many probes strong branching may spend at a part of the given depth: the root's choice
// shapes the whole tree, a deep part's only its own few descendants.
std::size_t probesAtDepth(std::int32_t depth);

// How many dual pivots a probe may spend on each half in a trial of `places` places.
std::int32_t probePivots(std::int32_t places);

// Whether the probes in a trial of `places` places run on the LP's tight rows alone.
bool probesOnTightRows(std::int32_t places);

// Probes the edges' halves: their rises, in the same order.
using Prober = std::function<std::vector<LinearProgram::Rise>(std::span<const std::int32_t>)>;

// The candidate to branch on, by its index in `ranked` (non-empty, the rule's preference first):
// among the most promising by their pseudo-costs (the rule's order among equals), those whose
// costs are not yet reliable are probed, at most `probes` of them, and their probes are recorded;
// the best score wins, the earlier among equals.
std::size_t chooseBranch(std::span<const BranchCandidate> ranked, PseudoCosts &costs,
                         std::size_t probes, const Prober &probe);

} // namespace exact
