// A cut's row over the LP's columns, read off each column's ends.
#include "cut_rows.h"

#include <bit>

namespace exact {
namespace {

// With no more sets than a word has bits, a place's sets are one word, and an edge's
// coefficient is the number of sets that hold one of its ends only: the bits in which its ends'
// words differ.
constexpr std::size_t wordSets = 64;

bool inWords(const Cut &cut)
{
    return cut.subtracted.empty() && cut.shrunk.empty() && cut.sets.size() <= wordSets;
}

void appendWordRow(const Cut &cut, std::span<const Edge> columnEnds, std::int32_t places,
                   std::vector<std::int32_t> &columns, std::vector<double> &coefficients)
{
    const auto count = static_cast<std::size_t>(places);
    std::vector<std::uint64_t> setsOf(count, 0);
    for (std::size_t k = 0; k < cut.sets.size(); ++k) {
        const PlaceSet &set = cut.sets[k];
        for (std::size_t v = set._Find_first(); v < count; v = set._Find_next(v)) {
            setsOf[v] |= std::uint64_t{1} << k;
        }
    }
    for (std::size_t column = 0; column < columnEnds.size(); ++column) {
        const Edge edge = columnEnds[column];
        const std::uint64_t apart
            = setsOf[static_cast<std::size_t>(edge.a)] ^ setsOf[static_cast<std::size_t>(edge.b)];
        if (apart != 0) {
            columns.push_back(static_cast<std::int32_t>(column));
            coefficients.push_back(std::popcount(apart));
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

} // namespace

void appendRow(const Cut &cut, std::span<const Edge> columnEnds, std::int32_t places,
               std::vector<std::int32_t> &columns, std::vector<double> &coefficients)
{
    if (inWords(cut)) {
        appendWordRow(cut, columnEnds, places, columns, coefficients);
    } else {
        appendReachedRow(cut, columnEnds, columns, coefficients);
    }
}

} // namespace exact
