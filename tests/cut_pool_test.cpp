// The cut pool: each cut kept once, and its scan for the cuts out of the LP that a solution
// violates, held to each cut's own left side.

#include "exact/cut_pool.h"
#include "experiment/run_state.h"

#include "tour_checks.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace {

using exact::Cut;
using exact::CutPool;
using exact::Edge;
using exact::PlaceSet;
using exact::SupportEdge;

// Random edges of the places with values in (0, 1], each pair at most once.
std::vector<SupportEdge> randomSupport(std::int32_t places, std::mt19937 &random)
{
    std::vector<SupportEdge> support;
    std::uniform_real_distribution<double> value(0.01, 1.0);
    for (std::int32_t a = 0; a < places; ++a) {
        for (std::int32_t b = a + 1; b < places; ++b) {
            if (random() % 4 == 0) {
                support.push_back({{a, b}, random() % 3 == 0 ? 1.0 : value(random)});
            }
        }
    }
    return support;
}

// One to five sets, some edges of the support subtracted now and then, and a whole right-hand
// side just above or just below the cut's left side at the support.
Cut randomCut(std::int32_t places, std::span<const SupportEdge> support, std::mt19937 &random)
{
    Cut cut;
    const auto sets = 1 + random() % 5;
    for (std::size_t k = 0; k < sets; ++k) {
        // Small sets, and sets of more than half the places, whose boundary the scan takes from
        // the complement.
        const double chance = std::array{0.05, 0.2, 0.5, 0.9}[random() % 4];
        cut.sets.push_back(randomSet(places, chance, random));
    }
    if (random() % 3 == 0) {
        for (const SupportEdge &e : support) {
            if (random() % 5 == 0) {
                cut.subtracted.push_back(e.edge);
            }
        }
    }
    const double activity = cut.activity(support);
    cut.rhs
        = static_cast<std::int32_t>(std::floor(activity)) + static_cast<std::int32_t>(random() % 2);
    return cut;
}

// Over random supports and random cuts, the scan returns exactly the cuts out of the LP whose
// left side at the support falls short of the right-hand side, in the pool's order.
TEST(CutPool, FindsTheViolatedCutsOutsideTheLp)
{
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        const auto places = static_cast<std::int32_t>(4 + random() % 60);
        const std::vector<SupportEdge> support = randomSupport(places, random);
        CutPool pool;
        std::vector<bool> inLp;
        std::vector<std::int32_t> expected;
        for (int k = 0; k < 30; ++k) {
            const Cut cut = randomCut(places, support, random);
            const CutPool::Insertion insertion = pool.insert(cut);
            if (!insertion.added) {
                continue;
            }
            const bool row = random() % 4 == 0;
            inLp.push_back(row);
            if (!row && cut.activity(support) < cut.rhs - exact::lpTolerance) {
                expected.push_back(insertion.id);
            }
        }
        EXPECT_EQ(pool.violatedOutside(places, support, inLp), expected) << "round " << round;
    }
}

// A cut found again keeps its number; one that differs in a set, a subtracted edge or its
// right-hand side is new.
TEST(CutPool, KeepsEachCutOnce)
{
    PlaceSet set;
    set.set(1);
    set.set(2);
    const Cut cut{{set}, {Edge{0, 3}}, 2};
    CutPool pool;
    EXPECT_TRUE(pool.insert(cut).added);
    const CutPool::Insertion again = pool.insert(cut);
    EXPECT_FALSE(again.added);
    EXPECT_EQ(again.id, 0);
    PlaceSet other = set;
    other.set(4);
    EXPECT_EQ(pool.insert({{other}, {Edge{0, 3}}, 2}).id, 1);
    EXPECT_EQ(pool.insert({{set}, {Edge{0, 4}}, 2}).id, 2);
    EXPECT_EQ(pool.insert({{set}, {Edge{0, 3}}, 3}).id, 3);
    EXPECT_EQ(pool.size(), 4);
}

// A row leaves the LP sooner in the largest trials, where each row costs more, but never at once.
TEST(CutPool, RetiresIdleRowsSoonerInLargeTrials)
{
    EXPECT_LT(exact::idleSolvesToRetire(experiment::largestTrial), exact::idleSolvesToRetire(500));
    for (std::int32_t places = 4; places <= experiment::largestTrial; ++places) {
        EXPECT_LE(exact::idleSolvesToRetire(places), exact::idleSolvesToRetire(places - 1));
        EXPECT_GT(exact::idleSolvesToRetire(places), 1);
    }
}

} // namespace
