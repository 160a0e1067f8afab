// A cut's row over the LP's columns holds each column's coefficient as the cut itself gives it,
// for every kind of cut the tree adds, in the columns' order; with its sets written within, it is
// the cut less degree rows on every tour, and the LP's multipliers of such a row, handed back to
// the degree rows, give the bound and the proof of infeasibility that the boundary form gives.

#include "exact/cut_rows.h"
#include "exact/lagrangian_bound.h"
#include "exact/linear_program.h"

#include "tour_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

using exact::ClassWeights;
using exact::Cut;
using exact::Edge;
using exact::PlaceSet;
using exact::RowForm;

constexpr std::int32_t places = 90;

bool onTour(const Tour &tour, Edge edge)
{
    for (std::size_t k = 0; k < tour.size(); ++k) {
        const Edge e = edgeOf(tour[k], tour[(k + 1) % tour.size()]);
        if (e.a == edge.a && e.b == edge.b) {
            return true;
        }
    }
    return false;
}

// Some of the edges between the places and every edge of `tour`, in a shuffled order, as the LP's
// columns come.
std::vector<Edge> randomColumns(std::mt19937 &random, const Tour &tour = {})
{
    std::vector<Edge> columns;
    for (std::int32_t a = 0; a < places; ++a) {
        for (std::int32_t b = a + 1; b < places; ++b) {
            if (random() % 3 == 0 || onTour(tour, {a, b})) {
                columns.push_back({a, b});
            }
        }
    }
    std::shuffle(columns.begin(), columns.end(), random);
    return columns;
}

// A comb: a handle of 20 places, and 5 disjoint teeth of two places each with one end in it; each
// set has far fewer columns within it than across.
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

struct FormCase
{
    std::string name;
    Cut cut;
    bool someWithin; // whether a set is written within, or none is
};

TEST(RowForm, ASparseRowIsItsCutLessTheDegreeRowsOfItsSetsWrittenWithinOnEveryTour)
{
    std::mt19937 random(20261224);
    for (std::int32_t draw = 0; draw < 20; ++draw) {
        const Tour tour = randomTour(places, random);
        const std::vector<Edge> columns = randomColumns(random, tour);
        const std::vector<FormCase> cases = {
            {"small subtour", {{randomSet(places, 0.2, random)}, {}, 2}, true},
            {"large subtour", {{randomSet(places, 0.8, random)}, {}, 2}, false},
            {"comb", randomComb(random), true},
            {"64 overlapping sets", randomSets(64, random), true},
            {"with a subtracted edge", {{randomSet(places, 0.2, random)}, {{3, 7}}, 1}, false},
        };
        for (const FormCase &c : cases) {
            std::vector<std::int32_t> rowColumns;
            std::vector<double> coefficients;
            const RowForm form
                = exact::appendRow(c.cut, columns, places, true, rowColumns, coefficients);
            EXPECT_EQ(form.within != 0, c.someWithin) << c.name;
            std::vector<double> row(columns.size(), 0.0);
            for (std::size_t k = 0; k < rowColumns.size(); ++k) {
                row[static_cast<std::size_t>(rowColumns[k])] = coefficients[k];
            }
            double activity = 0.0;
            for (std::size_t column = 0; column < columns.size(); ++column) {
                ASSERT_EQ(row[column], exact::rowCoefficient(c.cut, form, columns[column]))
                    << c.name << ", draw " << draw;
                activity += onTour(tour, columns[column]) ? row[column] : 0.0;
            }
            ASSERT_EQ(activity + form.offset, activityOnTour(c.cut, tour))
                << c.name << ", draw " << draw;
        }
    }
}

// Eight places in two squares far apart, every edge a column, and the subtour cut of one square:
// it has 6 columns within and 16 across, so the sparse row writes it within.
struct TwoSquares
{
    exact::Distances distances{twoSquaresFarApart()};
    exact::EdgeIndex edges{8};
    std::vector<Cut> cuts{Cut{{PlaceSet{0b1111}}, {}, 2}};
    std::vector<std::int32_t> columnOf;
    std::vector<exact::EdgeFix> fixes;
    std::function<bool()> interrupted = [] { return false; }; // the LP keeps a reference

    TwoSquares()
    {
        columnOf.resize(static_cast<std::size_t>(edges.count()));
        std::iota(columnOf.begin(), columnOf.end(), 0);
        fixes.assign(static_cast<std::size_t>(edges.count()), exact::EdgeFix::free);
    }

    // The LP with the cut's row in the form `appendRow` gives with `sparse`, and that form.
    std::unique_ptr<exact::LinearProgram> program(bool sparse, RowForm &form) const
    {
        std::unique_ptr<exact::LinearProgram> lp = exact::clpProgram(8, interrupted);
        std::vector<exact::LinearProgram::NewColumn> columns;
        std::vector<Edge> ends;
        for (std::int32_t id = 0; id < edges.count(); ++id) {
            const Edge e = edges.edge(id);
            columns.push_back({distances.cost(e.a, e.b), e.a, e.b, {}, {}});
            ends.push_back(e);
        }
        lp->addColumns(columns);
        exact::LinearProgram::NewCut row;
        form = exact::appendRow(cuts[0], ends, 8, sparse, row.columns, row.coefficients);
        row.rhs = cuts[0].rhs - form.offset;
        row.most = 8.0 - form.offset;
        lp->addCuts(std::span(&row, 1));
        return lp;
    }

    exact::LagrangianBound bound(const exact::Distances *costs, std::span<const double> degree,
                                 std::span<const double> rows, const RowForm &form) const
    {
        std::vector<double> multipliers(degree.begin(), degree.end());
        exact::toBoundaryForm(multipliers, rows, cuts, std::span(&form, 1));
        return exact::lagrangianBound(edges, costs, cuts, {multipliers, rows}, fixes, columnOf);
    }
};

TEST(RowForm, TheDualsOfEitherFormGiveTheLpsOptimumAsTheBound)
{
    const TwoSquares squares;
    for (const bool sparse : {false, true}) {
        SCOPED_TRACE(sparse ? "sparse" : "boundary");
        RowForm form;
        const std::unique_ptr<exact::LinearProgram> lp = squares.program(sparse, form);
        EXPECT_EQ(form.within != 0, sparse);
        ASSERT_EQ(lp->solve(), exact::LinearProgram::Outcome::optimal);
        double objective = 0.0;
        for (std::int32_t id = 0; id < squares.edges.count(); ++id) {
            const Edge e = squares.edges.edge(id);
            objective += squares.distances.cost(e.a, e.b) * lp->x()[static_cast<std::size_t>(id)];
        }
        EXPECT_GT(objective, 1000.0); // the cut holds: the path crosses between the squares
        EXPECT_GT(lp->cutDuals()[0], 1.0);
        const exact::LagrangianBound bound
            = squares.bound(&squares.distances, lp->degreeDuals(), lp->cutDuals(), form);
        EXPECT_NEAR(static_cast<double>(bound.value), objective, 1e-6);
    }
}

// With every edge between the squares fixed to 0, the cut leaves no solution: the dual ray of
// either form, in one of its signs, proves it for all edges.
TEST(RowForm, TheRayOfEitherFormProvesTheLpInfeasible)
{
    TwoSquares squares;
    for (std::int32_t id = 0; id < squares.edges.count(); ++id) {
        if (exact::leaves(squares.cuts[0].sets[0], squares.edges.edge(id))) {
            squares.fixes[static_cast<std::size_t>(id)] = exact::EdgeFix::zero;
        }
    }
    for (const bool sparse : {false, true}) {
        SCOPED_TRACE(sparse ? "sparse" : "boundary");
        RowForm form;
        const std::unique_ptr<exact::LinearProgram> lp = squares.program(sparse, form);
        for (std::int32_t id = 0; id < squares.edges.count(); ++id) {
            if (squares.fixes[static_cast<std::size_t>(id)] == exact::EdgeFix::zero) {
                lp->setBounds(id, 0.0, 0.0);
            }
        }
        ASSERT_EQ(lp->solve(), exact::LinearProgram::Outcome::infeasible);
        const std::vector<double> ray = lp->infeasibilityRay();
        ASSERT_EQ(ray.size(), 9U);
        long double proof = -1.0L;
        for (const double sign : {-1.0, 1.0}) {
            std::vector<double> y(ray.size());
            std::transform(ray.begin(), ray.end(), y.begin(), [&](double v) { return sign * v; });
            const std::span<const double> all(y);
            proof
                = std::max(proof, squares.bound(nullptr, all.first(8), all.subspan(8), form).value);
        }
        EXPECT_GT(proof, 0.0L);
    }
}

} // namespace
