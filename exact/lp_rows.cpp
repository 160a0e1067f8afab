// The LP's cut rows, kept in step with the LP.
#include "lp_rows.h"

#include <cmath>

namespace exact {

// Holds the cut rows of one LP as four parallel vectors, one entry per row, plus a bitmap by pool
// number that tells which cuts are rows. Cuts pass through the pool, which numbers them; add
// appends those that are not rows, and retire compacts the vectors and removes the same rows from
// the LP. Ageing reads one activity and one dual per row, so it needs a solution taken on the
// present rows. Restoring a saved basis first retires old rows, then sends the missing ones
// through add.
LpRows::LpRows(LinearProgram &lp, CutPool &pool, const EdgeIndex &edges, bool sparse)
    : lp_(lp)
    , pool_(pool)
    , edges_(edges)
    , places_(edges.places())
    , sparse_(sparse)
{}

LpRows::Added LpRows::add(std::span<const Cut> cuts, std::span<const std::int32_t> columns)
{
    Added added;
    std::vector<LinearProgram::NewCut> rows;
    // Each cut's row reads every column's ends: looked up once for all of them.
    std::vector<Edge> ends;
    for (const Cut &cut : cuts) {
        const CutPool::Insertion insertion = pool_.insert(cut);
        // If the pool gives two cuts of one call the same number, the second stops here, since
        // mark has already set it in this loop.
        if (contains(insertion.id)) {
            continue;
        }
        added.newCuts += insertion.added ? 1 : 0;
        // Filled at the first cut that needs a row, so a call whose cuts are all rows looks up
        // nothing.
        if (ends.empty()) {
            ends.reserve(columns.size());
            for (const std::int32_t id : columns) {
                ends.push_back(edges_.edge(id));
            }
        }
        LinearProgram::NewCut row;
        const RowForm form = appendRow(cut, ends, places_, sparse_, row.columns, row.coefficients);
        // The written form leaves out a constant, so both bounds shift by it: a right-hand side of
        // 10 with offset 4 becomes 6.
        row.rhs = static_cast<double>(cut.rhs - form.offset);
        row.most = largestActivity(cut) - form.offset;
        rows.push_back(std::move(row));
        cuts_.push_back(cut);
        forms_.push_back(form);
        poolIds_.push_back(insertion.id);
        ages_.push_back(0);
        mark(insertion.id, true);
    }
    lp_.addCuts(rows);
    added.rows = static_cast<std::int32_t>(rows.size());
    return added;
}

void LpRows::age()
{
    const std::span<const double> activity = lp_.cutActivities();
    const std::span<const double> duals = lp_.cutDuals();
    for (std::size_t k = 0; k < cuts_.size(); ++k) {
        // With a right-hand side of 10 and offset 4, an activity of 8 and a zero dual age the row;
        // an activity of 6 resets it.
        const bool idle = activity[k] > cuts_[k].rhs - forms_[k].offset + lpTolerance
                          && std::fabs(duals[k]) < lpTolerance;
        ages_[k] = idle ? ages_[k] + 1 : 0;
    }
}

void LpRows::retireIdle(std::int32_t solves)
{
    retire(solves, {});
}

void LpRows::restoreRows(const LinearProgram::SavedBasis &saved,
                         std::span<const std::int32_t> savedCuts, std::int32_t solves,
                         std::span<const std::int32_t> columns, Returning returning)
{
    std::vector<bool> tight(static_cast<std::size_t>(pool_.size()), false);
    for (std::size_t k = 0; k < savedCuts.size(); ++k) {
        tight[static_cast<std::size_t>(savedCuts[k])] = !saved.cutSlackBasic[k];
    }
    // Retiring comes first so that contains below sees which rows have left. Under allRows a slack
    // row retired here is appended again with age 0.
    retire(solves, tight);
    std::vector<Cut> returned;
    for (std::size_t k = 0; k < savedCuts.size(); ++k) {
        const bool back = returning == Returning::allRows || !saved.cutSlackBasic[k];
        if (back && !contains(savedCuts[k])) {
            returned.push_back(pool_.cut(savedCuts[k]));
        }
    }
    add(returned, columns);
}

void LpRows::fillColumn(LinearProgram::NewColumn &column) const
{
    const Edge edge{column.a, column.b};
    for (std::size_t k = 0; k < cuts_.size(); ++k) {
        // The stored form decides the coefficient, so a later column matches the row as it was
        // written.
        const std::int32_t coefficient = rowCoefficient(cuts_[k], forms_[k], edge);
        if (coefficient != 0) {
            column.cuts.push_back(static_cast<std::int32_t>(k));
            column.coefficients.push_back(coefficient);
        }
    }
}

std::vector<Cut> LpRows::violatedPoolCuts(std::span<const SupportEdge> support) const
{
    std::vector<Cut> cuts;
    // No cut is a row twice, so equal sizes mean that every pool cut is a row and the scan can be
    // skipped.
    if (pool_.size() > size()) {
        for (const std::int32_t id : pool_.violatedOutside(places_, support, inLp_)) {
            cuts.push_back(pool_.cut(id));
        }
    }
    return cuts;
}

// Compacts in place, with `left` the next slot to fill. If row 1 of four leaves, rows 2 and 3 move
// to 1 and 2, and `retired` holds 1, the row's index before the removal. A pool number past the
// end of `kept` counts as unmarked.
void LpRows::retire(std::int32_t solves, const std::vector<bool> &kept)
{
    std::vector<std::int32_t> retired;
    std::size_t left = 0;
    for (std::size_t k = 0; k < cuts_.size(); ++k) {
        const auto id = static_cast<std::size_t>(poolIds_[k]);
        if (ages_[k] >= solves && !(id < kept.size() && kept[id])) {
            retired.push_back(static_cast<std::int32_t>(k));
            mark(poolIds_[k], false);
            continue;
        }
        if (left != k) {
            cuts_[left] = std::move(cuts_[k]);
            forms_[left] = forms_[k];
            poolIds_[left] = poolIds_[k];
            ages_[left] = ages_[k];
        }
        ++left;
    }
    cuts_.resize(left);
    forms_.resize(left);
    poolIds_.resize(left);
    ages_.resize(left);
    lp_.removeCuts(retired);
}

std::vector<std::int32_t> LpRows::savedRowOf(std::span<const std::int32_t> saved) const
{
    // Inverts `saved`: with saved cuts 7, 3 and present rows 3, 9 the result is 1, -1.
    std::vector<std::int32_t> rowOf(static_cast<std::size_t>(pool_.size()), -1);
    for (std::size_t k = 0; k < saved.size(); ++k) {
        rowOf[static_cast<std::size_t>(saved[k])] = static_cast<std::int32_t>(k);
    }
    std::vector<std::int32_t> rows;
    for (const std::int32_t id : poolIds_) {
        rows.push_back(rowOf[static_cast<std::size_t>(id)]);
    }
    return rows;
}

// x(δ(S)) <= the degrees of S's places, 2 |S|, at any point of the LP; subtracted edges only
// lower it; a class term is at most its largest weight times x(E) = n.
double LpRows::largestActivity(const Cut &cut) const
{
    // Ten places, a largest weight of 1 and sets of 3 and 4 places give 10 + 6 + 8 = 24.
    double most = static_cast<double>(places_) * cut.shrunk.largestWeight();
    for (const PlaceSet &set : cut.sets) {
        most += 2.0 * static_cast<double>(set.count());
    }
    return most;
}

void LpRows::mark(std::int32_t id, bool in)
{
    const auto at = static_cast<std::size_t>(id);
    if (at >= inLp_.size()) {
        inLp_.resize(at + 1, false);
    }
    inLp_[at] = in;
}

} // namespace exact
