// Dinic's maximum flow and Gusfield's Gomory-Hu tree.
#include "maximum_flow.h"

#include <algorithm>
#include <limits>

namespace exact {

FlowNetwork::FlowNetwork(std::size_t size)
    : first_(size, none)
{}

void FlowNetwork::addEdge(std::size_t a, std::size_t b, double capacity)
{
    addArc(a, b, capacity);
    addArc(b, a, capacity);
}

void FlowNetwork::addArc(std::size_t from, std::size_t to, double capacity)
{
    arcs_.push_back({to, first_[from], capacity, 0.0});
    first_[from] = arcs_.size() - 1;
}

double FlowNetwork::maximumFlow(std::size_t s, std::size_t t)
{
    for (Arc &arc : arcs_) {
        arc.flow = 0.0;
    }
    double total = 0.0;
    while (levelled(s, t)) {
        current_ = first_;
        while (const double pushed = augment(s, t, std::numeric_limits<double>::infinity())) {
            total += pushed;
        }
    }
    return total;
}

// The levels of a breadth-first search from s in the residual network; it stops at t's level,
// since no shortest path goes on from there. Once t is out of reach it has every node reached.
bool FlowNetwork::levelled(std::size_t s, std::size_t t)
{
    level_.assign(first_.size(), -1);
    level_[s] = 0;
    queue_.assign(1, s);
    for (std::size_t head = 0; head < queue_.size(); ++head) {
        const std::size_t v = queue_[head];
        if (level_[t] >= 0 && level_[v] >= level_[t]) {
            break;
        }
        for (std::size_t arc = first_[v]; arc != none; arc = arcs_[arc].next) {
            const std::size_t w = arcs_[arc].to;
            if (level_[w] < 0 && residual(arc) > flowTolerance) {
                level_[w] = level_[v] + 1;
                queue_.push_back(w);
            }
        }
    }
    return level_[t] >= 0;
}

// One augmenting path of the level graph; its depth is at most the network's size.
double FlowNetwork::augment(std::size_t v, std::size_t t, double limit)
{
    if (v == t) {
        return limit;
    }
    for (std::size_t &arc = current_[v]; arc != none; arc = arcs_[arc].next) {
        const std::size_t w = arcs_[arc].to;
        if (level_[w] != level_[v] + 1 || residual(arc) <= flowTolerance) {
            continue;
        }
        if (const double pushed = augment(w, t, std::min(limit, residual(arc)))) {
            arcs_[arc].flow += pushed;
            arcs_[arc ^ 1U].flow -= pushed;
            return pushed;
        }
    }
    return 0.0;
}

namespace {

// The nodes below each node of the tree, the node itself among them, children before parents.
std::vector<std::vector<bool>> subtrees(const std::vector<std::size_t> &parent)
{
    const std::size_t size = parent.size();
    std::vector<std::vector<std::size_t>> children(size);
    for (std::size_t v = 1; v < size; ++v) {
        children[parent[v]].push_back(v);
    }
    std::vector<std::size_t> order{0};
    for (std::size_t k = 0; k < order.size(); ++k) {
        order.insert(order.end(), children[order[k]].begin(), children[order[k]].end());
    }
    std::vector<std::vector<bool>> side(size, std::vector<bool>(size, false));
    for (auto v = order.rbegin(); v != order.rend(); ++v) {
        side[*v][*v] = true;
        for (const std::size_t child : children[*v]) {
            std::transform(side[*v].begin(), side[*v].end(), side[child].begin(), side[*v].begin(),
                           [](bool a, bool b) { return a || b; });
        }
    }
    return side;
}

} // namespace

// Each node s in turn is cut from its current parent t; the nodes on s's side that hung from t
// hang from s instead, and where t's own parent lies on s's side, s takes t's place in the tree.
CutTree gomoryHuTree(FlowNetwork &network)
{
    const std::size_t size = network.size();
    CutTree tree{std::vector<std::size_t>(size, 0), std::vector<double>(size, 0.0), {}};
    std::vector<std::size_t> &parent = tree.parent;
    std::vector<double> &value = tree.value;
    for (std::size_t s = 1; s < size; ++s) {
        const std::size_t t = parent[s];
        const double flow = network.maximumFlow(s, t);
        value[s] = flow;
        for (std::size_t v = 0; v < size; ++v) {
            if (v != s && network.onSourceSide(v) && parent[v] == t) {
                parent[v] = s;
            }
        }
        if (network.onSourceSide(parent[t])) {
            parent[s] = parent[t];
            parent[t] = s;
            value[s] = value[t];
            value[t] = flow;
        }
    }
    tree.side = subtrees(parent);
    return tree;
}

} // namespace exact
