#pragma once

// The LP's support drawn in the plane, for the separations that work on its faces.

#include "cut.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace exact {

// A connected plane graph of support edges: each edge with the two faces on its sides (the same
// face twice for a bridge), the faces numbered from 0. Its faces are the places of the dual
// graph, and a set of its edges is the boundary of a set of places exactly when every face meets
// an even number of them.
struct PlaneSupport
{
    std::vector<SupportEdge> edges;
    std::vector<std::array<std::int32_t, 2>> sides; // one per edge
    std::int32_t faces = 0;
};

// The support in the plane: the whole support when it is planar, otherwise what is left once
// edges are taken out one at a time, each the lightest of a subgraph that shows the rest is not
// planar. Nothing when what is left does not join every place, after `largestDropped` edges, or
// once `stopRequested`, if any, asked before each test, says so.
std::optional<PlaneSupport> planeSupport(std::int32_t places, std::span<const SupportEdge> support,
                                         std::int32_t largestDropped,
                                         const std::function<bool()> &stopRequested = {});

// The places' sides of boundaries made of the plane's edges, by a walk over its edges.
class BoundarySides
{
public:
    BoundarySides(std::int32_t places, const PlaneSupport &plane);

    // Each place's side of the boundary `cut` (flags over the plane's edges), 0 for place 0's
    // side; nothing when the flagged edges are not the boundary of a set of places.
    std::optional<std::vector<std::uint8_t>> sidesOf(const std::vector<bool> &cut) const;

private:
    struct Step
    {
        std::int32_t to = 0;
        std::int32_t edge = 0;
    };
    std::vector<std::size_t> first_; // where each place's steps start, and the end
    std::vector<Step> steps_;
};

} // namespace exact
