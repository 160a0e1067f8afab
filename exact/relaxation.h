#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class ClpSimplex;
class CoinMessageHandler;

namespace exact {

// The LP that Clp solves: one column an edge, 0 <= x <= 1, one equation x(δ(v)) = 2 a place,
// and rows of cuts, >= their right-hand side. Rows and columns are only ever appended, so that a
// basis kept for later stays a basis: new columns join it at their lower bound, new rows with
// their slack basic. Clp prints nothing.
class Relaxation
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

    // A cut's row: its right-hand side and its entries in the columns.
    struct NewCut
    {
        double rhs = 0.0;
        std::vector<std::int32_t> columns;
        std::vector<double> coefficients;
    };

    explicit Relaxation(std::int32_t places);
    ~Relaxation();
    Relaxation(const Relaxation &) = delete;
    Relaxation &operator=(const Relaxation &) = delete;

    std::int32_t columns() const;
    std::int32_t cuts() const;

    // Each batch goes to Clp at once, which then grows its arrays once.
    void addColumns(std::span<const NewColumn> columns);
    void addCuts(std::span<const NewCut> cuts);
    void setBounds(std::int32_t column, double lower, double upper);

    // Dual simplex from the basis in place.
    Outcome solve();

    std::span<const double> x() const;
    std::span<const double> degreeDuals() const;
    std::span<const double> cutDuals() const;
    // The dual ray that proves the last solve infeasible, degree rows then cut rows, in Clp's
    // own sign convention; empty if Clp kept none.
    std::vector<double> infeasibilityRay() const;

    using Basis = std::vector<unsigned char>;
    struct SavedBasis
    {
        Basis status;
        std::int32_t columns = 0;
        std::int32_t rows = 0;
    };
    SavedBasis basis() const;
    void setBasis(const SavedBasis &saved);

private:
    std::int32_t places_;
    std::unique_ptr<CoinMessageHandler> silence_;
    std::unique_ptr<ClpSimplex> model_;
    bool basisReplaced_ = true;
};

} // namespace exact
