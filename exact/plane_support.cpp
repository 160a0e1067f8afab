// The support in the plane by Boost's planarity test (Boyer and Myrvold) and its faces.

// GCC 12 sees a use before a value in Boost's own code of the planarity test, where there is
// none; the warning is told at the standard headers' lines, so it is off for the whole file.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "plane_support.h"

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/boyer_myrvold_planar_test.hpp>
#include <boost/graph/planar_face_traversal.hpp>

#include <algorithm>
#include <iterator>

namespace exact {
namespace {

using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS,
                                    boost::property<boost::vertex_index_t, int>,
                                    boost::property<boost::edge_index_t, int>>;
using GraphEdge = boost::graph_traits<Graph>::edge_descriptor;
using Embedding = std::vector<std::vector<GraphEdge>>;

// The graph of the kept edges, each edge's index its number in `edges`.
Graph graphOf(std::int32_t places, std::span<const SupportEdge> edges)
{
    Graph graph(static_cast<std::size_t>(places));
    for (std::size_t id = 0; id < edges.size(); ++id) {
        // The id becomes the edge_index property, the way back from a Boost edge to its entry in
        // `edges`.
        boost::add_edge(static_cast<std::size_t>(edges[id].edge.a),
                        static_cast<std::size_t>(edges[id].edge.b), static_cast<int>(id), graph);
    }
    return graph;
}

// Searches from place 0 and counts each place once, when it is first pushed. Needs at least one
// place; the caller tests for fewer than three before calling.
bool connected(std::int32_t places, std::span<const SupportEdge> edges)
{
    std::vector<std::vector<std::int32_t>> next(static_cast<std::size_t>(places));
    for (const SupportEdge &e : edges) {
        next[static_cast<std::size_t>(e.edge.a)].push_back(e.edge.b);
        next[static_cast<std::size_t>(e.edge.b)].push_back(e.edge.a);
    }
    std::vector<bool> seen(static_cast<std::size_t>(places), false);
    std::vector<std::int32_t> stack{0};
    seen[0] = true;
    std::int32_t reached = 1;
    while (!stack.empty()) {
        const std::int32_t v = stack.back();
        stack.pop_back();
        for (const std::int32_t w : next[static_cast<std::size_t>(v)]) {
            if (!seen[static_cast<std::size_t>(w)]) {
                seen[static_cast<std::size_t>(w)] = true;
                ++reached;
                stack.push_back(w);
            }
        }
    }
    return reached == places;
}

// Numbers the faces of the embedding and gives each edge its two.
class FaceNumbering : public boost::planar_face_traversal_visitor
{
public:
    // Writes into `plane` by reference, so plane.sides must already have an entry per edge when
    // the traversal starts.
    FaceNumbering(const Graph &graph, PlaneSupport &plane)
        : graph_(graph)
        , plane_(plane)
        , visits_(plane.edges.size(), 0)
    {}

    // Until a face ends, `faces` is the number of the face being walked; after the last one it is
    // their count.
    void end_face() { ++plane_.faces; }

    template<typename Edge>
    void next_edge(Edge e)
    {
        const auto id = static_cast<std::size_t>(boost::get(boost::edge_index, graph_, e));
        // The first visit fills slot 0 and the second slot 1; the minimum keeps any further visit
        // inside the array. A bridge is met twice in the same face, so both its sides are equal.
        plane_.sides[id][std::min<std::size_t>(visits_[id]++, 1)] = plane_.faces;
    }

private:
    const Graph &graph_;
    PlaneSupport &plane_;
    std::vector<std::size_t> visits_;
};

} // namespace

// Tests the kept edges for planarity and, on each failure, drops the lightest edge of the
// Kuratowski subgraph found, then tries again. Returns nothing if the graph is too small or
// disconnected, if a stop is requested, or if the allowed drops are used up.
std::optional<PlaneSupport> planeSupport(std::int32_t places, std::span<const SupportEdge> support,
                                         std::int32_t largestDropped,
                                         const std::function<bool()> &stopRequested)
{
    PlaneSupport plane;
    plane.edges.assign(support.begin(), support.end());
    for (std::int32_t dropped = 0;; ++dropped) {
        // Asked again each round, since a dropped edge may have split the graph. The face
        // traversal walks each component separately, so a face shared by two components would get
        // two numbers.
        if (places < 3 || !connected(places, plane.edges) || (stopRequested && stopRequested())) {
            return std::nullopt;
        }
        Graph graph = graphOf(places, plane.edges);
        Embedding embedding(static_cast<std::size_t>(places));
        std::vector<GraphEdge> obstacle;
        if (boost::boyer_myrvold_planarity_test(
                boost::boyer_myrvold_params::graph = graph,
                boost::boyer_myrvold_params::embedding = embedding.data(),
                boost::boyer_myrvold_params::kuratowski_subgraph = std::back_inserter(obstacle))) {
            plane.sides.assign(plane.edges.size(), {-1, -1});
            FaceNumbering numbering(graph, plane);
            boost::planar_face_traversal(graph, embedding.data(), numbering,
                                         boost::get(boost::edge_index, graph));
            return plane;
        }
        // With `largestDropped` 0 the first failure ends the search. The test for an empty
        // obstacle also keeps min_element below from returning an end iterator.
        if (dropped == largestDropped || obstacle.empty()) {
            return std::nullopt;
        }
        const auto lighter = [&](const GraphEdge &e, const GraphEdge &f) {
            const auto x = [&](const GraphEdge &g) {
                return plane
                    .edges[static_cast<std::size_t>(boost::get(boost::edge_index, graph, g))]
                    .x;
            };
            return x(e) < x(f);
        };
        const GraphEdge lightest = *std::min_element(obstacle.begin(), obstacle.end(), lighter);
        // Erasing shifts the later edges down by one, so edge 4 becomes 3 when edge 3 goes. The
        // graph is therefore rebuilt each round, and edge numbers refer to plane.edges, not to
        // `support`.
        plane.edges.erase(plane.edges.begin() + boost::get(boost::edge_index, graph, lightest));
    }
}

// Stores the adjacency in one array: the steps from v lie at first_[v] up to first_[v + 1]. Edges
// 0-1 and 1-2 on three places have degrees 1, 2, 1, which sum to first_ = 0, 1, 3, 4.
BoundarySides::BoundarySides(std::int32_t places, const PlaneSupport &plane)
    : first_(static_cast<std::size_t>(places) + 1, 0)
    , steps_(2 * plane.edges.size())
{
    for (const SupportEdge &e : plane.edges) {
        ++first_[static_cast<std::size_t>(e.edge.a) + 1];
        ++first_[static_cast<std::size_t>(e.edge.b) + 1];
    }
    for (std::size_t v = 1; v < first_.size(); ++v) {
        first_[v] += first_[v - 1];
    }
    // A copy of the starts serves as write positions, so first_ itself stays intact.
    std::vector<std::size_t> next(first_.begin(), first_.end() - 1);
    for (std::size_t id = 0; id < plane.edges.size(); ++id) {
        const Edge e = plane.edges[id].edge;
        steps_[next[static_cast<std::size_t>(e.a)]++] = {e.b, static_cast<std::int32_t>(id)};
        steps_[next[static_cast<std::size_t>(e.b)]++] = {e.a, static_cast<std::int32_t>(id)};
    }
}

// Puts place 0 on side 0 and spreads from there, changing sides across each marked edge. This
// succeeds only if every cycle reached has an even number of marked edges: a triangle with one
// marked edge gives nothing, while two marked edges separate the place they share. `cut` needs an
// entry for each edge number.
std::optional<std::vector<std::uint8_t>> BoundarySides::sidesOf(const std::vector<bool> &cut) const
{
    constexpr std::uint8_t unseen = 2;
    std::vector<std::uint8_t> side(first_.size() - 1, unseen);
    std::vector<std::int32_t> stack{0};
    side[0] = 0;
    while (!stack.empty()) {
        const auto v = static_cast<std::size_t>(stack.back());
        stack.pop_back();
        for (std::size_t k = first_[v]; k < first_[v + 1]; ++k) {
            const Step step = steps_[k];
            const auto want = static_cast<std::uint8_t>(
                side[v] ^ (cut[static_cast<std::size_t>(step.edge)] ? 1 : 0));
            std::uint8_t &have = side[static_cast<std::size_t>(step.to)];
            if (have == unseen) {
                have = want;
                stack.push_back(step.to);
            } else if (have != want) {
                return std::nullopt;
            }
        }
    }
    // A place out of reach from place 0 would still hold 2; planeSupport returns connected graphs
    // only, so there each entry is 0 or 1.
    return side;
}

} // namespace exact
