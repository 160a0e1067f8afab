// The LP relaxation on Clp, behind the linear program's interface.

#include "relaxation.h"

#include <ClpEventHandler.hpp>
#include <ClpSimplex.hpp>
#include <CoinMessageHandler.hpp>

#include <algorithm>

namespace exact {
namespace {

// ClpSimplex::dual's start and finish options.
constexpr int keepWorkAreas = 1;
constexpr int reuseFactorization = 2;
constexpr int skipSetUp = 4;
// ClpModel's special options: no check of the matrix's elements at each solve's set-up, and a
// solve of fewer than 20 pivots ends without factorizing again.
constexpr unsigned int noMatrixChecks = 128;
constexpr unsigned int noRefactorizationAfterFewPivots = 2048;

// Clp's log level 0 still lets some messages through; this handler drops every one.
class SilentHandler : public CoinMessageHandler
{
public:
    SilentHandler() { setLogLevel(0); }
    int print() override { return 0; }
    CoinMessageHandler *clone() const override { return new SilentHandler(*this); }
};

// Stops a solve between two pivots once asked to, so that a stop request is answered within
// even a long solve; the solve then ends with status 5, which counts as a failure.
class InterruptionHandler : public ClpEventHandler
{
public:
    explicit InterruptionHandler(const std::function<bool()> &interrupted)
        : interrupted_(interrupted)
    {}
    int event(Event whichEvent) override
    {
        return whichEvent == endOfIteration && interrupted_() ? 0 : -1;
    }
    ClpEventHandler *clone() const override { return new InterruptionHandler(*this); }

private:
    const std::function<bool()> &interrupted_;
};

// The rows that the probes keep: the degree rows and the cut rows held tight, those whose slack is
// not basic.
std::vector<int> tightRows(const ClpSimplex &model, std::int32_t places)
{
    std::vector<int> rows;
    for (int row = 0; row < model.numberRows(); ++row) {
        if (row < places || model.getRowStatus(row) != ClpSimplex::basic) {
            rows.push_back(row);
        }
    }
    return rows;
}

// The columns that the probes keep: all but those fixed outside the basis.
std::vector<int> freeColumns(const ClpSimplex &model)
{
    std::vector<int> columns;
    for (int column = 0; column < model.numberColumns(); ++column) {
        if (model.getColumnStatus(column) == ClpSimplex::basic
            || model.columnLower()[column] < model.columnUpper()[column]) {
            columns.push_back(column);
        }
    }
    return columns;
}

// Clp's strong branching factorizes once for all the probes and puts the basis, solution and
// bounds back itself; a dual solve from a copied-in basis would factorize anew each time. It is
// told to finish each probe: otherwise it gives up after the first few pivots. It takes the bound
// to try for each side and returns the rises in their place.
std::vector<LinearProgram::Rise> strongBranching(ClpSimplex &model, std::vector<int> variables,
                                                 int startFinishOptions)
{
    const auto count = variables.size();
    std::vector<double> downRise(count, 0.0);
    std::vector<double> upRise(count, 1.0);
    std::vector<int> status(2 * count);
    std::vector<int> pivots(2 * count);
    model.strongBranching(static_cast<int>(count), variables.data(), upRise.data(), downRise.data(),
                          nullptr, status.data(), pivots.data(), false, true, startFinishOptions);
    std::vector<LinearProgram::Rise> rises;
    for (std::size_t k = 0; k < count; ++k) {
        rises.push_back({downRise[k], upRise[k]});
    }
    return rises;
}

} // namespace

Relaxation::Relaxation(std::int32_t places, const std::function<bool()> &interrupted)
    : places_(places)
    , silence_(std::make_unique<SilentHandler>())
    , interruption_(std::make_unique<InterruptionHandler>(interrupted))
    , model_(std::make_unique<ClpSimplex>())
{
    model_->passInMessageHandler(silence_.get());
    model_->passInEventHandler(interruption_.get());
    model_->setLogLevel(0);
    // The matrix holds small whole numbers: scaling it would only cost each set-up (a tenth of
    // the time at 100 points).
    model_->scaling(0);
    // Most solves of the tree take a few pivots after a cut round or a fix: the factorization
    // that checks their end would cost more than they do (at 100 points, a tenth of the time).
    // Nothing proven rests on Clp's accuracy: the bounds are worked out anew from the duals.
    // The matrix's elements are small whole numbers, none 0, each row at most once a column: the
    // check that Clp makes of them at each set-up finds nothing (at 100 points, 2.5 % of the
    // instructions).
    model_->setSpecialOptions(model_->specialOptions() | noMatrixChecks
                              | noRefactorizationAfterFewPivots);
    // Clp's own dual pricing (steepest edge, its weights started afresh at each set-up) and its
    // factorization stay: Dantzig's pivots cost less, but more of them and larger trees made
    // trials 1-1000 of 100 points 10 % slower; the other options tried are in
    // docs/exact-tuning.md.
    model_->resize(places, 0);
    for (std::int32_t row = 0; row < places; ++row) {
        model_->setRowBounds(row, 2.0, 2.0);
    }
}

Relaxation::~Relaxation() = default;

std::unique_ptr<LinearProgram> clpProgram(std::int32_t places,
                                          const std::function<bool()> &interrupted)
{
    return std::make_unique<Relaxation>(places, interrupted);
}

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
    std::vector<double> upper;
    for (const NewCut &cut : cuts) {
        upper.push_back(cut.most);
        columns.insert(columns.end(), cut.columns.begin(), cut.columns.end());
        values.insert(values.end(), cut.coefficients.begin(), cut.coefficients.end());
        starts.push_back(static_cast<CoinBigIndex>(columns.size()));
        lower.push_back(cut.rhs);
    }
    model_->addRows(static_cast<int>(cuts.size()), lower.data(), upper.data(), starts.data(),
                    columns.data(), values.data());
}

void Relaxation::removeCuts(std::span<const std::int32_t> cuts)
{
    if (cuts.empty()) {
        return;
    }
    std::vector<int> rows;
    for (const std::int32_t cut : cuts) {
        rows.push_back(places_ + cut);
    }
    model_->deleteRows(static_cast<int>(rows.size()), rows.data());
    basisReplaced_ = true;
}

void Relaxation::setBounds(std::int32_t column, double lower, double upper)
{
    model_->setColumnBounds(column, lower, upper);
}

Relaxation::Outcome Relaxation::solve()
{
    // Clp keeps its work areas and factorization from one solve to the next, and starts from the
    // old factorization unless the basis was replaced since. Solving on a copy without the slack
    // cut rows, as the probes do, sets each solve up afresh and did not pay (200 points, trials
    // 1-20: 6.8 s against 5.5 s).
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
    // Infeasibility found on the way (by the primal side, or before the dual simplex's own
    // pivots) leaves no ray to prove it: a dual simplex from the slack basis finds one.
    if (model_->status() == 1 && infeasibilityRay().empty()) {
        model_->allSlackBasis(true);
        model_->dual(0, keepWorkAreas);
        basisReplaced_ = true;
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

Relaxation::Outcome Relaxation::solveAfresh()
{
    model_->allSlackBasis(true);
    basisReplaced_ = true;
    return solve();
}

std::vector<Relaxation::Rise> Relaxation::probe(std::span<const std::int32_t> columns,
                                                const ProbeSettings &settings)
{
    return settings.tightRowsOnly ? probeTight(columns, settings.pivots)
                                  : probeWhole(columns, settings.pivots);
}

std::vector<Relaxation::Rise> Relaxation::probeWhole(std::span<const std::int32_t> columns,
                                                     std::int32_t pivots)
{
    // Clp could hand its factorization on to the next solve, but its steepest-edge weights would
    // come from the last probe, and the trees grew (at 200 points, trials 7 and 17: 17 nodes to
    // 30).
    const int oldLimit = model_->maximumIterations();
    model_->setMaximumIterations(pivots);
    std::vector<Rise> rises = strongBranching(*model_, {columns.begin(), columns.end()},
                                              basisReplaced_ ? 0 : reuseFactorization);
    model_->setMaximumIterations(oldLimit);
    basisReplaced_ = true;
    return rises;
}

std::vector<Relaxation::Rise> Relaxation::probeTight(std::span<const std::int32_t> columns,
                                                     std::int32_t pivots)
{
    // A copy of the LP without the cut rows that are slack at the optimum and the columns fixed
    // outside the basis (those fixed at 1 move into the rows' bounds): the same basis and
    // optimum, with about half the rows (on pr76 140 of 395, at 100 points 160 of 330), so each
    // pivot costs less and fewer are needed. A probe then rises no more than its half would on
    // the whole LP (unless that stopped at its pivot limit), which only steers the choice. The LP
    // itself is left as it was, its factorization and steepest-edge weights kept for the next
    // solve. Clp's strong branching from a factorization of its own, as the copy needs, reports
    // some halves of a small degenerate LP as stopped after no pivot with a guessed rise, so the
    // tests hold the rises only below the halves' optima (none of the 406 halves of the tree on
    // pr76 and trials 1-12 of 100 points).
    const std::vector<int> rows = tightRows(*model_, places_);
    const std::vector<int> kept = freeColumns(*model_);
    ClpSimplex tight(model_.get(), static_cast<int>(rows.size()), rows.data(),
                     static_cast<int>(kept.size()), kept.data(), true, true, true);
    tight.scaling(0);
    tight.setSpecialOptions(model_->specialOptions());
    tight.setMaximumIterations(pivots);
    std::vector<int> keptIndex(static_cast<std::size_t>(model_->numberColumns()), -1);
    for (std::size_t k = 0; k < kept.size(); ++k) {
        keptIndex[static_cast<std::size_t>(kept[k])] = static_cast<int>(k);
    }
    std::vector<int> variables;
    for (const std::int32_t column : columns) {
        variables.push_back(keptIndex[static_cast<std::size_t>(column)]);
    }
    return strongBranching(tight, std::move(variables), 0);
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

std::span<const double> Relaxation::cutActivities() const
{
    return {model_->primalRowSolution() + places_, static_cast<std::size_t>(cuts())};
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
    std::vector<bool> cutSlackBasic;
    for (std::int32_t row = places_; row < rows; ++row) {
        cutSlackBasic.push_back(model_->getRowStatus(row) == ClpSimplex::basic);
    }
    return {Basis(status, status + columns + rows), columns, rows, std::move(cutSlackBasic)};
}

void Relaxation::setBasis(const SavedBasis &saved, std::span<const std::int32_t> savedColumnOf,
                          std::span<const std::int32_t> savedCutOf)
{
    const std::int32_t columns = model_->numberColumns();
    const std::int32_t rows = model_->numberRows();
    Basis status(static_cast<std::size_t>(columns + rows));
    for (std::int32_t c = 0; c < columns; ++c) {
        const std::int32_t was = savedColumnOf.empty() ? (c < saved.columns ? c : -1)
                                                       : savedColumnOf[static_cast<std::size_t>(c)];
        status[static_cast<std::size_t>(c)]
            = was >= 0 ? saved.status[static_cast<std::size_t>(was)]
                       : static_cast<unsigned char>(ClpSimplex::atLowerBound);
    }
    const auto savedRow = [&](std::int32_t row) {
        return saved.status[static_cast<std::size_t>(saved.columns + row)];
    };
    for (std::int32_t r = 0; r < places_; ++r) {
        status[static_cast<std::size_t>(columns + r)] = savedRow(r);
    }
    for (std::int32_t k = 0; k < rows - places_; ++k) {
        const std::int32_t was = savedCutOf[static_cast<std::size_t>(k)];
        status[static_cast<std::size_t>(columns + places_ + k)]
            = was >= 0 ? savedRow(places_ + was) : static_cast<unsigned char>(ClpSimplex::basic);
    }
    model_->copyinStatus(status.data());
    basisReplaced_ = true;
}

} // namespace exact
