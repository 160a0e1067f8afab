// The Lagrangian bound worked out in the memory of an earlier one: the same bound, reduced costs
// and attractive edges as one worked out afresh.

#include "exact/lagrangian_bound.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using experiment::TPunt;

// A random trial of `places` places with random cuts, fixes, LP columns and multipliers, and the
// vectors those spans look at.
struct Instance
{
    exact::Distances distances;
    exact::EdgeIndex edges;
    std::vector<exact::Cut> cuts;
    std::vector<exact::EdgeFix> fixes;
    std::vector<std::int32_t> columnOf;
    std::vector<double> degree;
    std::vector<double> cutDuals;

    exact::LagrangianBound bound(exact::LagrangianBound recycled = {}) const
    {
        return exact::lagrangianBound(edges, &distances, cuts, {degree, cutDuals}, fixes, columnOf,
                                      std::move(recycled));
    }
};

std::vector<TPunt> randomPlaces(std::int32_t places, std::mt19937 &random)
{
    std::uniform_int_distribution<std::int32_t> coordinate(0, 60);
    std::vector<TPunt> where;
    for (std::int32_t v = 0; v < places; ++v) {
        where.push_back({coordinate(random), coordinate(random), false});
    }
    return where;
}

Instance randomInstance(std::int32_t places, std::mt19937 &random)
{
    const auto chance = [&](double p) { return std::bernoulli_distribution(p)(random); };
    const auto uniform = [&](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    Instance instance{exact::Distances(randomPlaces(places, random)),
                      exact::EdgeIndex(places),
                      {},
                      {},
                      {},
                      {},
                      {}};
    for (int k = 0; k < 4; ++k) {
        exact::Cut cut{{exact::PlaceSet{}}, {}, 2};
        for (std::int32_t v = 0; v < places; ++v) {
            cut.sets[0][static_cast<std::size_t>(v)] = chance(0.5);
        }
        instance.cuts.push_back(cut);
        instance.cutDuals.push_back(chance(0.3) ? 0.0 : uniform(-5, 30));
    }
    for (std::int32_t id = 0; id < instance.edges.count(); ++id) {
        instance.fixes.push_back(chance(0.7)   ? exact::EdgeFix::free
                                 : chance(0.6) ? exact::EdgeFix::zero
                                               : exact::EdgeFix::one);
        instance.columnOf.push_back(chance(0.5) ? id : -1);
    }
    for (std::int32_t v = 0; v < places; ++v) {
        instance.degree.push_back(uniform(-20, 40));
    }
    return instance;
}

// The earlier bound comes from a larger trial, a smaller one or one of the same size, with
// attractive edges of its own: nothing of it is left in the new one.
TEST(LagrangianBound, IsTheSameInTheMemoryOfAnEarlierOne)
{
    std::mt19937 random(11);
    int withAttractive = 0;
    for (int round = 0; round < 60; ++round) {
        const Instance instance = randomInstance(6 + round % 5, random);
        const Instance earlier = randomInstance(4 + round % 9, random);
        exact::LagrangianBound recycled = earlier.bound();
        withAttractive += recycled.attractive.empty() ? 0 : 1;
        const exact::LagrangianBound fresh = instance.bound();
        const exact::LagrangianBound reused = instance.bound(std::move(recycled));
        EXPECT_EQ(reused.value, fresh.value) << "round " << round;
        EXPECT_EQ(reused.reducedLow, fresh.reducedLow) << "round " << round;
        EXPECT_EQ(reused.reducedHigh, fresh.reducedHigh) << "round " << round;
        EXPECT_EQ(reused.attractive, fresh.attractive) << "round " << round;
    }
    EXPECT_GT(withAttractive, 10);
}

} // namespace
