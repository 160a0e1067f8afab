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

void Relaxation::addColumns(std::span<const NewColumn> columns)
{
    if (columns.empty()) {
        return;
    }
    std::vector<CoinBigIndex> starts{0};
    std::vector<int> rows;
    std::vector<double> values;
    std::vector<double> costs;
    for (const NewColumn &column : columns) {
        rows.insert(rows.end(), {column.a, column.b});
        values.insert(values.end(), {1.0, 1.0});
        for (const std::int32_t cut : column.cuts) {
            rows.push_back(places_ + cut);
        }
        values.insert(values.end(), column.coefficients.begin(), column.coefficients.end());
        starts.push_back(static_cast<CoinBigIndex>(rows.size()));
        costs.push_back(column.cost);
    }
    const std::vector<double> lower(columns.size(), 0.0);
    const std::vector<double> upper(columns.size(), 1.0);
    model_->addColumns(static_cast<int>(columns.size()), lower.data(), upper.data(), costs.data(),
                       starts.data(), rows.data(), values.data());
}

void Relaxation::addCuts(std::span<const NewCut> cuts)
{
    if (cuts.empty()) {
        return;
    }
    std::vector<CoinBigIndex> starts{0};
    std::vector<int> columns;
    std::vector<double> values;
    std::vector<double> lower;
    for (const NewCut &cut : cuts) {
        columns.insert(columns.end(), cut.columns.begin(), cut.columns.end());
        values.insert(values.end(), cut.coefficients.begin(), cut.coefficients.end());
        starts.push_back(static_cast<CoinBigIndex>(columns.size()));
        lower.push_back(cut.rhs);
    }
    const std::vector<double> upper(cuts.size(), COIN_DBL_MAX);
    model_->addRows(static_cast<int>(cuts.size()), lower.data(), upper.data(), starts.data(),
                    columns.data(), values.data());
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
