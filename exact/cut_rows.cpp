// A cut's row over the LP's columns, read off each column's ends.
#include "cut_rows.h"

#include <algorithm>
#include <bit>

namespace exact {
namespace {

// With no more sets than a word has bits, a place's sets are one word: an edge's ends both lie in
// the sets of the bits their words share, one of them in those in which they differ.
constexpr std::size_t wordSets = 64;

bool inWords(const Cut &cut)
{
    return cut.subtracted.empty() && cut.shrunk.empty() && cut.sets.size() <= wordSets;
}

std::vector<std::uint64_t> setsOfPlaces(const Cut &cut, std::int32_t places)
{
    const auto count = static_cast<std::size_t>(places);
    std::vector<std::uint64_t> setsOf(count, 0);
    for (std::size_t k = 0; k < cut.sets.size(); ++k) {
        const PlaceSet &set = cut.sets[k];
        forEachPlace(set, [&](std::int32_t v) {
            setsOf[static_cast<std::size_t>(v)] |= std::uint64_t{1} << k;
        });
    }
    return setsOf;
}

// The sets with fewer columns within them than across their boundary.
RowForm sparserForm(const Cut &cut, std::span<const Edge> columnEnds,
                    std::span<const std::uint64_t> setsOf)
{
    std::vector<std::int64_t> lead(cut.sets.size(), 0); // columns within less those across
    for (const Edge edge : columnEnds) {
        const std::uint64_t a = setsOf[static_cast<std::size_t>(edge.a)];
        const std::uint64_t b = setsOf[static_cast<std::size_t>(edge.b)];
        for (std::uint64_t both = a & b; both != 0; both &= both - 1) {
            ++lead[static_cast<std::size_t>(std::countr_zero(both))];
        }
        for (std::uint64_t apart = a ^ b; apart != 0; apart &= apart - 1) {
            --lead[static_cast<std::size_t>(std::countr_zero(apart))];
        }
    }
    RowForm form;
    for (std::size_t k = 0; k < cut.sets.size(); ++k) {
        if (lead[k] < 0) {
            form.within |= std::uint64_t{1} << k;
            form.offset += 2 * static_cast<std::int32_t>(cut.sets[k].count());
        }
    }
    return form;
}

void appendWordRow(std::span<const Edge> columnEnds, std::span<const std::uint64_t> setsOf,
                   const RowForm &form, std::vector<std::int32_t> &columns,
                   std::vector<double> &coefficients)
{
    for (std::size_t column = 0; column < columnEnds.size(); ++column) {
        const Edge edge = columnEnds[column];
        const std::uint64_t a = setsOf[static_cast<std::size_t>(edge.a)];
        const std::uint64_t b = setsOf[static_cast<std::size_t>(edge.b)];
        if ((a | b) == 0) {
            continue; // most columns touch no set; popcount is a library call without -mpopcnt
        }
        const std::int32_t coefficient
            = std::popcount((a ^ b) & ~form.within) - 2 * std::popcount(a & b & form.within);
        if (coefficient != 0) {
            columns.push_back(static_cast<std::int32_t>(column));
            coefficients.push_back(coefficient);
        }
    }
}

// Any cut: most columns have no end the cut reaches, and then no coefficient.
void appendReachedRow(const Cut &cut, std::span<const Edge> columnEnds,
                      std::vector<std::int32_t> &columns, std::vector<double> &coefficients)
{
    const PlaceSet reach = cut.reach();
    for (std::size_t column = 0; column < columnEnds.size(); ++column) {
        const Edge edge = columnEnds[column];
        if (!reach[static_cast<std::size_t>(edge.a)] && !reach[static_cast<std::size_t>(edge.b)]) {
            continue;
        }
        const std::int32_t coefficient = cut.coefficient(edge);
        if (coefficient != 0) {
            columns.push_back(static_cast<std::int32_t>(column));
            coefficients.push_back(coefficient);
        }
    }
}

std::int32_t endsIn(const PlaceSet &set, Edge edge)
{
    return (set[static_cast<std::size_t>(edge.a)] ? 1 : 0)
           + (set[static_cast<std::size_t>(edge.b)] ? 1 : 0);
}

} // namespace

RowForm appendRow(const Cut &cut, std::span<const Edge> columnEnds, std::int32_t places,
                  bool sparse, std::vector<std::int32_t> &columns,
                  std::vector<double> &coefficients)
{
    if (!inWords(cut)) {
        appendReachedRow(cut, columnEnds, columns, coefficients);
        return {};
    }
    const std::vector<std::uint64_t> setsOf = setsOfPlaces(cut, places);
    const RowForm form = sparse ? sparserForm(cut, columnEnds, setsOf) : RowForm{};
    appendWordRow(columnEnds, setsOf, form, columns, coefficients);
    return form;
}

std::int32_t rowCoefficient(const Cut &cut, const RowForm &form, Edge edge)
{
    std::int32_t coefficient = cut.coefficient(edge);
    for (std::uint64_t within = form.within; within != 0; within &= within - 1) {
        coefficient -= endsIn(cut.sets[static_cast<std::size_t>(std::countr_zero(within))], edge);
    }
    return coefficient;
}

void toBoundaryForm(std::span<double> degree, std::span<const double> rows,
                    std::span<const Cut> cuts, std::span<const RowForm> forms)
{
    for (std::size_t k = 0; k < cuts.size(); ++k) {
        const double y = std::max(0.0, rows[k]);
        if (y == 0.0) {
            continue;
        }
        for (std::uint64_t within = forms[k].within; within != 0; within &= within - 1) {
            const PlaceSet &set = cuts[k].sets[static_cast<std::size_t>(std::countr_zero(within))];
            forEachPlace(set, [&](std::int32_t v) { degree[static_cast<std::size_t>(v)] -= y; });
        }
    }
}

} // namespace exact
