// The probes of Clp's LP, on the whole LP or without its slack cut rows and its fixed columns:
// each half rises no further than solving that half of the whole LP does, and the LP is left as
// it was.

#include "exact/distances.h"
#include "exact/edge_index.h"
#include "exact/linear_program.h"

#include "tour_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

using exact::Edge;
using exact::LinearProgram;

// Clp marks a half it found infeasible by a rise of 1e100.
constexpr double infeasible = 1e50;

bool crosses(Edge e, std::uint32_t set)
{
    return ((set >> e.a) & 1U) != ((set >> e.b) & 1U);
}

// Two squares far apart, every edge a column. The cut around the first square is tight at the
// optimum; the cut around each pair of places is implied by the degrees (x(δ({a, b})) =
// 4 - 2 x_ab), so that it is slack, or tight without a multiplier, and no half can break it.
struct TwoSquares
{
    static constexpr std::int32_t places = 8;
    exact::Distances distances{twoSquaresFarApart()};
    exact::EdgeIndex edges{places};
    std::function<bool()> interrupted = [] { return false; }; // the LP keeps a reference
    std::unique_ptr<LinearProgram> lp = exact::clpProgram(places, interrupted);

    TwoSquares()
    {
        std::vector<LinearProgram::NewColumn> columns;
        for (std::int32_t id = 0; id < edges.count(); ++id) {
            const Edge e = edges.edge(id);
            columns.push_back({distances.cost(e.a, e.b), e.a, e.b, {}, {}});
        }
        lp->addColumns(columns);
        std::vector<LinearProgram::NewCut> cuts{boundaryCut(0b1111)};
        for (std::int32_t id = 0; id < edges.count(); ++id) {
            const Edge e = edges.edge(id);
            cuts.push_back(boundaryCut((1U << e.a) | (1U << e.b)));
        }
        lp->addCuts(cuts);
    }

    LinearProgram::NewCut boundaryCut(std::uint32_t set) const
    {
        LinearProgram::NewCut cut{2.0, 2.0 * places, {}, {}};
        for (std::int32_t id = 0; id < edges.count(); ++id) {
            if (crosses(edges.edge(id), set)) {
                cut.columns.push_back(id);
                cut.coefficients.push_back(1.0);
            }
        }
        return cut;
    }

    double objective() const
    {
        double sum = 0.0;
        for (std::int32_t id = 0; id < edges.count(); ++id) {
            const Edge e = edges.edge(id);
            sum += distances.cost(e.a, e.b) * lp->x()[static_cast<std::size_t>(id)];
        }
        return sum;
    }

    // How far solving the whole LP with the column fixed at `value` rises above `base`, the
    // column's bounds put back and the LP solved again afterwards; the huge rise if infeasible.
    double halfRise(std::int32_t column, double value, double lower, double upper, double base)
    {
        lp->setBounds(column, value, value);
        const LinearProgram::Outcome outcome = lp->solveAfresh();
        const double rise
            = outcome == LinearProgram::Outcome::infeasible ? 1e100 : objective() - base;
        EXPECT_NE(outcome, LinearProgram::Outcome::failed);
        lp->setBounds(column, lower, upper);
        EXPECT_EQ(lp->solveAfresh(), LinearProgram::Outcome::optimal);
        return rise;
    }
};

// A probe's rise is the objective of a dual feasible basis of a relaxation of the half: no
// more than the half's own optimum, and not negative.
void expectBelow(double probed, double solved)
{
    EXPECT_GE(probed, 0.0);
    if (solved < infeasible) {
        EXPECT_LE(probed, solved + 1e-6);
    }
}

// Probes on the whole LP and on its tight rows alone.
class Probe : public testing::TestWithParam<bool>
{
protected:
    LinearProgram::ProbeSettings settings(std::int32_t pivots) const
    {
        return {pivots, GetParam()};
    }
};

// With an edge of the optimum fixed at 1 and one outside it fixed at 0, every other column's
// probe rises no further than solving its half of the whole LP does; and some rise far, for the
// cut around the square stays in the probes' LP.
TEST_P(Probe, RisesNoFurtherThanSolvingEachHalfOfTheWholeLp)
{
    TwoSquares squares;
    ASSERT_EQ(squares.lp->solve(), LinearProgram::Outcome::optimal);
    const std::int32_t diagonal = squares.edges.id(0, 3);
    std::int32_t onTour = -1;
    for (std::int32_t id = 0; id < squares.edges.count() && onTour < 0; ++id) {
        onTour = squares.lp->x()[static_cast<std::size_t>(id)] > 0.5 ? id : -1;
    }
    ASSERT_GE(onTour, 0);
    squares.lp->setBounds(onTour, 1.0, 1.0);
    squares.lp->setBounds(diagonal, 0.0, 0.0);
    // From the slack basis, so that the fixed columns stay outside the basis.
    ASSERT_EQ(squares.lp->solveAfresh(), LinearProgram::Outcome::optimal);
    const double base = squares.objective();
    EXPECT_GT(base, 1000.0); // the cut holds: the tour crosses between the squares
    std::vector<std::int32_t> probed;
    for (std::int32_t id = 0; id < squares.edges.count(); ++id) {
        if (id != onTour && id != diagonal) {
            probed.push_back(id);
        }
    }
    const std::vector<LinearProgram::Rise> rises = squares.lp->probe(probed, settings(1000));
    ASSERT_EQ(rises.size(), probed.size());
    EXPECT_EQ(squares.objective(), base);
    bool someRise = false;
    for (std::size_t k = 0; k < probed.size(); ++k) {
        SCOPED_TRACE(probed[k]);
        expectBelow(rises[k].down, squares.halfRise(probed[k], 0.0, 0.0, 1.0, base));
        expectBelow(rises[k].up, squares.halfRise(probed[k], 1.0, 0.0, 1.0, base));
        someRise = someRise || (rises[k].down > 10.0 && rises[k].down < infeasible);
    }
    EXPECT_TRUE(someRise);
}

// The probes leave the LP's solution, bounds and basis as they were: solved again, it is the
// same optimum.
TEST_P(Probe, LeavesTheLpAsItWas)
{
    TwoSquares squares;
    ASSERT_EQ(squares.lp->solve(), LinearProgram::Outcome::optimal);
    const std::vector<double> before(squares.lp->x().begin(), squares.lp->x().end());
    std::vector<std::int32_t> all(static_cast<std::size_t>(squares.edges.count()));
    for (std::int32_t id = 0; id < squares.edges.count(); ++id) {
        all[static_cast<std::size_t>(id)] = id;
    }
    squares.lp->probe(all, settings(5));
    const std::vector<double> probed(squares.lp->x().begin(), squares.lp->x().end());
    EXPECT_EQ(probed, before);
    ASSERT_EQ(squares.lp->solve(), LinearProgram::Outcome::optimal);
    const std::vector<double> after(squares.lp->x().begin(), squares.lp->x().end());
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(WholeAndTight, Probe, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) {
                             return info.param ? "TightRowsOnly" : "WholeLp";
                         });

} // namespace
