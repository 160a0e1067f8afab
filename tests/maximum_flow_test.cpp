// The maximum flow and the Gomory-Hu tree against every cut of small networks.
#include "exact/maximum_flow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <vector>

namespace {

struct Capacity
{
    std::size_t a = 0;
    std::size_t b = 0;
    double capacity = 0.0;
};

// A network of random capacities, some of them 0 and some edges missing, so that it may fall
// apart into pieces.
std::vector<Capacity> randomNetwork(std::size_t size, std::mt19937 &random)
{
    std::vector<Capacity> edges;
    for (std::size_t a = 0; a < size; ++a) {
        for (std::size_t b = a + 1; b < size; ++b) {
            const int draw = std::uniform_int_distribution<int>(0, 9)(random);
            if (draw < 5) {
                edges.push_back({a, b, draw == 0 ? 0.0 : 0.1 * draw + 0.05 * (a % 3)});
            }
        }
    }
    return edges;
}

double cutWeight(const std::vector<Capacity> &edges, const std::vector<bool> &side)
{
    double weight = 0.0;
    for (const Capacity &e : edges) {
        weight += side[e.a] != side[e.b] ? e.capacity : 0.0;
    }
    return weight;
}

std::vector<bool> sideOf(std::uint32_t mask, std::size_t size)
{
    std::vector<bool> side(size);
    for (std::size_t v = 0; v < size; ++v) {
        side[v] = ((mask >> v) & 1U) != 0;
    }
    return side;
}

// The lightest cut between u and v, over every set of nodes.
double minimumCut(const std::vector<Capacity> &edges, std::size_t size, std::size_t u,
                  std::size_t v)
{
    double lightest = std::numeric_limits<double>::infinity();
    for (std::uint32_t mask = 0; mask < (1U << size); ++mask) {
        const std::vector<bool> side = sideOf(mask, size);
        if (side[u] && !side[v]) {
            lightest = std::min(lightest, cutWeight(edges, side));
        }
    }
    return lightest;
}

exact::FlowNetwork networkOf(const std::vector<Capacity> &edges, std::size_t size)
{
    exact::FlowNetwork network(size);
    for (const Capacity &e : edges) {
        network.addEdge(e.a, e.b, e.capacity);
    }
    return network;
}

std::size_t depthOf(const exact::CutTree &tree, std::size_t v)
{
    std::size_t depth = 0;
    for (; v != 0; v = tree.parent[v]) {
        ++depth;
    }
    return depth;
}

// The node below the lightest edge on the tree's path between u and v (the edge to its parent).
std::size_t lightestOnPath(const exact::CutTree &tree, std::size_t u, std::size_t v)
{
    std::size_t du = depthOf(tree, u);
    std::size_t dv = depthOf(tree, v);
    std::optional<std::size_t> lightest;
    while (u != v) {
        std::size_t &w = du >= dv ? u : v;
        std::size_t &depth = du >= dv ? du : dv;
        if (!lightest || tree.value[w] < tree.value[*lightest]) {
            lightest = w;
        }
        w = tree.parent[w];
        --depth;
    }
    return *lightest;
}

// A maximum flow's value is the lightest cut between its ends, and the side it reports is such
// a cut, on networks of 2 to 9 nodes, connected or not.
TEST(MaximumFlow, FindsAMinimumCut)
{
    std::mt19937 random(17);
    for (std::size_t size = 2; size <= 9; ++size) {
        for (int instance = 0; instance < 20; ++instance) {
            const std::vector<Capacity> edges = randomNetwork(size, random);
            exact::FlowNetwork network = networkOf(edges, size);
            const std::size_t s = random() % size;
            const std::size_t t = (s + 1 + random() % (size - 1)) % size;
            const double flow = network.maximumFlow(s, t);
            const double lightest = minimumCut(edges, size, s, t);
            EXPECT_NEAR(flow, lightest, 1e-9) << size << " nodes, instance " << instance;
            std::vector<bool> side(size);
            std::size_t count = 0;
            for (std::size_t v = 0; v < size; ++v) {
                side[v] = network.onSourceSide(v);
                count += side[v] ? 1 : 0;
            }
            EXPECT_TRUE(side[s] && !side[t]);
            EXPECT_EQ(count, network.sourceSideSize());
            EXPECT_NEAR(cutWeight(edges, side), lightest, 1e-9);
        }
    }
}

// Between every two nodes, the lightest edge on the tree's path weighs as much as the lightest
// cut between them, and the nodes below it are such a cut, which separates the two.
TEST(GomoryHuTree, HoldsAMinimumCutOfEveryPair)
{
    std::mt19937 random(1957);
    for (std::size_t size = 2; size <= 9; ++size) {
        for (int instance = 0; instance < 25; ++instance) {
            const std::vector<Capacity> edges = randomNetwork(size, random);
            exact::FlowNetwork network = networkOf(edges, size);
            const exact::CutTree tree = exact::gomoryHuTree(network);
            ASSERT_EQ(tree.parent.size(), size);
            ASSERT_EQ(tree.side.size(), size);
            for (std::size_t v = 1; v < size; ++v) {
                ASSERT_LT(depthOf(tree, v), size) << "not a tree";
                EXPECT_TRUE(tree.side[v][v] && !tree.side[v][tree.parent[v]]);
                EXPECT_NEAR(cutWeight(edges, tree.side[v]), tree.value[v], 1e-9);
            }
            for (std::size_t u = 0; u < size; ++u) {
                for (std::size_t v = u + 1; v < size; ++v) {
                    const std::size_t below = lightestOnPath(tree, u, v);
                    EXPECT_NEAR(tree.value[below], minimumCut(edges, size, u, v), 1e-9)
                        << size << " nodes, instance " << instance << ", " << u << "-" << v;
                    EXPECT_NE(tree.side[below][u], tree.side[below][v]);
                }
            }
        }
    }
}

} // namespace
