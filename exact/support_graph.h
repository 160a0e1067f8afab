#pragma once

// The LP's support as lists of neighbours, for the sums of x over a set's boundary that the
// separations and the pool's scan take again and again.

#include "cut.h"

#include <cstdint>
#include <span>
#include <vector>

namespace exact {

// The lists one after the other in one array, each in the support's order, with each place's
// degree in the solution.
class SupportGraph
{
public:
    struct Neighbour
    {
        std::int32_t place = 0;
        double x = 0.0;
    };

    SupportGraph(std::int32_t places, std::span<const SupportEdge> support);

    std::int32_t places() const { return static_cast<std::int32_t>(degree_.size()); }
    std::span<const Neighbour> at(std::int32_t place) const
    {
        return std::span(at_).subspan(first_[index(place)],
                                      first_[index(place) + 1] - first_[index(place)]);
    }
    double degree(std::int32_t place) const { return degree_[index(place)]; }

    // x(δ(S)), from the edges at the places of S.
    double boundary(const PlaceSet &set) const;
    // x(δ(S)) with S's places listed, from the edges at the places of S or of its complement,
    // whichever are fewer.
    double boundary(const PlaceSet &set, std::span<const std::int32_t> members) const;
    // The edge's x, 0 off the support.
    double value(Edge edge) const;

private:
    static std::size_t index(std::int32_t place) { return static_cast<std::size_t>(place); }
    void addLeaving(double &sum, std::int32_t place, const PlaceSet &set, bool inside) const;

    std::vector<std::size_t> first_; // where each place's list starts, and the end
    std::vector<Neighbour> at_;
    std::vector<double> degree_;
};

} // namespace exact
