// Pseudo-costs and the reliability branching that chooses the tree's splits.

#include "branching.h"

#include <algorithm>
#include <numeric>

namespace exact {
namespace {

// Clp reports a half that its probe found infeasible, or past the objective limit, as a rise of
// 1e100.
constexpr double infeasibleRise = 1e50;
// A half's rise counts as at least this, so that the product still weighs the other half.
constexpr double leastRise = 1e-6;
// Below so many places the probes run on the LP's tight rows alone, from there on on the whole
// LP, where each pivot costs several times as much.
constexpr std::int32_t tightProbesBelow = 600;

} // namespace

void PseudoCosts::record(std::int32_t edge, EdgeFix fix, double x, double rise)
{
    const double moved = fix == EdgeFix::one ? 1.0 - x : x;
    if (!(rise < infeasibleRise) || moved <= 0.0) {
        return;
    }
    const double perUnit = std::max(0.0, rise) / moved;
    const std::lock_guard lock(mutex_);
    Half &own = halves_[edge][sideOf(fix)];
    own.sum += perUnit;
    ++own.count;
    all_[sideOf(fix)].sum += perUnit;
    ++all_[sideOf(fix)].count;
}

bool PseudoCosts::reliable(std::int32_t edge) const
{
    const std::lock_guard lock(mutex_);
    const auto seen = halves_.find(edge);
    return seen != halves_.end() && seen->second[0].count >= reliableAfter
           && seen->second[1].count >= reliableAfter;
}

LinearProgram::Rise PseudoCosts::expected(std::int32_t edge, double x) const
{
    const std::lock_guard lock(mutex_);
    const auto seen = halves_.find(edge);
    const auto mean = [&](std::size_t side) {
        return seen != halves_.end() && seen->second[side].count > 0 ? seen->second[side].mean()
                                                                     : all_[side].mean();
    };
    return {mean(0) * x, mean(1) * (1.0 - x)};
}

double branchingScore(const LinearProgram::Rise &rise)
{
    return std::max(rise.down, leastRise) * std::max(rise.up, leastRise);
}

// Six probes at the root, two fewer a level down, at least three. The trees answer any change of
// the rule chaotically (each trial's tree grows or shrinks at random, the slowest most), and no
// other count paid over trials 1-1000 of 100 points, 1-20 of 200 and 1-10 of 300 (8 or 10 at the
// root: 100 points 8 % slower). What was tried is in docs/exact-tuning.md.
std::size_t probesAtDepth(std::int32_t depth)
{
    constexpr std::size_t atRoot = 6;
    constexpr std::size_t deep = 3;
    const auto fewer = static_cast<std::size_t>(std::max(depth, 0)) * 2;
    return fewer >= atRoot - deep ? deep : atRoot - fewer;
}

// On the tight rows 50 pivots. On the whole LP, from 600 places, where each pivot costs several
// times as much, half as many, and one for every 20 places once that is more, since a split
// takes more pivots to show in a larger LP (1000 points, trial 3: 262 s and 625 nodes against
// 341 s and 989 with 25).
std::int32_t probePivots(std::int32_t places)
{
    constexpr std::int32_t pivots = 50;
    constexpr std::int32_t placesPerPivot = 20;
    return places < tightProbesBelow ? pivots : std::max(pivots / 2, places / placesPerPivot);
}

// On the LP without its slack cut rows (some two thirds of them at the optimum), whose pivots cost
// less: pr76 0.30 s and 51 nodes against 0.48 s and 65 on the whole LP. Not from 600 places on,
// where it lost (1000 points, trial 2: 48.0 s against 40.3 s).
bool probesOnTightRows(std::int32_t places)
{
    return places < tightProbesBelow;
}

std::size_t chooseBranch(std::span<const BranchCandidate> ranked, PseudoCosts &costs,
                         std::size_t probes, const Prober &probe)
{
    std::vector<double> score(ranked.size());
    for (std::size_t k = 0; k < ranked.size(); ++k) {
        score[k] = branchingScore(costs.expected(ranked[k].edge, ranked[k].x));
    }
    std::vector<std::size_t> order(ranked.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t i, std::size_t j) { return score[i] > score[j]; });

    std::vector<std::size_t> unsure;
    std::vector<bool> scored(ranked.size(), false);
    for (const std::size_t k : order) {
        if (costs.reliable(ranked[k].edge)) {
            scored[k] = true;
        } else if (unsure.size() < probes) {
            unsure.push_back(k);
        }
    }
    if (!unsure.empty()) {
        std::vector<std::int32_t> edges;
        for (const std::size_t k : unsure) {
            edges.push_back(ranked[k].edge);
        }
        const std::vector<LinearProgram::Rise> rises = probe(edges);
        for (std::size_t i = 0; i < unsure.size(); ++i) {
            const BranchCandidate &c = ranked[unsure[i]];
            costs.record(c.edge, EdgeFix::zero, c.x, rises[i].down);
            costs.record(c.edge, EdgeFix::one, c.x, rises[i].up);
            score[unsure[i]] = branchingScore(rises[i]);
            scored[unsure[i]] = true;
        }
    }
    std::size_t chosen = order.front();
    for (const std::size_t k : order) {
        if (scored[k] && (!scored[chosen] || score[k] > score[chosen])) {
            chosen = k;
        }
    }
    return chosen;
}

} // namespace exact
