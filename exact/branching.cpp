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

// The probes take a quarter of the time at 100-300 places, but the trees answer any change of the
// rule chaotically: each trial's tree grows or shrinks at random, and the slowest trials most.
// Measured against this rule (trials 1-1000 of 100 points, 1-20 of 200, 1-10 of 300), none paid: 8
// or 10 probes at the root (100 points 8 % slower), 4 or 3 (the slowest 1.1-2 times as slow), 2 or
// 4 deep (200 points 25.4 and 19.3 nodes against 18.1), reliable after 2, 3 or 6 halves (200 points
// 20.5, 19.3, 19.2 nodes), 25 or 100 pivots (23.6 and 18.7 nodes, 100 pivots 25 % slower), probes
// in groups that stop once a half reaches the tie threshold (groups of 3: 200 points 21.5 nodes and
// 31 % slower; of 2-4: 100 points at most 5 % faster, the slowest up to 1.9 times as slow), Clp's
// objective limit at the threshold (10 % fewer probe pivots, no trial faster for it, 300 points
// 29.1 nodes against 23.7) and Dantzig's pricing in the probes (no faster). Of a probe's
// instructions 87 % went to its pivots (pr76, callgrind), the rest to Clp's set-up and check of
// each half: the probes now pivot on the LP without its slack cut rows (Relaxation::probe), which
// cut their share of the instructions at 100 points from 33 % to 14 % and left the next solve the
// LP's factorization. The rule's own order tells little: the probes choose their first to sixth
// about equally often.
std::size_t probesAtDepth(std::int32_t depth)
{
    constexpr std::size_t atRoot = 6;
    constexpr std::size_t deep = 3;
    const auto fewer = static_cast<std::size_t>(std::max(depth, 0)) * 2;
    return fewer >= atRoot - deep ? deep : atRoot - fewer;
}

// On the tight rows 50 pivots. On the whole LP, from 600 places, where each pivot costs several
// times as much, half as many (before the probes ran on the tight rows, from 400 places: over
// trials 1-5 of 500 points 61 s against 78 s; 200 and 300 points did better with the full count),
// and one for every 20 places once that is more, since a split takes more pivots to show in a
// larger LP (at 1000 points, with the shortest tour known from the start, 50 pivots proved trial
// 3 in 262 s and 625 nodes against 341 s and 989 with 25, trial 2 in 53 s and 293 nodes against
// 55 s and 517; 100 pivots took 70 s on trial 2).
std::int32_t probePivots(std::int32_t places)
{
    constexpr std::int32_t pivots = 50;
    constexpr std::int32_t placesPerPivot = 20;
    return places < tightProbesBelow ? pivots : std::max(pivots / 2, places / placesPerPivot);
}

// On the LP without its slack cut rows (some two thirds of them at the optimum), against the whole
// LP: pr76 0.30 s and 51 nodes against 0.48 s and 65; trials 1-1000 of 100 points 21.2 s in all
// against 25.0 s (median 12.2 ms against 12.8, the slowest 0.61 s against 0.84 s); 1-20 of 200
// points 5.5 s against 6.6 s (median 0.14 s, the slowest 1.4 s against 0.13 s and 1.2 s); 1-10 of
// 300 points 5.0 s against 5.7 s (median 0.22 s against 0.29 s, the slowest 1.6 s against 1.7 s);
// at 390 points trials 1-4 in 3.6, 16.2, 1.3 and 3.8 s against 6.1, 27.9, 2.0 and 4.3 s; with 50
// pivots at 450 points trials 1-4 in 21.0, 1.9, 0.9 and 9.2 s against 30.7, 2.3, 1.0 and 10.2 s
// (with 25 pivots) and at 500 points trials 1-5 in 27.3 s against 33.2 s (77.6 nodes against
// 99.4; with 25 pivots 38.7 s and 153.6 nodes). Not from 600 places: at 650 points trials 1 and 2
// took 14.4 and 43.7 s against 14.5 and 39.7 s, at 1000 points trial 2 48.0 s against 40.3 s. Not
// paying below 400 places: the copy with all its columns (300 points 6.1 s, 27.5 nodes against
// 24.2), the next solve set up afresh after the probes as before (pr76 0.39 s and 77 nodes, 300
// points 6.5 s and 29 nodes); and now that probes cost less, 100 pivots (200 points 6.1 s, 300
// points median 0.33 s), 8 and 10 probes at the root (no row faster for it throughout: 10 made 200
// points 5.0 s but 300 points 5.8 s), reliable after 8 halves (100 points 22.3 s, 300 points
// 5.1 s), 8 probes at the root and 4 deep (100 points 22.7 s, 300 points 5.8 s) or Dantzig's
// pricing in the probes (200 points 6.2 s against 6.0 s alongside, 300 points 5.8 s against
// 5.5 s).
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
