// Local cuts: their right-hand sides are true minima, they separate what they must, no tour
// violates one, the pool and the Lagrangian bound take their class terms exactly, and the tree
// with them at its root finds what it finds without.
#include "exact/branch_and_cut.h"
#include "exact/cut_pool.h"
#include "exact/distances.h"
#include "exact/edge_index.h"
#include "exact/lagrangian_bound.h"
#include "exact/lin_kernighan.h"
#include "exact/local_cuts.h"
#include "exact/shortest_tour.h"
#include "exact/tie_margins.h"
#include "study/points_file.h"

#include "tour_checks.h"
#include "tree_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <mutex>
#include <numeric>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

using exact::Cut;
using exact::Edge;
using exact::SupportEdge;

namespace {

// Half a tour plus half of cycles of 3 to 5 places, over a random order or along the tour
// itself: points of the degree equations that break subtour, blossom and comb inequalities, far
// off the tour or close to it as the LP's are.
std::vector<SupportEdge> halfTourHalfCycles(const Tour &tour, std::mt19937 &random,
                                            bool alongTheTour = false)
{
    const auto places = static_cast<std::int32_t>(tour.size());
    std::vector<double> x(static_cast<std::size_t>(places * places), 0.0);
    const auto add = [&](std::int32_t a, std::int32_t b) {
        x[static_cast<std::size_t>(std::min(a, b) * places + std::max(a, b))] += 0.5;
    };
    for (std::size_t i = 0; i < tour.size(); ++i) {
        add(tour[i], tour[(i + 1) % tour.size()]);
    }
    const Tour order = alongTheTour ? tour : randomTour(places, random);
    for (std::int32_t start = 0; start < places;) {
        std::int32_t length = std::uniform_int_distribution<std::int32_t>(3, 5)(random);
        length = places - start - length < 3 ? places - start : length;
        for (std::int32_t k = 0; k < length; ++k) {
            add(order[static_cast<std::size_t>(start + k)],
                order[static_cast<std::size_t>(start + (k + 1) % length)]);
        }
        start += length;
    }
    std::vector<SupportEdge> support;
    for (std::int32_t a = 0; a < places; ++a) {
        for (std::int32_t b = a + 1; b < places; ++b) {
            const double value = x[static_cast<std::size_t>(a * places + b)];
            if (value > 0) {
                support.push_back({{a, b}, value});
            }
        }
    }
    return support;
}

// The least weight of a graphical tour by brute force: every multigraph that uses each pair at
// most twice (a cheapest one never needs a third copy: two copies less keep it connected and
// even), kept when connected and even at every node.
std::int64_t cheapestGraphicalTourByEnumeration(const std::vector<std::int32_t> &weights,
                                                std::int32_t nodes)
{
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    for (std::int32_t i = 0; i < nodes; ++i) {
        for (std::int32_t j = i + 1; j < nodes; ++j) {
            pairs.emplace_back(i, j);
        }
    }
    std::vector<std::int32_t> use(pairs.size(), 0);
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    for (;;) {
        std::vector<std::int32_t> degree(static_cast<std::size_t>(nodes), 0);
        std::vector<std::int32_t> part(static_cast<std::size_t>(nodes));
        std::iota(part.begin(), part.end(), 0);
        const std::function<std::int32_t(std::int32_t)> find = [&](std::int32_t v) {
            return part[static_cast<std::size_t>(v)] == v ? v
                                                          : find(part[static_cast<std::size_t>(v)]);
        };
        std::int64_t weight = 0;
        for (std::size_t p = 0; p < pairs.size(); ++p) {
            if (use[p] > 0) {
                const auto [i, j] = pairs[p];
                degree[static_cast<std::size_t>(i)] += use[p];
                degree[static_cast<std::size_t>(j)] += use[p];
                part[static_cast<std::size_t>(find(i))] = find(j);
                weight += use[p] * weights[static_cast<std::size_t>(i * nodes + j)];
            }
        }
        const bool even = std::all_of(degree.begin(), degree.end(),
                                      [](std::int32_t d) { return d > 0 && d % 2 == 0; });
        bool connected = true;
        for (std::int32_t v = 1; v < nodes; ++v) {
            connected = connected && find(v) == find(0);
        }
        if (even && connected) {
            best = std::min(best, weight);
        }
        std::size_t p = 0;
        while (p < use.size() && use[p] == 2) {
            use[p++] = 0;
        }
        if (p == use.size()) {
            return best;
        }
        ++use[p];
    }
}

std::vector<std::int32_t> symmetric(std::int32_t nodes, const std::function<std::int32_t()> &draw)
{
    std::vector<std::int32_t> weights(static_cast<std::size_t>(nodes * nodes), 0);
    for (std::int32_t i = 0; i < nodes; ++i) {
        for (std::int32_t j = i + 1; j < nodes; ++j) {
            weights[static_cast<std::size_t>(i * nodes + j)]
                = weights[static_cast<std::size_t>(j * nodes + i)] = draw();
        }
    }
    return weights;
}

// A star of cheap pairs around node 0 among dear ones: each leaf is reached there and back,
// 2 + 2 + 2; and random weights, metric or not, against every multigraph of 3 to 5 nodes.
TEST(LocalCuts, TheRightHandSideIsTheCheapestGraphicalTour)
{
    const std::vector<std::int32_t> star{0, 1, 1, 1, 1, 0, 10, 10, 1, 10, 0, 10, 1, 10, 10, 0};
    EXPECT_EQ(exact::cheapestGraphicalTour(star, 4), 6);
    std::mt19937 random(3);
    for (int round = 0; round < 60; ++round) {
        const std::int32_t nodes = 3 + round % 3;
        const std::vector<std::int32_t> weights = symmetric(
            nodes, [&] { return std::uniform_int_distribution<std::int32_t>(0, 12)(random); });
        EXPECT_EQ(exact::cheapestGraphicalTour(weights, nodes),
                  cheapestGraphicalTourByEnumeration(weights, nodes))
            << "round " << round;
    }
}

// Two triangles at 1/2 joined by three edges at 1: every subtour cut holds, the blossom of either
// triangle does not (9 < 10). Each place its own class, the local cut must find it, and no tour
// of the six places violates what it finds.
TEST(LocalCuts, SeparatesTheFractionalPointOfTwoTriangles)
{
    const std::vector<SupportEdge> support{{{0, 1}, 0.5}, {{1, 2}, 0.5}, {{0, 2}, 0.5},
                                           {{3, 4}, 0.5}, {{4, 5}, 0.5}, {{3, 5}, 0.5},
                                           {{0, 3}, 1.0}, {{1, 4}, 1.0}, {{2, 5}, 1.0}};
    const std::optional<Cut> cut = exact::localCut({0, 1, 2, 3, 4, 5}, 6, support);
    ASSERT_TRUE(cut.has_value());
    EXPECT_LT(cut->activity(support), cut->rhs - 0.05);
    EXPECT_TRUE(cut->sets.empty());
    EXPECT_TRUE(cut->subtracted.empty());
    std::int64_t least = std::numeric_limits<std::int64_t>::max();
    for (const Tour &tour : allTours(6)) {
        least = std::min(least, activityOnTour(*cut, tour));
    }
    // Valid, and as tight as a cut of whole weights from this map can be: some tour meets it.
    EXPECT_EQ(least, cut->rhs);
}

// The face of a class cut on a map of at most 6 classes, by brute force over the graphical tours
// of the shrunk graph that use each pair at most twice (the cheapest need no more, and a third
// copy of a pair of weight 0 only adds a direction the face has already): the least weight of a
// tour, and the dimension of the face where the cut is tight, the hull of the tight tours plus
// the pairs of weight 0 as directions. A facet's is one less than the number of pairs.
struct ShrunkFace
{
    std::int64_t least = std::numeric_limits<std::int64_t>::max();
    std::int32_t dimension = -1;
};

// Echelon rows of real vectors: how many of those added are independent.
class Rank
{
public:
    void add(std::vector<double> v)
    {
        for (const std::vector<double> &row : rows_) {
            const std::size_t lead = leadOf(row);
            const double factor = v[lead] / row[lead];
            for (std::size_t c = lead; c < v.size(); ++c) {
                v[c] -= factor * row[c];
            }
        }
        if (leadOf(v) < v.size()) {
            rows_.push_back(std::move(v));
        }
    }
    std::int32_t rank() const { return static_cast<std::int32_t>(rows_.size()); }

private:
    static std::size_t leadOf(const std::vector<double> &v)
    {
        std::size_t c = 0;
        while (c < v.size() && std::fabs(v[c]) < 1e-9) {
            ++c;
        }
        return c;
    }

    std::vector<std::vector<double>> rows_;
};

ShrunkFace faceOf(const Cut &cut)
{
    const std::int32_t nodes = cut.shrunk.classes;
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    for (std::int32_t i = 0; i < nodes; ++i) {
        for (std::int32_t j = i + 1; j < nodes; ++j) {
            pairs.emplace_back(i, j);
        }
    }
    const auto m = static_cast<std::int32_t>(pairs.size());
    const std::uint32_t all = (1U << m) - 1;
    // A use is 1 on the pairs of `once`, 2 on those of `twice`: even degrees come from `once`.
    const auto evenAtEveryNode = [&](std::uint32_t once) {
        std::uint32_t odd = 0;
        for (std::int32_t p = 0; p < m; ++p) {
            if ((once >> p & 1U) != 0) {
                odd ^= 1U << pairs[static_cast<std::size_t>(p)].first
                       ^ 1U << pairs[static_cast<std::size_t>(p)].second;
            }
        }
        return odd == 0;
    };
    const auto connected = [&](std::uint32_t used) {
        std::uint32_t reached = 1;
        for (bool grew = true; grew;) {
            grew = false;
            for (std::int32_t p = 0; p < m; ++p) {
                const auto [i, j] = pairs[static_cast<std::size_t>(p)];
                const std::uint32_t ends = 1U << i | 1U << j;
                if ((used >> p & 1U) != 0 && (reached & ends) != 0 && (reached & ends) != ends) {
                    reached |= ends;
                    grew = true;
                }
            }
        }
        return reached == (1U << nodes) - 1;
    };
    const auto weight = [&](std::int32_t p) {
        return cut.shrunk.weight(pairs[static_cast<std::size_t>(p)].first,
                                 pairs[static_cast<std::size_t>(p)].second);
    };
    // The weight of a set of pairs, from the weights of its low and its high half.
    constexpr std::int32_t half = 8;
    std::vector<std::int64_t> low(1U << half, 0);
    std::vector<std::int64_t> high(1U << half, 0);
    for (std::uint32_t set = 0; set < (1U << half); ++set) {
        for (std::int32_t p = 0; p < half; ++p) {
            if ((set >> p & 1U) != 0) {
                low[set] += weight(p);
                high[set] += p + half < m ? weight(p + half) : 0;
            }
        }
    }
    const auto weightOf
        = [&](std::uint32_t set) { return low[set & ((1U << half) - 1)] + high[set >> half]; };
    // Calls visit(once, twice, weight) for each use of the pairs with even degrees until it
    // returns false; the visitor asks whether it is connected only where that matters.
    const auto forEachEvenUse = [&](const auto &visit) {
        for (std::uint32_t once = 0; once <= all; ++once) {
            if (!evenAtEveryNode(once)) {
                continue;
            }
            const std::uint32_t rest = all & ~once;
            for (std::uint32_t twice = rest;; twice = (twice - 1) & rest) {
                if (!visit(once, twice, weightOf(once) + 2 * weightOf(twice))) {
                    return;
                }
                if (twice == 0) {
                    break;
                }
            }
        }
    };
    ShrunkFace face;
    forEachEvenUse([&](std::uint32_t once, std::uint32_t twice, std::int64_t sum) {
        if (sum < face.least && connected(once | twice)) {
            face.least = sum;
        }
        return true;
    });
    // The tight tours less the first one found, and the pairs of weight 0, as directions.
    Rank rank;
    for (std::int32_t p = 0; p < m; ++p) {
        if (weight(p) == 0) {
            std::vector<double> d(static_cast<std::size_t>(m), 0.0);
            d[static_cast<std::size_t>(p)] = 1.0;
            rank.add(std::move(d));
        }
    }
    std::vector<double> first;
    forEachEvenUse([&](std::uint32_t once, std::uint32_t twice, std::int64_t sum) {
        if (sum == face.least && connected(once | twice)) {
            std::vector<double> use(static_cast<std::size_t>(m));
            for (std::int32_t p = 0; p < m; ++p) {
                use[static_cast<std::size_t>(p)] = (once >> p & 1U) + 2 * (twice >> p & 1U);
            }
            if (first.empty()) {
                first = use;
            } else {
                for (std::int32_t p = 0; p < m; ++p) {
                    use[static_cast<std::size_t>(p)] -= first[static_cast<std::size_t>(p)];
                }
                rank.add(std::move(use));
            }
        }
        return rank.rank() < m - 1;
    });
    face.dimension = rank.rank();
    return face;
}

// Points of 6 to 9 places, mapped onto 6 classes: half a tour and half of cycles (of the degree
// equations, as the LP's), and random values on random pairs (most far outside the tours). Every
// cut found holds for every graphical tour of the shrunk graph, is tight at one, and is a facet
// of their polyhedron: its tight tours span a face of one dimension less than the pairs'.
TEST(LocalCuts, TheCutsOfSixClassesAreFacetsOfTheShrunkTours)
{
    constexpr std::int32_t classes = 6;
    constexpr std::int32_t facetDimension = classes * (classes - 1) / 2 - 1;
    std::mt19937 random(23);
    int found = 0;
    for (int round = 0; round < 120; ++round) {
        const std::int32_t places = classes + round % 4;
        std::vector<SupportEdge> support;
        if (round % 2 == 0) {
            support = halfTourHalfCycles(randomTour(places, random), random, round % 4 == 0);
        } else {
            for (std::int32_t a = 0; a < places; ++a) {
                for (std::int32_t b = a + 1; b < places; ++b) {
                    const int draw = std::uniform_int_distribution<int>(0, 9)(random);
                    if (draw >= 6) {
                        support.push_back({{a, b}, (draw - 5) / 3.0});
                    }
                }
            }
        }
        std::vector<std::uint8_t> classOf(static_cast<std::size_t>(places));
        for (std::int32_t v = 0; v < places; ++v) {
            classOf[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(
                v < classes ? v : std::uniform_int_distribution<int>(0, classes - 1)(random));
        }
        std::shuffle(classOf.begin(), classOf.end(), random);
        if (const std::optional<Cut> cut = exact::localCut(classOf, classes, support)) {
            ++found;
            EXPECT_LT(cut->activity(support), cut->rhs - 1e-3) << "round " << round;
            const ShrunkFace face = faceOf(*cut);
            EXPECT_EQ(face.least, cut->rhs) << "round " << round;
            EXPECT_EQ(face.dimension, facetDimension) << "round " << round;
        }
    }
    EXPECT_GT(found, 30);
}

// On points of nine places, from the maps grown in the support and from random maps (some with
// an empty class), every cut found holds for every tour; many are found.
TEST(LocalCuts, NoTourOfNinePlacesViolatesACutFound)
{
    constexpr std::int32_t places = 9;
    const std::vector<Tour> tours = allTours(places);
    std::mt19937 random(11);
    int found = 0;
    for (int round = 0; round < 40; ++round) {
        const std::vector<SupportEdge> support
            = halfTourHalfCycles(randomTour(places, random), random);
        std::vector<Cut> cuts = exact::localCuts(places, support, {});
        for (int k = 0; k < 5; ++k) {
            std::vector<std::uint8_t> classOf(places);
            for (std::uint8_t &c : classOf) {
                c = static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 5)(random));
            }
            // A map with an empty class gives nothing: no tour's shrunk graph has that node.
            const bool full = std::set<std::uint8_t>(classOf.begin(), classOf.end()).size() == 6;
            if (std::optional<Cut> cut = exact::localCut(classOf, 6, support)) {
                EXPECT_TRUE(full);
                cuts.push_back(*cut);
            }
        }
        for (const Cut &cut : cuts) {
            ++found;
            EXPECT_LT(cut.activity(support), cut.rhs - 1e-3) << "round " << round;
            for (const Tour &tour : tours) {
                ASSERT_GE(activityOnTour(cut, tour), cut.rhs) << "round " << round;
            }
        }
    }
    EXPECT_GT(found, 20);
}

// TSPLIB instances: cuts found at points made of half the optimal tour and half of small
// cycles, along it or not, hold for the optimal tour (which the exact method, local cuts and all,
// finds) and for random tours.
TEST(LocalCuts, TheOptimalToursOfTsplibInstancesHoldEveryCutFound)
{
    std::mt19937 random(5);
    int found = 0;
    for (const char *name : {"eil51", "st70"}) {
        SCOPED_TRACE(name);
        const std::vector<experiment::TPunt> points
            = study::readPointsFile(std::string(VORNESA_TEST_DATA) + "/" + name + ".tsp");
        const std::optional<exact::ShortestTour> best
            = exact::shortestTour(points, std::numeric_limits<double>::max(), [] { return false; });
        ASSERT_TRUE(best.has_value());
        Tour optimal;
        for (const std::int32_t point : best->path) {
            optimal.push_back(point - 1);
        }
        const auto places = static_cast<std::int32_t>(optimal.size());
        for (int round = 0; round < 6; ++round) {
            const std::vector<SupportEdge> support
                = halfTourHalfCycles(optimal, random, round % 2 == 0);
            for (const Cut &cut : exact::localCuts(places, support, {12, 12})) {
                ++found;
                EXPECT_GE(activityOnTour(cut, optimal), cut.rhs);
                for (int k = 0; k < 50; ++k) {
                    EXPECT_GE(activityOnTour(cut, randomTour(places, random)), cut.rhs);
                }
            }
        }
    }
    EXPECT_GT(found, 10);
}

// Two cycles of `k` places at 1/2 (k odd) joined by rungs at 1, the first rung led through a
// ladder of `ladder` places (an even count) first: half of the path 0, 1, ..., ladder - 1 and
// half of the same path with each pair after 0 swapped. The ladder is a mix of two paths, so
// every map grown inside it keeps the shrunk point among the tours; the cycles and rungs break
// a comb whose handle is a cycle and whose teeth are the rungs.
std::vector<SupportEdge> combBehindALadder(std::int32_t k, std::int32_t ladder)
{
    std::vector<std::pair<Edge, double>> halves;
    const auto add
        = [&](std::int32_t a, std::int32_t b, double x) { halves.emplace_back(edgeOf(a, b), x); };
    for (std::int32_t v = 0; v + 1 < ladder; ++v) {
        add(v, v + 1, 0.5);
    }
    Tour swapped{0};
    for (std::int32_t v = 1; v + 1 < ladder; v += 2) {
        swapped.push_back(v + 1);
        swapped.push_back(v);
    }
    swapped.push_back(ladder - 1);
    for (std::size_t i = 0; i + 1 < swapped.size(); ++i) {
        add(swapped[i], swapped[i + 1], 0.5);
    }
    const auto first = [&](std::int32_t i) { return ladder + i % k; };
    const auto second = [&](std::int32_t i) { return ladder + k + i % k; };
    for (std::int32_t i = 0; i < k; ++i) {
        add(first(i), first(i + 1), 0.5);
        add(second(i), second(i + 1), 0.5);
        if (i > 0) {
            add(first(i), second(i), 1.0);
        }
    }
    add(first(0), 0, 1.0);
    add(ladder - 1, second(0), 1.0);
    std::sort(halves.begin(), halves.end(), [](const auto &p, const auto &q) {
        return std::tie(p.first.a, p.first.b) < std::tie(q.first.a, q.first.b);
    });
    std::vector<SupportEdge> support;
    for (const auto &[edge, x] : halves) {
        if (!support.empty() && support.back().edge.a == edge.a
            && support.back().edge.b == edge.b) {
            support.back().x += x;
        } else {
            support.push_back({edge, x});
        }
    }
    return support;
}

// The cuts found hold for the tours given and for random ones, and the support violates each.
void expectValidAndViolated(const std::vector<Cut> &cuts, std::int32_t places,
                            std::span<const SupportEdge> support, std::mt19937 &random)
{
    for (const Cut &cut : cuts) {
        EXPECT_LT(cut.activity(support), cut.rhs - 1e-3);
        Tour along(static_cast<std::size_t>(places));
        std::iota(along.begin(), along.end(), 0);
        EXPECT_GE(activityOnTour(cut, along), cut.rhs);
        for (int k = 0; k < 200; ++k) {
            EXPECT_GE(activityOnTour(cut, randomTour(places, random)), cut.rhs);
        }
    }
}

// The comb lies behind a ladder of more fractional pieces than a few dozen maps reach: only
// seeds all over the support find a cut over it.
TEST(LocalCuts, FindTheCombBehindALongLadder)
{
    for (const std::int32_t ladder : {120, 200}) {
        SCOPED_TRACE(ladder);
        const std::vector<SupportEdge> support = combBehindALadder(5, ladder);
        const std::int32_t places = ladder + 10;
        const std::vector<Cut> cuts = exact::localCuts(places, support, {12, 12});
        EXPECT_FALSE(cuts.empty());
        std::mt19937 random(17);
        expectValidAndViolated(cuts, places, support, random);
    }
}

// A comb over two cycles of 7 places needs all 14 in the classes of a map: maps of 12 classes
// find nothing, and while they find nothing the maps grow until they take it in.
TEST(LocalCuts, MapsGrowWhileNoneGivesACut)
{
    const std::vector<SupportEdge> support = combBehindALadder(7, 8);
    constexpr std::int32_t places = 8 + 14;
    EXPECT_TRUE(exact::localCuts(places, support, {12, 12}).empty());
    const std::vector<Cut> cuts = exact::localCuts(places, support, {12, 16});
    EXPECT_FALSE(cuts.empty());
    std::mt19937 random(19);
    expectValidAndViolated(cuts, places, support, random);
}

// A round over many maps is asked about a stop before each map, and gives up at the first yes.
TEST(LocalCuts, GiveUpBeforeTheNextMapOnceAStopIsRequested)
{
    const std::vector<SupportEdge> support = combBehindALadder(5, 200);
    constexpr std::int32_t places = 200 + 10;
    int asked = 0;
    const std::function<bool()> neverStop = [&] {
        ++asked;
        return false;
    };
    const std::size_t found = exact::localCuts(places, support, {12, 12}, neverStop).size();
    EXPECT_EQ(found, exact::localCuts(places, support, {12, 12}).size());
    EXPECT_GT(asked, 100);
    asked = 0;
    const std::function<bool()> stopAtOnce = [&] {
        ++asked;
        return true;
    };
    EXPECT_TRUE(exact::localCuts(places, support, {12, 16}, stopAtOnce).empty());
    EXPECT_EQ(asked, 1);
}

// Maps tried on four threads at once give the same cuts in the same order as on one, over four
// combs behind ladders side by side; a stop that the calling thread hears ends the round there
// too, asked by that thread alone.
TEST(LocalCuts, MapsOnSeveralThreadsGiveTheSameCuts)
{
    constexpr std::int32_t each = 60 + 10;
    constexpr std::int32_t combs = 4;
    constexpr std::int32_t places = combs * each;
    std::vector<SupportEdge> support;
    for (std::int32_t c = 0; c < combs; ++c) {
        for (const SupportEdge &e : combBehindALadder(5, 60)) {
            support.push_back({edgeOf(e.edge.a + c * each, e.edge.b + c * each), e.x});
        }
    }
    std::atomic<std::int32_t> tasks = 0;
    std::set<std::thread::id> threads;
    std::mutex threadsMutex;
    const exact::Spread onFourThreads
        = [&](std::int32_t count, const std::function<void(std::int32_t)> &task) {
              std::atomic<std::int32_t> next = 0;
              const auto run = [&] {
                  for (std::int32_t k = next++; k < count; k = next++) {
                      {
                          const std::lock_guard lock(threadsMutex);
                          threads.insert(std::this_thread::get_id());
                      }
                      task(k);
                      ++tasks;
                  }
              };
              std::vector<std::jthread> others;
              for (int t = 0; t < 3; ++t) {
                  others.emplace_back(run);
              }
              run();
          };
    const std::vector<Cut> alone = exact::localCuts(places, support, {12, 12});
    const std::thread::id caller = std::this_thread::get_id();
    bool askedElsewhere = false;
    const std::function<bool()> neverStop = [&] {
        askedElsewhere = askedElsewhere || std::this_thread::get_id() != caller;
        return false;
    };
    const std::vector<Cut> shared
        = exact::localCuts(places, support, {12, 12}, neverStop, onFourThreads);
    ASSERT_GE(alone.size(), static_cast<std::size_t>(combs));
    ASSERT_EQ(shared.size(), alone.size());
    for (std::size_t k = 0; k < alone.size(); ++k) {
        EXPECT_EQ(shared[k].sets, alone[k].sets);
        EXPECT_EQ(shared[k].shrunk, alone[k].shrunk);
        EXPECT_EQ(shared[k].rhs, alone[k].rhs);
    }
    EXPECT_GT(tasks.load(), 100);
    EXPECT_GT(threads.size(), 1U);
    EXPECT_FALSE(askedElsewhere);
    const std::function<bool()> stopAtOnce = [] { return true; };
    EXPECT_TRUE(exact::localCuts(places, support, {12, 16}, stopAtOnce, onFourThreads).empty());
}

Cut classCut(std::vector<std::uint8_t> classOf, std::int32_t classes,
             std::vector<std::int32_t> weights, std::int32_t rhs)
{
    return {{}, {}, rhs, {std::move(classOf), classes, std::move(weights)}};
}

// The pool tells class cuts apart by their classes and weights, and measures their class term
// at the solution as the cut itself does.
TEST(LocalCuts, ThePoolKeepsClassCutsApartAndMeasuresThem)
{
    const std::vector<std::int32_t> weights{0, 1, 2, 1, 0, 3, 2, 3, 0};
    const Cut cut = classCut({0, 1, 1, 2, 0, 2}, 3, weights, 9);
    exact::CutPool pool;
    const auto first = pool.insert(cut);
    EXPECT_TRUE(first.added);
    EXPECT_EQ(pool.insert(cut).id, first.id);
    EXPECT_TRUE(pool.insert(classCut({0, 1, 1, 2, 2, 0}, 3, weights, 9)).added);
    EXPECT_TRUE(pool.insert(classCut({0, 1, 1, 2, 0, 2}, 3, {0, 1, 2, 1, 0, 4, 2, 4, 0}, 9)).added);
    const std::vector<SupportEdge> support{{{0, 1}, 1.0}, {{1, 2}, 0.5}, {{2, 3}, 1.0},
                                           {{3, 4}, 0.5}, {{4, 5}, 1.0}, {{0, 5}, 1.0},
                                           {{1, 3}, 0.5}, {{2, 4}, 0.5}};
    // Class pairs: 0-1 1.5 times, 1-2 1.5 times, 0-2 2.5 times: 1.5 + 4.5 + 5 = 11.
    EXPECT_DOUBLE_EQ(cut.activity(support), 11.0);
    EXPECT_TRUE(pool.violatedOutside(6, support, {}).empty());
    const auto tighter = pool.insert(classCut({0, 1, 1, 2, 0, 2}, 3, weights, 12));
    EXPECT_EQ(pool.violatedOutside(6, support, {}), std::vector<std::int32_t>{tighter.id});
}

// The Lagrangian bound with class cuts among subtour cuts: each edge's reduced cost, worked out
// from coefficient() in long double, lies within the bound's interval for it, and the bound is
// the Lagrangian value to within its rounding.
TEST(LocalCuts, TheLagrangianBoundTakesClassTermsExactly)
{
    std::mt19937 random(9);
    const auto uniform = [&](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    for (int round = 0; round < 50; ++round) {
        constexpr std::int32_t places = 12;
        std::vector<experiment::TPunt> where;
        for (std::int32_t v = 0; v < places; ++v) {
            where.push_back({static_cast<std::int32_t>(uniform(0, 100)),
                             static_cast<std::int32_t>(uniform(0, 100)), false});
        }
        const exact::Distances distances(where);
        const exact::EdgeIndex edges(places);
        std::vector<Cut> cuts;
        for (int k = 0; k < 4; ++k) {
            const std::int32_t classes = 3 + k;
            std::vector<std::uint8_t> classOf(places);
            for (std::uint8_t &c : classOf) {
                c = static_cast<std::uint8_t>(
                    std::uniform_int_distribution<int>(0, classes - 1)(random));
            }
            cuts.push_back(classCut(
                classOf, classes,
                symmetric(
                    classes,
                    [&] { return std::uniform_int_distribution<std::int32_t>(0, 7)(random); }),
                10));
            exact::PlaceSet set;
            for (std::int32_t v = 0; v < places; ++v) {
                set[static_cast<std::size_t>(v)] = uniform(0, 1) < 0.4;
            }
            cuts.push_back({{set}, {}, 2});
        }
        std::vector<double> degree;
        std::vector<double> multipliers;
        for (std::int32_t v = 0; v < places; ++v) {
            degree.push_back(uniform(-10, 30));
        }
        for (std::size_t k = 0; k < cuts.size(); ++k) {
            multipliers.push_back(uniform(-2, 6));
        }
        const std::vector<exact::EdgeFix> fixes(static_cast<std::size_t>(edges.count()),
                                                exact::EdgeFix::free);
        const std::vector<std::int32_t> columnOf(static_cast<std::size_t>(edges.count()), 0);
        const exact::LagrangianBound bound = exact::lagrangianBound(
            edges, &distances, cuts, {degree, multipliers}, fixes, columnOf);
        long double value = 0.0L;
        for (const double y : degree) {
            value += 2.0L * y;
        }
        for (std::size_t k = 0; k < cuts.size(); ++k) {
            value += std::max(0.0, multipliers[k]) * static_cast<long double>(cuts[k].rhs);
        }
        for (std::int32_t id = 0; id < edges.count(); ++id) {
            const Edge edge = edges.edge(id);
            long double reduced = static_cast<long double>(distances.cost(edge.a, edge.b))
                                  - degree[static_cast<std::size_t>(edge.a)]
                                  - degree[static_cast<std::size_t>(edge.b)];
            for (std::size_t k = 0; k < cuts.size(); ++k) {
                reduced -= std::max(0.0, multipliers[k]) * cuts[k].coefficient(edge);
            }
            EXPECT_LE(bound.reducedLow[static_cast<std::size_t>(id)], reduced + 1e-9L)
                << "round " << round << " edge " << id;
            EXPECT_GE(bound.reducedHigh[static_cast<std::size_t>(id)], reduced - 1e-9L)
                << "round " << round << " edge " << id;
            value += std::min(0.0L, reduced);
        }
        EXPECT_LE(bound.value, value + 1e-9L) << "round " << round;
        EXPECT_GE(bound.value, value - 1e-6L) << "round " << round;
    }
}

exact::TreeSettings localCutsFrom(std::int32_t places)
{
    exact::TreeSettings settings;
    settings.localCutsFrom = places;
    // With sparse rows kroA100's root closes without local cuts, leaving them no bound to raise:
    // every row in its boundary form, as when this was measured.
    settings.sparseRowsBelow = 0;
    return settings;
}

// With local cuts at the root and its parts from 4 places on, the tree finds the same shortest
// length and as many tied tours as without, and its root's bound rises on TSPLIB sets whose root
// gap the other cuts leave large.
TEST(LocalCuts, TheTreeWithThemAtItsRootFindsTheSameToursFromAHigherRootBound)
{
    for (const char *name : {"pr76", "kroA100", "kroA150"}) {
        SCOPED_TRACE(name);
        const exact::Distances distances(
            study::readPointsFile(std::string(VORNESA_TEST_DATA) + "/" + name + ".tsp"));
        const exact::TreeResult without = treeOver(distances, localCutsFrom(distances.size() + 1));
        const exact::TreeResult with = treeOver(distances, localCutsFrom(4));
        EXPECT_TRUE(without.complete);
        EXPECT_TRUE(with.complete);
        EXPECT_EQ(with.statistics.best, without.statistics.best);
        EXPECT_EQ(tiedTours(distances, with), tiedTours(distances, without));
        EXPECT_GT(with.statistics.rootBound, without.statistics.rootBound);
    }
}

} // namespace
