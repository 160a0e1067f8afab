#include "relaxation.h"

#include <ClpSimplex.hpp>
#include <CoinMessageHandler.hpp>

#include <algorithm>

namespace exact {
namespace {

// ClpSimplex::dual's start and finish options.
constexpr int keepWorkAreas = 1;
constexpr int reuseFactorization = 2;
constexpr int skipSetUp = 4;

// Clp's log level 0 still lets some messages through; this handler drops every one.
class SilentHandler : public CoinMessageHandler
{
public:
    SilentHandler() { setLogLevel(0); }
    int print() override { return 0; }
    CoinMessageHandler *clone() const override { return new SilentHandler(*this); }
};

} // namespace

Relaxation::Relaxation(std::int32_t places)
    : places_(places)
    , silence_(std::make_unique<SilentHandler>())
    , model_(std::make_unique<ClpSimplex>())
{
    model_->passInMessageHandler(silence_.get());
    model_->setLogLevel(0);
    model_->resize(places, 0);
    for (std::int32_t row = 0; row < places; ++row) {
        model_->setRowBounds(row, 2.0, 2.0);
    }
}

Relaxation::~Relaxation() = default;

std::int32_t Relaxation::columns() const
{
    return model_->numberColumns();
}
std::int32_t Relaxation::cuts() const
{
    return model_->numberRows() - places_;
}

void Relaxation::addColumn(double cost, std::int32_t a, std::int32_t b, const CutEntries &entries)
{
    std::vector<int> rows{a, b};
    std::vector<double> values{1.0, 1.0};
    for (std::size_t k = 0; k < entries.cuts.size(); ++k) {
        rows.push_back(places_ + entries.cuts[k]);
        values.push_back(entries.coefficients[k]);
    }
    const double lower = 0.0;
    const double upper = 1.0;
    const CoinBigIndex starts[2] = {0, static_cast<CoinBigIndex>(rows.size())};
    model_->addColumns(1, &lower, &upper, &cost, starts, rows.data(), values.data());
}

void Relaxation::addCut(double rhs, std::span<const std::int32_t> columns,
                        std::span<const double> coefficients)
{
    const double upper = COIN_DBL_MAX;
    const CoinBigIndex starts[2] = {0, static_cast<CoinBigIndex>(columns.size())};
    model_->addRows(1, &rhs, &upper, starts, columns.data(), coefficients.data());
}

void Relaxation::setBounds(std::int32_t column, double lower, double upper)
{
    model_->setColumnBounds(column, lower, upper);
}

Relaxation::Outcome Relaxation::solve()
{
    // Clp keeps its work areas and factorization from one solve to the next, and starts from the
    // old factorization unless the basis was replaced since.
    model_->dual(0,
                 basisReplaced_ ? keepWorkAreas : keepWorkAreas | reuseFactorization | skipSetUp);
    basisReplaced_ = false;
    if (model_->status() == 0) {
        return Outcome::optimal;
    }
    // A dual simplex that stalls or gives up may still get there from the primal side.
    if (model_->status() != 1) {
        model_->primal();
    }
    switch (model_->status()) {
    case 0:
        return Outcome::optimal;
    case 1:
        return Outcome::infeasible;
    default:
        return Outcome::failed;
    }
}

std::span<const double> Relaxation::x() const
{
    return {model_->primalColumnSolution(), static_cast<std::size_t>(model_->numberColumns())};
}

std::span<const double> Relaxation::degreeDuals() const
{
    return {model_->dualRowSolution(), static_cast<std::size_t>(places_)};
}

std::span<const double> Relaxation::cutDuals() const
{
    return {model_->dualRowSolution() + places_, static_cast<std::size_t>(cuts())};
}

std::vector<double> Relaxation::infeasibilityRay() const
{
    const std::unique_ptr<double[]> ray(model_->infeasibilityRay());
    if (!ray) {
        return {};
    }
    return {ray.get(), ray.get() + model_->numberRows()};
}

Relaxation::SavedBasis Relaxation::basis() const
{
    const std::int32_t columns = model_->numberColumns();
    const std::int32_t rows = model_->numberRows();
    const unsigned char *status = model_->statusArray();
    return {Basis(status, status + columns + rows), columns, rows};
}

void Relaxation::setBasis(const SavedBasis &saved)
{
    const std::int32_t columns = model_->numberColumns();
    const std::int32_t rows = model_->numberRows();
    Basis status(static_cast<std::size_t>(columns + rows));
    for (std::int32_t c = 0; c < columns; ++c) {
        status[static_cast<std::size_t>(c)]
            = c < saved.columns ? saved.status[static_cast<std::size_t>(c)]
                                : static_cast<unsigned char>(ClpSimplex::atLowerBound);
    }
    for (std::int32_t r = 0; r < rows; ++r) {
        status[static_cast<std::size_t>(columns + r)]
            = r < saved.rows ? saved.status[static_cast<std::size_t>(saved.columns + r)]
                             : static_cast<unsigned char>(ClpSimplex::basic);
    }
    model_->copyinStatus(status.data());
    basisReplaced_ = true;
}

} // namespace exact
