#pragma once

// A cut's row of the LP: its coefficients over the LP's columns.

#include "cut.h"

#include <cstdint>
#include <span>
#include <vector>

namespace exact {

// How a cut is written as a row. By the degree equations x(δ(v)) = 2, x(δ(S)) = 2|S| - 2 x(E(S)):
// a set whose places hold fewer of the LP's columns within it than across its boundary may enter
// the row as -2 x(E(S)), its 2|S| taken off the right-hand side. The row is then the cut less
// the degree rows of the set's places: the same LP with fewer nonzeros (at 1000 points, a
// comb's tooth of two places has one column within and some twenty across). The cut itself, and
// every bound worked out from it, keeps the boundary form.
struct RowForm
{
    std::uint64_t within = 0; // bit k: the cut's set k written by the edges within it
    std::int32_t offset = 0;  // 2|S| over those sets: the row's rhs is the cut's less this

    bool operator==(const RowForm &) const = default;
};

// Appends to `columns` the numbers of the LP's columns (in order) whose edge has a coefficient
// in the cut's row, and to `coefficients` those coefficients, each what `rowCoefficient` gives
// the column's edge; `columnEnds` are the columns' edges, between places below `places`. With
// `sparse`, a cut of sets alone writes each set in whichever form has fewer of these columns;
// otherwise, and for any other cut, every set by its boundary. Returns the form taken.
RowForm appendRow(const Cut &cut, std::span<const Edge> columnEnds, std::int32_t places,
                  bool sparse, std::vector<std::int32_t> &columns,
                  std::vector<double> &coefficients);

// The edge's coefficient in the cut's row of the form: the cut's, less how many of its ends each
// set written within holds.
std::int32_t rowCoefficient(const Cut &cut, const RowForm &form, Edge edge);

// The rows' multipliers (`rows`, one per cut, taken as no less than 0 as the bound takes them)
// as multipliers of the cuts in their boundary form: a row is its cut less the degree rows of
// the places of its sets written within, so its multiplier is taken off theirs in `degree`.
void toBoundaryForm(std::span<double> degree, std::span<const double> rows,
                    std::span<const Cut> cuts, std::span<const RowForm> forms);

} // namespace exact
