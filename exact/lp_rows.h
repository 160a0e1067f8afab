#pragma once

// The cut rows of one LP: each row's cut, the form it is written in, its number in the pool and
// its age, kept in step.

#include "cut.h"
#include "cut_pool.h"
#include "cut_rows.h"
#include "edge_index.h"
#include "linear_program.h"

#include <cstdint>
#include <span>
#include <vector>

namespace exact {

// The invariant: for every k, the LP's cut row k is cuts()[k] written in forms()[k] over the
// LP's columns, cuts()[k] is the pool's cut poolId(k), and the row has been idle (slack, without
// a multiplier) for the last age(k) solves; no cut is a row twice, and `contains` holds for
// exactly the pool's numbers of the rows. Rows enter and leave the LP only through this object;
// the LP's columns, bounds, bases and solves are the caller's, and a column added later takes its
// entries from `fillColumn`. The pool may be shared with other LPs (one a thread), each with rows
// of its own: which cuts are rows is kept here, not in the pool.
class LpRows
{
public:
    // Over the places of `edges`; with `sparse`, a cut of sets alone enters in whichever form has
    // fewer of the LP's columns (exact/cut_rows.h), else in the boundary form.
    LpRows(LinearProgram &lp, CutPool &pool, const EdgeIndex &edges, bool sparse);

    struct Added
    {
        std::int32_t rows = 0;    // rows the LP took
        std::int32_t newCuts = 0; // of the cuts, those the pool had not held before
    };

    // Every cut goes to the pool, and those that are not rows already become rows, appended in
    // order and aged 0, written over the LP's columns, whose edges' numbers `columns` gives in
    // order.
    Added add(std::span<const Cut> cuts, std::span<const std::int32_t> columns);

    // Ages every row by the solution in the LP: a row slack by more than the LP's tolerance and
    // without a multiplier one solve older, any other back to 0.
    void age();

    // The rows aged `solves` or more leave the LP; the others keep their order.
    void retireIdle(std::int32_t solves);

    // The pool's numbers of the rows' cuts, in the rows' order: a basis saved now is matched to
    // the rows by these.
    std::span<const std::int32_t> poolIds() const { return poolIds_; }

    // Which of a saved basis's rows come back to the LP: those it holds tight (their slack not
    // basic), or all of them (for a basis another LP saved, so that this one starts from the
    // same LP).
    enum class Returning { tightRows, allRows };

    // Before `saved`, a basis taken on rows of the cuts `savedCuts` (by their pool numbers), is
    // put back: the rows aged `solves` or more leave, but not those the basis holds tight; then
    // the `returning` rows that have left the LP since come back, over `columns` as in `add`.
    void restoreRows(const LinearProgram::SavedBasis &saved,
                     std::span<const std::int32_t> savedCuts, std::int32_t solves,
                     std::span<const std::int32_t> columns, Returning returning);

    // For each row now, its row in a basis taken on rows of the cuts `savedCuts`, or -1.
    std::vector<std::int32_t> savedRowOf(std::span<const std::int32_t> savedCuts) const;

    // The column's entries in the rows (by row, ascending), for its edge from column.a to
    // column.b.
    void fillColumn(LinearProgram::NewColumn &column) const;

    // The pool's cuts that are not rows and that the solution violates, in the pool's order.
    std::vector<Cut> violatedPoolCuts(std::span<const SupportEdge> support) const;

    std::int32_t size() const { return static_cast<std::int32_t>(cuts_.size()); }
    std::span<const Cut> cuts() const { return cuts_; }
    std::span<const RowForm> forms() const { return forms_; }
    std::int32_t poolId(std::int32_t row) const { return poolIds_[index(row)]; }
    std::int32_t age(std::int32_t row) const { return ages_[index(row)]; }
    // Whether the pool's cut `id` is a row.
    bool contains(std::int32_t id) const
    {
        return static_cast<std::size_t>(id) < inLp_.size() && inLp_[static_cast<std::size_t>(id)];
    }

private:
    static std::size_t index(std::int32_t row) { return static_cast<std::size_t>(row); }

    // The rows aged `solves` or more leave, but not those whose cut `kept` marks (by pool
    // number).
    void retire(std::int32_t solves, const std::vector<bool> &kept);
    double largestActivity(const Cut &cut) const;
    void mark(std::int32_t id, bool in);

    LinearProgram &lp_;
    CutPool &pool_;
    const EdgeIndex &edges_;
    const std::int32_t places_;
    const bool sparse_;
    // One entry per row, in the LP's order; they change together, in `add` and `retire` alone.
    std::vector<Cut> cuts_;
    std::vector<RowForm> forms_;
    std::vector<std::int32_t> poolIds_;
    std::vector<std::int32_t> ages_;
    // By pool number: whether the cut is a row (a number past the end is not).
    std::vector<bool> inLp_;
};

} // namespace exact
