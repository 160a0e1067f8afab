// The LP that the branch and cut works on, as an interface: Clp is behind it (Relaxation), and a
// test can put another behind it that fails on purpose.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace exact {

// One column an edge, 0 <= x <= 1, one equation x(δ(v)) = 2 a place, and rows of cuts, >= their
// right-hand side. Columns are only ever appended, and a basis kept for later is put back with
// its rows matched to the cuts now there: new columns join it at their lower bound, new rows with
// their slack basic.
class LinearProgram
{
public:
    enum class Outcome { optimal, infeasible, failed };

    // An edge's column: its cost, its ends and its entries in the cut rows (cut numbers from 0).
    struct NewColumn
    {
        double cost = 0.0;
        std::int32_t a = 0;
        std::int32_t b = 0;
        std::vector<std::int32_t> cuts;
        std::vector<double> coefficients;
    };

    // A cut's row: its right-hand side, a bound above that no tour's left-hand side exceeds (so
    // that the row's slack is boxed, which spares the dual simplex bounds of its own and the
    // primal simplex's clean-up after them), and its entries in the columns.
    struct NewCut
    {
        double rhs = 0.0;
        double most = 0.0;
        std::vector<std::int32_t> columns;
        std::vector<double> coefficients;
    };

    // How far the objective rises with a column fixed to 0, and fixed to 1.
    struct Rise
    {
        double down = 0.0;
        double up = 0.0;
    };

    using Basis = std::vector<unsigned char>;
    struct SavedBasis
    {
        Basis status;
        std::int32_t columns = 0;
        std::int32_t rows = 0;
        // For each cut row, whether its slack was basic: a row whose slack was not must be in the
        // LP when the basis is put back, or the basis loses its shape and the dual simplex starts
        // far from the optimum.
        std::vector<bool> cutSlackBasic;
    };

    virtual ~LinearProgram() = default;

    virtual std::int32_t columns() const = 0;
    virtual std::int32_t cuts() const = 0;

    // Each batch is taken at once.
    virtual void addColumns(std::span<const NewColumn> columns) = 0;
    virtual void addCuts(std::span<const NewCut> cuts) = 0;
    // Cut numbers from 0, ascending; the cuts after them move up.
    virtual void removeCuts(std::span<const std::int32_t> cuts) = 0;
    virtual void setBounds(std::int32_t column, double lower, double upper) = 0;

    // Dual simplex from the basis in place.
    virtual Outcome solve() = 0;
    // The same from the slack basis, for when an answer from the basis in place proves nothing.
    virtual Outcome solveAfresh() = 0;

    // How the probes run: at most `pivots` dual pivots a half, on the whole LP or on its degree
    // rows and the cut rows held tight at the optimum alone (a relaxation of each half).
    struct ProbeSettings
    {
        std::int32_t pivots = 0;
        bool tightRowsOnly = false;
    };

    // For each column, how far the objective rises in at most so many dual pivots from the
    // optimal basis in place with the column fixed to 0, and fixed to 1: for choosing, not for
    // proving; a huge rise where that is infeasible. The basis and the bounds are put back.
    virtual std::vector<Rise> probe(std::span<const std::int32_t> columns,
                                    const ProbeSettings &settings)
        = 0;

    virtual std::span<const double> x() const = 0;
    virtual std::span<const double> degreeDuals() const = 0;
    virtual std::span<const double> cutDuals() const = 0;
    // The left-hand sides of the cut rows at the solution.
    virtual std::span<const double> cutActivities() const = 0;
    // The dual ray that proves the last solve infeasible, degree rows then cut rows, in Clp's
    // sign convention; empty if there is none.
    virtual std::vector<double> infeasibilityRay() const = 0;

    virtual SavedBasis basis() const = 0;
    // `savedColumnOf` gives for each column now its column in `saved`, or -1 (when empty, each
    // column of `saved` is the column of its number now), and `savedCutOf` for each cut row now
    // the cut row it was in `saved`, or -1.
    virtual void setBasis(const SavedBasis &saved, std::span<const std::int32_t> savedColumnOf,
                          std::span<const std::int32_t> savedCutOf)
        = 0;

protected:
    LinearProgram() = default;
    LinearProgram(const LinearProgram &) = default;
    LinearProgram &operator=(const LinearProgram &) = default;
};

// Makes the LP over a number of places; a solve that `interrupted` stops between two pivots
// fails.
using LinearProgramMaker = std::function<std::unique_ptr<LinearProgram>(
    std::int32_t places, const std::function<bool()> &interrupted)>;

// Clp's.
std::unique_ptr<LinearProgram> clpProgram(std::int32_t places,
                                          const std::function<bool()> &interrupted);

} // namespace exact
