#pragma once

// Numbers for the edges between places.

#include "cut.h"

#include <cstdint>
#include <vector>

namespace exact {

// Every edge between two of `places` places, numbered from 0.
class EdgeIndex
{
public:
    explicit EdgeIndex(std::int32_t places)
        : places_(places)
        , ids_(static_cast<std::size_t>(places) * static_cast<std::size_t>(places), -1)
    {
        // Reserved once: at 1000 places its growth by doubling touched twice the memory, whose
        // first touch cost a tenth of a second on a loaded machine, between two polls for a stop.
        edges_.reserve(static_cast<std::size_t>(places) * static_cast<std::size_t>(places - 1) / 2);
        for (std::int32_t a = 0; a < places; ++a) {
            for (std::int32_t b = a + 1; b < places; ++b) {
                ids_[slot(a, b)] = ids_[slot(b, a)] = static_cast<std::int32_t>(edges_.size());
                edges_.push_back({a, b});
            }
        }
    }

    std::int32_t places() const { return places_; }
    std::int32_t count() const { return static_cast<std::int32_t>(edges_.size()); }
    Edge edge(std::int32_t id) const { return edges_[static_cast<std::size_t>(id)]; }
    std::int32_t id(std::int32_t a, std::int32_t b) const { return ids_[slot(a, b)]; }

private:
    std::size_t slot(std::int32_t a, std::int32_t b) const
    {
        return static_cast<std::size_t>(a) * static_cast<std::size_t>(places_)
               + static_cast<std::size_t>(b);
    }

    std::int32_t places_;
    std::vector<std::int32_t> ids_;
    std::vector<Edge> edges_;
};

// What a part of the search space says about an edge.
enum class EdgeFix : std::int8_t { free, zero, one };

} // namespace exact
