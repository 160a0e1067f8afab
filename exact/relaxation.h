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

    // A column's entries in the cut rows: cut numbers from 0 and coefficients.
    struct CutEntries
    {
        std::vector<std::int32_t> cuts;
        std::vector<double> coefficients;
    };

    explicit Relaxation(std::int32_t places);
    ~Relaxation();
    Relaxation(const Relaxation &) = delete;
    Relaxation &operator=(const Relaxation &) = delete;

    std::int32_t columns() const;
    std::int32_t cuts() const;

    void addColumn(double cost, std::int32_t a, std::int32_t b, const CutEntries &entries);
    // `columns` and `coefficients` of the new cut row.
    void addCut(double rhs, std::span<const std::int32_t> columns,
                std::span<const double> coefficients);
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
