#pragma once

// A cut's row of the LP: its coefficients over the LP's columns.

#include "cut.h"

#include <cstdint>
#include <span>
#include <vector>

namespace exact {

// Appends to `columns` the numbers of the LP's columns (in order) whose edge has a coefficient
// in the cut, and to `coefficients` those coefficients, each what `Cut::coefficient` gives the
// column's edge; `columnEnds` are the columns' edges, between places below `places`.
void appendRow(const Cut &cut, std::span<const Edge> columnEnds, std::int32_t places,
               std::vector<std::int32_t> &columns, std::vector<double> &coefficients);

} // namespace exact
