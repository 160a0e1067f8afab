#pragma once

// Maximum flows on a small undirected network, and the Gomory-Hu tree of its minimum cuts, for
// the separations that look for light odd cuts.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace exact {

// An undirected network of nodes 0 .. size - 1 whose edges carry a capacity in both directions.
class FlowNetwork
{
public:
    explicit FlowNetwork(std::size_t size);

    std::size_t size() const { return first_.size(); }
    void addEdge(std::size_t a, std::size_t b, double capacity);

    // The value of a maximum flow from s to t (Dinic's algorithm); afterwards onSourceSide tells
    // the side of s of a minimum cut between them: the nodes the residual network reaches from s.
    double maximumFlow(std::size_t s, std::size_t t);
    bool onSourceSide(std::size_t v) const { return level_[v] >= 0; }
    std::size_t sourceSideSize() const { return queue_.size(); }

private:
    static constexpr std::size_t none = static_cast<std::size_t>(-1);
    // A residual capacity of at most this counts as none.
    static constexpr double flowTolerance = 1e-12;

    struct Arc
    {
        std::size_t to = 0;
        std::size_t next = none;
        double capacity = 0.0;
        double flow = 0.0;
    };

    void addArc(std::size_t from, std::size_t to, double capacity);
    double residual(std::size_t arc) const { return arcs_[arc].capacity - arcs_[arc].flow; }
    bool levelled(std::size_t s, std::size_t t);
    double augment(std::size_t v, std::size_t t, double limit);

    std::vector<std::size_t> first_;
    std::vector<Arc> arcs_; // the arcs 2i and 2i + 1 are the two directions of one edge
    std::vector<std::size_t> current_;
    std::vector<std::int32_t> level_;
    std::vector<std::size_t> queue_;
};

// A Gomory-Hu tree rooted at node 0: for every other node v, the edge to parent[v] weighs
// value[v], and the nodes below v in the tree (side[v], v among them) are a side of a minimum cut
// between v and its parent. A minimum cut between any two nodes is then the side of the lightest
// edge on the tree's path between them.
struct CutTree
{
    std::vector<std::size_t> parent;
    std::vector<double> value;
    std::vector<std::vector<bool>> side;
};

// Gusfield's way to the tree: size - 1 maximum flows on the network itself, none on a contracted
// one.
CutTree gomoryHuTree(FlowNetwork &network);

} // namespace exact
