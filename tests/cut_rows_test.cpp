// A cut's row over the LP's columns holds each column's coefficient as the cut itself gives it,
// for every kind of cut the tree adds, in the columns' order.

#include "exact/cut_rows.h"

#include "tour_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

using exact::ClassWeights;
using exact::Cut;
using exact::Edge;
using exact::PlaceSet;

constexpr std::int32_t places = 90;

// Some of the edges between the places, in a shuffled order, as the LP's columns come.
std::vector<Edge> randomColumns(std::mt19937 &random)
{
    std::vector<Edge> columns;
    for (std::int32_t a = 0; a < places; ++a) {
        for (std::int32_t b = a + 1; b < places; ++b) {
            if (random() % 3 == 0) {
                columns.push_back({a, b});
            }
        }
    }
    std::shuffle(columns.begin(), columns.end(), random);
    return columns;
}

// A comb: a handle, and disjoint teeth of two places each with one end in it.
Cut randomComb(std::mt19937 &random)
{
    std::vector<std::int32_t> order(static_cast<std::size_t>(places));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random);
    PlaceSet handle;
    for (std::size_t k = 0; k < 20; ++k) {
        handle.set(static_cast<std::size_t>(order[k]));
    }
    Cut comb{{handle}, {}, 16};
    for (std::size_t t = 0; t < 5; ++t) {
        PlaceSet tooth;
        tooth.set(static_cast<std::size_t>(order[t]));
        tooth.set(static_cast<std::size_t>(order[20 + t]));
        comb.sets.push_back(tooth);
    }
    return comb;
}

Cut randomSets(std::size_t count, std::mt19937 &random)
{
    Cut cut{{}, {}, 1};
    for (std::size_t k = 0; k < count; ++k) {
        cut.sets.push_back(randomSet(places, k % 2 == 0 ? 0.05 : 0.6, random));
    }
    return cut;
}

// A tour's exclusion: its edges subtracted, no set.
Cut tourExclusion(std::mt19937 &random)
{
    std::vector<std::int32_t> tour(static_cast<std::size_t>(places));
    std::iota(tour.begin(), tour.end(), 0);
    std::shuffle(tour.begin(), tour.end(), random);
    Cut exclusion{{}, {}, 1 - places};
    for (std::size_t k = 0; k < tour.size(); ++k) {
        const auto [a, b] = std::minmax(tour[k], tour[(k + 1) % tour.size()]);
        exclusion.subtracted.push_back({a, b});
    }
    return exclusion;
}

// A local cut's class term, with a set beside it.
Cut classTerm(std::mt19937 &random)
{
    ClassWeights shrunk{std::vector<std::uint8_t>(static_cast<std::size_t>(places), 0), 4, {}};
    for (std::uint8_t &c : shrunk.classOf) {
        c = static_cast<std::uint8_t>(random() % 10 == 0 ? 1 + random() % 3 : 0);
    }
    shrunk.weights = {0, 1, 2, 1, 1, 0, 3, 1, 2, 3, 0, 2, 1, 1, 2, 0};
    return {{randomSet(places, 0.1, random)}, {{3, 7}}, 5, shrunk};
}

struct Case
{
    std::string name;
    Cut cut;
};

TEST(CutRows, EachColumnHoldsTheCutsOwnCoefficient)
{
    std::mt19937 random(20261224);
    for (std::int32_t draw = 0; draw < 20; ++draw) {
        const std::vector<Edge> columns = randomColumns(random);
        const std::vector<Case> cases = {
            {"subtour", {{randomSet(places, 0.2, random)}, {}, 2}},
            {"large subtour", {{randomSet(places, 0.8, random)}, {}, 2}},
            {"comb", randomComb(random)},
            {"64 overlapping sets", randomSets(64, random)},
            {"65 overlapping sets", randomSets(65, random)},
            {"tour exclusion", tourExclusion(random)},
            {"class term", classTerm(random)},
        };
        for (const Case &c : cases) {
            std::vector<std::int32_t> expectedColumns;
            std::vector<double> expectedCoefficients;
            for (std::size_t column = 0; column < columns.size(); ++column) {
                if (const std::int32_t coefficient = c.cut.coefficient(columns[column])) {
                    expectedColumns.push_back(static_cast<std::int32_t>(column));
                    expectedCoefficients.push_back(coefficient);
                }
            }
            std::vector<std::int32_t> rowColumns{-1};
            std::vector<double> rowCoefficients{-1.0};
            const exact::RowForm form
                = exact::appendRow(c.cut, columns, places, false, rowColumns, rowCoefficients);
            ASSERT_EQ(form, exact::RowForm{}) << c.name;
            expectedColumns.insert(expectedColumns.begin(), -1);
            expectedCoefficients.insert(expectedCoefficients.begin(), -1.0);
            ASSERT_EQ(rowColumns, expectedColumns) << c.name << ", draw " << draw;
            ASSERT_EQ(rowCoefficients, expectedCoefficients) << c.name << ", draw " << draw;
            ASSERT_GT(rowColumns.size(), 1U) << c.name << ": the case reaches no column";
        }
    }
}

} // namespace
