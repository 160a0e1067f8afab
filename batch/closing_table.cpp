// The closing figures of a run: the lines of one point count, the table of a sweep.
#include "closing_table.h"

#include "experiment/number_display.h"

#include <algorithm>
#include <vector>

namespace batch {
namespace {

using Row = std::vector<std::string>;

Row header(bool uncertainColumn)
{
    Row row{"Puntos", "Min v", "Max v", "Media de v", "Error típico"};
    if (uncertainColumn) {
        row.emplace_back("Ensayos inciertos");
    }
    return row;
}

Row rowOf(const CountFigures &count, bool uncertainColumn, std::string_view decimalSeparator)
{
    FigureTexts texts = figureTexts(count.statistics, decimalSeparator);
    Row row{std::to_string(count.points), std::move(texts.minV), std::move(texts.maxV),
            std::move(texts.meanV), std::move(texts.standardError)};
    if (uncertainColumn) {
        row.push_back(std::to_string(count.statistics.uncertain()));
    }
    return row;
}

std::string aligned(const std::vector<Row> &rows)
{
    std::vector<std::size_t> widths(rows.front().size(), 0);
    for (const Row &row : rows) {
        for (std::size_t column = 0; column < row.size(); ++column) {
            widths[column] = std::max(widths[column], displayWidth(row[column]));
        }
    }
    std::string text;
    for (const Row &row : rows) {
        for (std::size_t column = 0; column < row.size(); ++column) {
            text.append(column == 0 ? 0 : 2, ' ');
            text.append(widths[column] - displayWidth(row[column]), ' ');
            text += row[column];
        }
        text += '\n';
    }
    return text;
}

} // namespace

FigureTexts figureTexts(const study::RunStatistics &statistics, std::string_view decimalSeparator)
{
    const auto shown = [&](bool known, long double value) {
        return known ? experiment::formatReal(value, decimalSeparator) : std::string("-");
    };
    const bool any = statistics.count() > 0;
    const auto standardError = statistics.standardError();
    return {shown(any, statistics.minV()), shown(any, statistics.maxV()),
            shown(any, statistics.meanV()),
            shown(standardError.has_value(), standardError.value_or(0))};
}

std::string closingTable(std::span<const CountFigures> counts, std::string_view decimalSeparator)
{
    if (counts.empty()) {
        return {};
    }
    const bool uncertainColumn
        = std::any_of(counts.begin(), counts.end(),
                      [](const CountFigures &count) { return count.statistics.uncertain() > 0; });
    std::vector<Row> rows{header(uncertainColumn)};
    for (const CountFigures &count : counts) {
        rows.push_back(rowOf(count, uncertainColumn, decimalSeparator));
    }
    return aligned(rows);
}

std::size_t displayWidth(std::string_view text)
{
    // Every byte but a continuation byte (10xxxxxx) starts a character.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

} // namespace batch
