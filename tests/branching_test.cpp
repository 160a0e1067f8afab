// The branching rule: pseudo-costs learnt per unit of an edge's move, and reliability branching
// that probes only the edges whose costs are not yet known well.

#include "exact/branching.h"
#include "experiment/run_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using exact::BranchCandidate;
using exact::EdgeFix;
using exact::LinearProgram;
using exact::PseudoCosts;

// A rise is learnt per unit that the edge's value moved: down by x, up by 1 - x; an edge never
// seen is expected to move as the mean of all edges, and an infeasible half teaches nothing.
TEST(PseudoCosts, LearnRisesPerUnitOfTheEdgesMove)
{
    PseudoCosts costs;
    EXPECT_DOUBLE_EQ(costs.expected(0, 0.5).down, 0.0);
    costs.record(1, EdgeFix::zero, 0.25, 2.0); // 8 per unit
    costs.record(1, EdgeFix::one, 0.25, 3.0);  // 4 per unit
    costs.record(1, EdgeFix::zero, 0.5, 2.0);  // 4 per unit: a mean of 6
    costs.record(2, EdgeFix::one, 0.5, 4.0);   // 8 per unit
    costs.record(2, EdgeFix::one, 0.5, 1e100); // infeasible
    const LinearProgram::Rise own = costs.expected(1, 0.5);
    EXPECT_DOUBLE_EQ(own.down, 3.0);
    EXPECT_DOUBLE_EQ(own.up, 2.0);
    // Edge 2 has no down half of its own: the mean over all down halves, 6 per unit.
    const LinearProgram::Rise mixed = costs.expected(2, 0.75);
    EXPECT_DOUBLE_EQ(mixed.down, 6.0 * 0.75);
    EXPECT_DOUBLE_EQ(mixed.up, 8.0 * 0.25);
    const LinearProgram::Rise unseen = costs.expected(3, 0.25);
    EXPECT_DOUBLE_EQ(unseen.down, 6.0 * 0.25);
    EXPECT_DOUBLE_EQ(unseen.up, 6.0 * 0.75);
}

TEST(PseudoCosts, AreReliableOnceBothHalvesWereSeenOftenEnough)
{
    PseudoCosts costs;
    for (std::int32_t k = 0; k < PseudoCosts::reliableAfter; ++k) {
        EXPECT_FALSE(costs.reliable(0));
        costs.record(0, EdgeFix::zero, 0.5, 1.0);
        costs.record(0, EdgeFix::one, 0.5, 1e100); // not seen
    }
    EXPECT_FALSE(costs.reliable(0));
    for (std::int32_t k = 0; k < PseudoCosts::reliableAfter; ++k) {
        costs.record(0, EdgeFix::one, 0.5, 1.0);
    }
    EXPECT_TRUE(costs.reliable(0));
    EXPECT_FALSE(costs.reliable(1));
}

// A prober that answers from a table of rises per edge and notes what it was asked.
struct TableProber
{
    std::vector<LinearProgram::Rise> rises;
    std::vector<std::vector<std::int32_t>> asked;

    exact::Prober prober()
    {
        return [this](std::span<const std::int32_t> edges) {
            asked.emplace_back(edges.begin(), edges.end());
            std::vector<LinearProgram::Rise> answer;
            for (const std::int32_t edge : edges) {
                answer.push_back(rises[static_cast<std::size_t>(edge)]);
            }
            return answer;
        };
    }
};

// Before anything is known every candidate is unreliable: the first `probes` in the rule's order
// are probed, the best of them wins and its probe is learnt.
TEST(ChooseBranch, ProbesTheRulesFirstCandidatesWhileNothingIsKnown)
{
    PseudoCosts costs;
    TableProber table{{{1, 1}, {2, 2}, {5, 0}, {3, 3}, {9, 9}}, {}};
    const std::vector<BranchCandidate> ranked{{0, 0.5}, {1, 0.5}, {2, 0.5}, {3, 0.5}, {4, 0.5}};
    EXPECT_EQ(exact::chooseBranch(ranked, costs, 4, table.prober()), 3U);
    ASSERT_EQ(table.asked.size(), 1U);
    EXPECT_EQ(table.asked[0], (std::vector<std::int32_t>{0, 1, 2, 3}));
    EXPECT_DOUBLE_EQ(costs.expected(3, 0.5).down, 3.0);
    EXPECT_DOUBLE_EQ(costs.expected(3, 0.5).up, 3.0);
}

// A reliable edge is scored by its pseudo-costs, not probed; the probes go to the unreliable ones,
// the most promising first, and the best score wins whichever way it came.
TEST(ChooseBranch, ScoresReliableEdgesByTheirCostsAndProbesTheRest)
{
    PseudoCosts costs;
    for (std::int32_t k = 0; k < PseudoCosts::reliableAfter; ++k) {
        costs.record(0, EdgeFix::zero, 0.5, 4.0);
        costs.record(0, EdgeFix::one, 0.5, 4.0);
    }
    const std::vector<BranchCandidate> ranked{{1, 0.5}, {0, 0.5}, {2, 0.5}, {3, 0.5}};
    TableProber weak{{{0, 0}, {1, 1}, {1, 2}, {1, 1}}, {}};
    // Edge 0 expects rises of 4 and 4, a score of 16: no probe beats it.
    EXPECT_EQ(exact::chooseBranch(ranked, costs, 2, weak.prober()), 1U);
    ASSERT_EQ(weak.asked.size(), 1U);
    EXPECT_EQ(weak.asked[0], (std::vector<std::int32_t>{1, 2}));

    PseudoCosts again;
    for (std::int32_t k = 0; k < PseudoCosts::reliableAfter; ++k) {
        again.record(0, EdgeFix::zero, 0.5, 4.0);
        again.record(0, EdgeFix::one, 0.5, 4.0);
    }
    TableProber strong{{{0, 0}, {1, 1}, {5, 5}, {1, 1}}, {}};
    EXPECT_EQ(exact::chooseBranch(ranked, again, 2, strong.prober()), 2U);
}

// Without probes the choice rests on the pseudo-costs alone; with nothing known, on the rule.
TEST(ChooseBranch, WithoutProbesFollowsTheCostsOrTheRule)
{
    PseudoCosts costs;
    TableProber none{{}, {}};
    const std::vector<BranchCandidate> ranked{{2, 0.5}, {0, 0.5}, {1, 0.5}};
    EXPECT_EQ(exact::chooseBranch(ranked, costs, 0, none.prober()), 0U);
    // Edge 1 expects rises of 3, edge 0 of 1 and edge 2, unseen, the means of 2.
    costs.record(1, EdgeFix::zero, 0.5, 3.0);
    costs.record(1, EdgeFix::one, 0.5, 3.0);
    costs.record(0, EdgeFix::zero, 0.5, 1.0);
    costs.record(0, EdgeFix::one, 0.5, 1.0);
    EXPECT_EQ(exact::chooseBranch(ranked, costs, 0, none.prober()), 2U);
    EXPECT_TRUE(none.asked.empty());
}

TEST(ChooseBranch, SpendsMoreProbesNearTheRoot)
{
    EXPECT_GT(exact::probesAtDepth(0), exact::probesAtDepth(3));
    EXPECT_GE(exact::probesAtDepth(3), exact::probesAtDepth(30));
    EXPECT_GT(exact::probesAtDepth(30), 0U);
}

// Below 600 places the probes run on the LP's tight rows alone, from 600 on on the whole LP.
TEST(ChooseBranch, ProbesTheTightRowsOfSmallTrials)
{
    EXPECT_TRUE(exact::probesOnTightRows(experiment::fewestPoints));
    EXPECT_TRUE(exact::probesOnTightRows(599));
    EXPECT_FALSE(exact::probesOnTightRows(600));
    EXPECT_FALSE(exact::probesOnTightRows(experiment::largestTrial));
}

// From 600 places on, on the whole LP, a probe spends fewer pivots than below, since each costs
// more there, but never fewer as the trial grows, up to the largest.
TEST(ChooseBranch, GivesProbesPivotsByTheTrialsSize)
{
    const std::int32_t small = exact::probePivots(599);
    EXPECT_EQ(exact::probePivots(experiment::fewestPoints), small);
    EXPECT_LT(exact::probePivots(600), small);
    EXPECT_GT(exact::probePivots(600), 0);
    for (std::int32_t places = 601; places <= experiment::largestTrial; ++places) {
        EXPECT_GE(exact::probePivots(places), exact::probePivots(places - 1)) << places;
    }
    EXPECT_GT(exact::probePivots(experiment::largestTrial), exact::probePivots(600));
}

} // namespace
