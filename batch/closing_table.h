// The closing figures of a run: the lines of one point count, the table of a sweep.
#pragma once

#include "study/statistics.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace batch {

// The figures as the closing lines show them, in the user's decimal separator: "-" for what no
// trial has given yet (the extremes and the mean before the first trial, the standard error
// before the second).
struct FigureTexts
{
    std::string minV;
    std::string maxV;
    std::string meanV;
    std::string standardError;
};

FigureTexts figureTexts(const study::RunStatistics &statistics, std::string_view decimalSeparator);

// A point count's figures, a row of the table.
struct CountFigures
{
    std::int32_t points = 0;
    study::RunStatistics statistics;
};

// The figures of a sweep as one table: a header, then a row per point count with its extremes,
// its mean of v and the mean's standard error, and the trials of an uncertain path when any count
// has some. Each column is right-aligned to its widest text, counted in characters, so that a
// separator of several bytes takes one column as on a terminal.
std::string closingTable(std::span<const CountFigures> counts, std::string_view decimalSeparator);

// The columns that a UTF-8 text takes on a terminal, one a character.
std::size_t displayWidth(std::string_view text);

} // namespace batch
