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

} // namespace

PseudoCosts::PseudoCosts(std::int32_t edges)
    : halves_(static_cast<std::size_t>(edges))
{}

void PseudoCosts::record(std::int32_t edge, EdgeFix fix, double x, double rise)
{
    const double moved = fix == EdgeFix::one ? 1.0 - x : x;
    if (!(rise < infeasibleRise) || moved <= 0.0) {
        return;
    }
    const double perUnit = std::max(0.0, rise) / moved;
    Half &own = halves_[static_cast<std::size_t>(edge)][sideOf(fix)];
    own.sum += perUnit;
    ++own.count;
    all_[sideOf(fix)].sum += perUnit;
    ++all_[sideOf(fix)].count;
}

bool PseudoCosts::reliable(std::int32_t edge) const
{
    const auto &both = halves_[static_cast<std::size_t>(edge)];
    return both[0].count >= reliableAfter && both[1].count >= reliableAfter;
}

LinearProgram::Rise PseudoCosts::expected(std::int32_t edge, double x) const
{
    const auto &both = halves_[static_cast<std::size_t>(edge)];
    const auto mean = [&](std::size_t side) {
        return both[side].count > 0 ? both[side].mean() : all_[side].mean();
    };
    return {mean(0) * x, mean(1) * (1.0 - x)};
}

double branchingScore(const LinearProgram::Rise &rise)
{
    return std::max(rise.down, leastRise) * std::max(rise.up, leastRise);
}

std::size_t probesAtDepth(std::int32_t depth)
{
    constexpr std::size_t atRoot = 6;
    constexpr std::size_t deep = 3;
    const auto fewer = static_cast<std::size_t>(std::max(depth, 0)) * 2;
    return fewer >= atRoot - deep ? deep : atRoot - fewer;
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
