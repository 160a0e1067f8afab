// Domino-parity cuts on the planar dual of the LP's support.
#include "domino_parity.h"

#include "plane_support.h"
#include "support_graph.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <queue>
#include <set>
#include <thread>
#include <utility>

namespace exact {
namespace {

std::size_t at(std::int32_t v)
{
    return static_cast<std::size_t>(v);
}

// The edges left out to make the support planar, at most: an LP's support at 500 points needs a
// few dozen.
constexpr std::int32_t largestDropped = 400;

// Dominoes of slack below this only: of the dominoes in the violated inequalities found with
// every domino below 1, nearly all had slack 0. With the nearness of faces below, the search
// takes 61 ms on the support of a 500-point root, against 143 ms for every domino below 1 with
// ends up to 4/3 apart, and finds as violated a cut.
constexpr double largestSlack = 0.5;

// The three paths of a domino of slack s weigh 3 + s, and while the support keeps the subtour
// constraints any two of them (a cycle of the dual, the boundary of a set of places) weigh at
// least 2: each weighs at least 1 - s, and so does the shortest path between their ends, as any
// path with one of them is again a boundary. Only faces that near each other are paired, and no
// farther than 1 apart: the dominoes of the cuts found had their ends at most that far apart.
constexpr double nearestEnds = 1 - largestSlack;
constexpr double farthestEnds = 1 + lpTolerance;

constexpr double infinity = std::numeric_limits<double>::infinity();

// Which of a domino's sets a place is in.
enum Part : std::uint8_t { outside, inA, inB };

Part partOf(const Domino &domino, std::int32_t place)
{
    return domino.a[at(place)] ? inA : domino.b[at(place)] ? inB : outside;
}

// The coefficient of the edge uv: 1 for each domino whose parts u and v lie in differ, and 1
// more when the edge is in F.
std::int32_t dominoParityWeight(std::span<const Domino> dominoes, const PlaceSet &handle,
                                std::int32_t u, std::int32_t v)
{
    std::int32_t weight = 0;
    std::int32_t crossings = handle[at(u)] != handle[at(v)] ? 1 : 0;
    for (const Domino &d : dominoes) {
        const Part pu = partOf(d, u);
        const Part pv = partOf(d, v);
        weight += pu != pv ? 1 : 0;
        crossings += pu != outside && pv != outside && pu != pv ? 1 : 0;
    }
    return weight + crossings % 2;
}

bool isDomino(const Domino &domino, std::int32_t places)
{
    return domino.a.any() && domino.b.any() && (domino.a & domino.b).none()
           && static_cast<std::int32_t>((domino.a | domino.b).count()) < places;
}

// A step across an edge of the plane to the face on its other side, with the edge's value and
// +1 when the step goes from the edge's first side to its second, -1 the other way.
struct DualStep
{
    std::int32_t face = 0;
    std::int32_t edge = 0;
    double x = 0.0;
    std::int8_t direction = 0;
};

// The dual graph: for each face the steps to its neighbouring faces; a bridge's loop is left
// out, as it is the boundary of a set by itself and no walk needs it.
std::vector<std::vector<DualStep>> dualOf(const PlaneSupport &plane)
{
    std::vector<std::vector<DualStep>> dual(at(plane.faces));
    for (std::size_t id = 0; id < plane.edges.size(); ++id) {
        const auto [f, g] = plane.sides[id];
        const double x = plane.edges[id].x;
        if (f != g) {
            dual[at(f)].push_back({g, static_cast<std::int32_t>(id), x, 1});
            dual[at(g)].push_back({f, static_cast<std::int32_t>(id), x, -1});
        }
    }
    return dual;
}

using Queue = std::priority_queue<std::pair<double, std::int32_t>,
                                  std::vector<std::pair<double, std::int32_t>>, std::greater<>>;

// The cheapest three edge-disjoint paths between two faces of the dual, by successive shortest
// paths with potentials. Each search stops at the target, at distance D: the faces it settled,
// at distance d, have their potentials lowered by D - d, which keeps every reduced cost at least
// 0 (the usual rule raises the others by D instead; only differences count). So a search costs
// what it reaches, not the whole dual.
class ThreePaths
{
public:
    ThreePaths(const PlaneSupport &plane, const std::vector<std::vector<DualStep>> &dual)
        : plane_(plane)
        , dual_(dual)
        , flow_(plane.edges.size(), 0)
        , distance_(dual.size(), infinity)
        , through_(dual.size(), -1)
        , adjust_(dual.size(), 0.0)
        , out_(dual.size())
    {}

    // The distances from p by the edges' values, up to `near` (no more than `near` for the
    // faces farther away, which keeps them potentials), its tree of shortest paths kept for
    // `find`.
    std::vector<double> distancesFrom(std::int32_t p, double near)
    {
        fromP_.assign(dual_.size(), 0.0);
        search(p, -1, near);
        tree_ = through_;
        std::vector<double> distances(dual_.size(), near);
        for (const std::int32_t f : reached_) {
            distances[at(f)] = std::min(distance_[at(f)], near);
        }
        fromP_ = distances;
        return distances;
    }

    // The paths (each a list of edges) when together they weigh less than `budget`, from the
    // p of the last `distancesFrom`.
    std::optional<std::array<std::vector<std::int32_t>, 3>> find(std::int32_t p, std::int32_t q,
                                                                 double budget)
    {
        for (const std::int32_t f : adjusted_) {
            adjust_[at(f)] = 0.0;
        }
        adjusted_.clear();
        touched_.clear();
        // The first path is the tree's: with the distances from p as potentials, every reduced
        // distance is 0 and the potentials stay as they are.
        double total = fromP_[at(q)];
        bool within = 3 * total < budget;
        if (within) {
            augment(p, q, tree_);
        }
        for (std::int32_t path = 1; path < 3 && within; ++path) {
            // The paths left each cost at least this one.
            const double share = (budget - total) / (3 - path);
            search(p, q, share - (potential(q) - potential(p)));
            const double reduced = distance_[at(q)];
            if (reduced == infinity) {
                within = false;
                break;
            }
            const double cost = reduced + potential(q) - potential(p);
            total += cost;
            within = total + (2 - path) * cost < budget;
            for (const std::int32_t f : settled_) {
                adjust_[at(f)] -= reduced - distance_[at(f)];
                adjusted_.push_back(f);
            }
            augment(p, q, through_);
        }
        std::optional<std::array<std::vector<std::int32_t>, 3>> paths;
        if (within) {
            paths = decompose(p, q);
        }
        for (const std::int32_t id : touched_) {
            flow_[at(id)] = 0;
        }
        return paths;
    }

private:
    double potential(std::int32_t f) const { return fromP_[at(f)] + adjust_[at(f)]; }

    // +1 when the edge carries a path from its first side to its second, -1 the other way.
    std::int8_t direction(std::int32_t id, std::int32_t from) const
    {
        return plane_.sides[at(id)][0] == from ? 1 : -1;
    }

    // The cost of the step, infinite when its edge carries a path that way already.
    double cost(const DualStep &step) const
    {
        const std::int8_t flow = flow_[at(step.edge)];
        if (flow == 0) {
            return step.x;
        }
        return flow == step.direction ? infinity : -step.x;
    }

    // Dijkstra's search from p by the reduced costs, until q is settled or the distances reach
    // `limit`; `reached_` lists the faces given a distance, `settled_` those settled.
    void search(std::int32_t p, std::int32_t q, double limit)
    {
        for (const std::int32_t f : reached_) {
            distance_[at(f)] = infinity;
            through_[at(f)] = -1;
        }
        reached_.assign(1, p);
        settled_.clear();
        heap_.clear();
        distance_[at(p)] = 0.0;
        heap_.emplace_back(0.0, p);
        const auto later = [](const auto &x, const auto &y) { return x.first > y.first; };
        while (!heap_.empty()) {
            std::pop_heap(heap_.begin(), heap_.end(), later);
            const auto [d, f] = heap_.back();
            heap_.pop_back();
            if (d > distance_[at(f)]) {
                continue;
            }
            settled_.push_back(f);
            if (f == q) {
                return;
            }
            const double lift = potential(f);
            for (const DualStep &step : dual_[at(f)]) {
                const double c = cost(step);
                if (c == infinity) {
                    continue;
                }
                const double reached = d + std::max(0.0, c + lift - potential(step.face));
                double &known = distance_[at(step.face)];
                if (reached < limit && reached < known) {
                    if (known == infinity) {
                        reached_.push_back(step.face);
                    }
                    known = reached;
                    through_[at(step.face)] = step.edge;
                    heap_.emplace_back(reached, step.face);
                    std::push_heap(heap_.begin(), heap_.end(), later);
                }
            }
        }
    }

    std::int32_t across(std::int32_t id, std::int32_t face) const
    {
        const auto [f, g] = plane_.sides[at(id)];
        return f == face ? g : f;
    }

    void augment(std::int32_t p, std::int32_t q, const std::vector<std::int32_t> &through)
    {
        for (std::int32_t f = q; f != p;) {
            const std::int32_t id = through[at(f)];
            const std::int32_t from = across(id, f);
            flow_[at(id)] = static_cast<std::int8_t>(flow_[at(id)] + direction(id, from));
            touched_.push_back(id);
            f = from;
        }
    }

    // Three walks from p to q along the edges that carry flow.
    std::optional<std::array<std::vector<std::int32_t>, 3>> decompose(std::int32_t p,
                                                                      std::int32_t q)
    {
        std::sort(touched_.begin(), touched_.end());
        touched_.erase(std::unique(touched_.begin(), touched_.end()), touched_.end());
        for (const std::int32_t id : touched_) {
            if (flow_[at(id)] != 0) {
                const std::int32_t tail = plane_.sides[at(id)][flow_[at(id)] > 0 ? 0 : 1];
                out_[at(tail)].push_back(id);
            }
        }
        std::array<std::vector<std::int32_t>, 3> paths;
        bool whole = true;
        for (std::vector<std::int32_t> &path : paths) {
            for (std::int32_t f = p; f != q && whole;) {
                whole = !out_[at(f)].empty() && path.size() < touched_.size();
                if (whole) {
                    path.push_back(out_[at(f)].back());
                    out_[at(f)].pop_back();
                    f = across(path.back(), f);
                }
            }
        }
        for (const std::int32_t id : touched_) {
            for (const std::int32_t side : plane_.sides[at(id)]) {
                out_[at(side)].clear();
            }
        }
        return whole ? std::optional(paths) : std::nullopt;
    }

    const PlaneSupport &plane_;
    const std::vector<std::vector<DualStep>> &dual_;
    std::vector<std::int8_t> flow_;
    std::vector<double> fromP_;
    std::vector<double> distance_;
    std::vector<std::int32_t> through_;
    std::vector<std::int32_t> tree_;
    std::vector<double> adjust_;
    std::vector<std::int32_t> adjusted_;
    std::vector<std::int32_t> reached_;
    std::vector<std::int32_t> settled_;
    std::vector<std::pair<double, std::int32_t>> heap_;
    std::vector<std::vector<std::int32_t>> out_;
    std::vector<std::int32_t> touched_;
};

// A domino with what the walks need: its middle E(A : B) among the plane's edges, the two faces
// where that middle ends in the dual, and its term x(δ(T)) + x(E(A : B)) - 3 on the support.
struct PlaneDomino
{
    Domino domino;
    std::array<std::int32_t, 2> ends{};
    double slack = 0.0;
    std::vector<std::int32_t> middle;
};

class DominoSearch
{
public:
    DominoSearch(std::int32_t places, const PlaneSupport &plane, const BoundarySides &boundaries,
                 const SupportGraph &graph)
        : places_(places)
        , plane_(plane)
        , boundaries_(boundaries)
        , graph_(graph)
    {}

    // The domino of three paths between two faces: the three regions they part the places into,
    // the largest outside it.
    std::optional<PlaneDomino> dominoOf(const std::array<std::vector<std::int32_t>, 3> &paths) const
    {
        const std::optional<std::vector<std::uint8_t>> first = sides(paths[0], paths[1]);
        const std::optional<std::vector<std::uint8_t>> second = sides(paths[1], paths[2]);
        if (!first || !second) {
            return std::nullopt;
        }
        std::array<std::int32_t, 4> size{};
        std::array<std::int32_t, 4> lowest{places_, places_, places_, places_};
        for (std::int32_t v = 0; v < places_; ++v) {
            const std::size_t region = 2U * (*first)[at(v)] + (*second)[at(v)];
            ++size[region];
            lowest[region] = std::min(lowest[region], v);
        }
        if (std::count(size.begin(), size.end(), 0) != 1) {
            return std::nullopt;
        }
        std::vector<std::size_t> regions;
        for (std::size_t r = 0; r < size.size(); ++r) {
            if (size[r] > 0) {
                regions.push_back(r);
            }
        }
        std::sort(regions.begin(), regions.end(), [&](std::size_t r, std::size_t s) {
            return size[r] != size[s] ? size[r] < size[s] : lowest[r] < lowest[s];
        });
        std::size_t a = regions[0];
        std::size_t b = regions[1];
        if (lowest[b] < lowest[a]) {
            std::swap(a, b);
        }
        PlaneDomino found;
        for (std::int32_t v = 0; v < places_; ++v) {
            const std::size_t region = 2U * (*first)[at(v)] + (*second)[at(v)];
            found.domino.a[at(v)] = region == a;
            found.domino.b[at(v)] = region == b;
        }
        return completed(std::move(found));
    }

private:
    std::optional<std::vector<std::uint8_t>> sides(const std::vector<std::int32_t> &one,
                                                   const std::vector<std::int32_t> &other) const
    {
        std::vector<bool> cut(plane_.edges.size(), false);
        for (const std::vector<std::int32_t> *path : {&one, &other}) {
            for (const std::int32_t id : *path) {
                cut[at(id)] = !cut[at(id)];
            }
        }
        return boundaries_.sidesOf(cut);
    }

    // Its middle, the middle's ends and its slack; nothing unless the middle ends at two faces.
    std::optional<PlaneDomino> completed(PlaneDomino found) const
    {
        const Domino &d = found.domino;
        if (!isDomino(d, places_)) {
            return std::nullopt;
        }
        std::vector<std::uint8_t> odd(at(plane_.faces), 0);
        for (std::size_t id = 0; id < plane_.edges.size(); ++id) {
            const Edge e = plane_.edges[id].edge;
            if ((d.a[at(e.a)] && d.b[at(e.b)]) || (d.b[at(e.a)] && d.a[at(e.b)])) {
                found.middle.push_back(static_cast<std::int32_t>(id));
                odd[at(plane_.sides[id][0])] ^= 1U;
                odd[at(plane_.sides[id][1])] ^= 1U;
            }
        }
        std::int32_t ends = 0;
        for (std::int32_t f = 0; f < plane_.faces; ++f) {
            if (odd[at(f)] != 0) {
                if (ends == 2) {
                    return std::nullopt;
                }
                found.ends[at(ends++)] = f;
            }
        }
        if (ends != 2) {
            return std::nullopt;
        }
        found.slack
            = (graph_.boundary(d.a) + graph_.boundary(d.b) + graph_.boundary(d.a | d.b)) / 2 - 3;
        return found;
    }

    std::int32_t places_;
    const PlaneSupport &plane_;
    const BoundarySides &boundaries_;
    const SupportGraph &graph_;
};

// A stop request asked on the calling thread alone (the request need not be safe to ask from
// others); the other threads see its answer.
class CallerStop
{
public:
    explicit CallerStop(const std::function<bool()> &stopRequested)
        : stopRequested_(stopRequested)
    {}

    bool operator()()
    {
        if (stopped_.load(std::memory_order_relaxed)) {
            return true;
        }
        if (std::this_thread::get_id() == caller_ && stopRequested_ && stopRequested_()) {
            stopped_ = true;
        }
        return stopped();
    }

    // Whether a stop was requested, without asking again.
    bool stopped() const { return stopped_.load(std::memory_order_relaxed); }

private:
    const std::function<bool()> &stopRequested_;
    const std::thread::id caller_ = std::this_thread::get_id();
    std::atomic<bool> stopped_ = false;
};

// The work over items 0 to count - 1 in at most this many tasks, each taking every tasks-th
// item, with its own scratch: a 1000-place support has some 2000 faces, and a task's scratch
// is two arrays over twice the faces.
constexpr std::int32_t largestTasks = 64;

// Runs task(first, stride) over the items first, first + stride, ... through `spread` if any,
// so that every item from 0 to count - 1 is taken once.
void runEach(std::int32_t count, const Spread &spread,
             const std::function<void(std::int32_t first, std::int32_t stride)> &task)
{
    const std::int32_t tasks = spread ? std::min(count, largestTasks) : 1;
    if (spread && tasks > 1) {
        spread(tasks, [&](std::int32_t k) { task(k, tasks); });
    } else if (count > 0) {
        task(0, 1);
    }
}

// The dominoes of slack below largestSlack, the cheapest between each pair of near faces;
// nothing once `stop` says so. One face after another: the potentials a face's paths leave
// steer the next face's distances, so the faces are not independent.
std::optional<std::vector<PlaneDomino>>
planeDominoes(std::int32_t places, const PlaneSupport &plane, const BoundarySides &boundaries,
              const std::vector<std::vector<DualStep>> &dual, const SupportGraph &graph,
              CallerStop &stop)
{
    ThreePaths paths(plane, dual);
    const DominoSearch search(places, plane, boundaries, graph);
    std::vector<PlaneDomino> dominoes;
    for (std::int32_t p = 0; p < plane.faces; ++p) {
        if (stop()) {
            return std::nullopt;
        }
        const std::vector<double> fromP = paths.distancesFrom(p, farthestEnds);
        for (std::int32_t q = p + 1; q < plane.faces; ++q) {
            if (fromP[at(q)] >= farthestEnds || fromP[at(q)] < nearestEnds) {
                continue;
            }
            if (const auto three = paths.find(p, q, 3 + largestSlack)) {
                std::optional<PlaneDomino> domino = search.dominoOf(*three);
                if (domino && domino->slack < largestSlack) {
                    dominoes.push_back(std::move(*domino));
                }
            }
        }
    }
    return dominoes;
}

// A closed walk in the dual through an odd number of dominoes: its edges and dominoes taken an
// odd number of times.
struct OddWalk
{
    std::vector<std::int32_t> edges;
    std::vector<std::int32_t> dominoes;
    bool operator<(const OddWalk &other) const
    {
        return std::tie(edges, dominoes) < std::tie(other.edges, other.dominoes);
    }
};

// The dual doubled by parity: face f at parity b is node 2f + b; an edge keeps the parity, a
// domino, from one end of its middle to the other, changes it.
class ParityGraph
{
public:
    ParityGraph(const PlaneSupport &plane, std::span<const PlaneDomino> dominoes)
        : next_(2 * at(plane.faces))
    {
        for (std::size_t id = 0; id < plane.edges.size(); ++id) {
            const auto [f, g] = plane.sides[id];
            if (f != g) {
                for (const std::int32_t b : {0, 1}) {
                    link(2 * f + b, 2 * g + b, plane.edges[id].x, static_cast<std::int32_t>(id));
                }
            }
        }
        for (std::size_t j = 0; j < dominoes.size(); ++j) {
            const auto [p, q] = dominoes[j].ends;
            for (const std::int32_t b : {0, 1}) {
                link(2 * p + b, 2 * q + 1 - b, std::max(0.0, dominoes[j].slack),
                     -1 - static_cast<std::int32_t>(j));
            }
        }
    }

    // What a search writes, one per thread.
    struct Scratch
    {
        std::vector<double> distance;
        std::vector<std::pair<std::int32_t, std::int32_t>> through;
    };

    // The lightest odd walk from face f back to it, when it weighs less than `limit`.
    std::optional<OddWalk> lightestFrom(std::int32_t f, double limit, Scratch &scratch) const
    {
        std::vector<double> &distance_ = scratch.distance;
        std::vector<std::pair<std::int32_t, std::int32_t>> &through_ = scratch.through;
        distance_.assign(next_.size(), infinity);
        through_.assign(next_.size(), {-1, 0});
        const std::int32_t start = 2 * f;
        const std::int32_t goal = 2 * f + 1;
        Queue queue;
        distance_[at(start)] = 0.0;
        queue.emplace(0.0, start);
        while (!queue.empty()) {
            const auto [d, node] = queue.top();
            queue.pop();
            if (d > distance_[at(node)]) {
                continue;
            }
            if (node == goal) {
                return walkTo(start, goal, through_);
            }
            for (const Arc &arc : next_[at(node)]) {
                const double reached = d + arc.weight;
                if (reached < limit && reached < distance_[at(arc.to)]) {
                    distance_[at(arc.to)] = reached;
                    through_[at(arc.to)] = {node, arc.label};
                    queue.emplace(reached, arc.to);
                }
            }
        }
        return std::nullopt;
    }

private:
    struct Arc
    {
        std::int32_t to = 0;
        double weight = 0.0;
        std::int32_t label = 0; // an edge's number, or -1 - a domino's
    };

    void link(std::int32_t u, std::int32_t v, double weight, std::int32_t label)
    {
        next_[at(u)].push_back({v, weight, label});
        next_[at(v)].push_back({u, weight, label});
    }

    static OddWalk walkTo(std::int32_t start, std::int32_t goal,
                          const std::vector<std::pair<std::int32_t, std::int32_t>> &through_)
    {
        std::map<std::int32_t, std::int32_t> times;
        for (std::int32_t node = goal; node != start;) {
            const auto [from, label] = through_[at(node)];
            ++times[label];
            node = from;
        }
        OddWalk walk;
        for (const auto &[label, count] : times) {
            if (count % 2 == 1) {
                (label >= 0 ? walk.edges : walk.dominoes)
                    .push_back(label >= 0 ? label : -1 - label);
            }
        }
        std::sort(walk.dominoes.begin(), walk.dominoes.end());
        return walk;
    }

    std::vector<std::vector<Arc>> next_;
};

// The inequality of a walk: its handle is the set whose boundary in the plane is the walk's
// edges and the middles of its dominoes.
std::optional<Cut> cutOfWalk(std::int32_t places, const PlaneSupport &plane,
                             const BoundarySides &boundaries, std::span<const PlaneDomino> found,
                             const OddWalk &walk)
{
    std::vector<bool> boundary(plane.edges.size(), false);
    for (const std::int32_t id : walk.edges) {
        boundary[at(id)] = true;
    }
    std::vector<Domino> dominoes;
    for (const std::int32_t j : walk.dominoes) {
        dominoes.push_back(found[at(j)].domino);
        for (const std::int32_t id : found[at(j)].middle) {
            boundary[at(id)] = !boundary[at(id)];
        }
    }
    const std::optional<std::vector<std::uint8_t>> side = boundaries.sidesOf(boundary);
    if (!side) {
        return std::nullopt;
    }
    PlaceSet handle;
    for (std::int32_t v = 0; v < places; ++v) {
        handle[at(v)] = (*side)[at(v)] != 0;
    }
    return dominoParityCut(places, dominoes, handle);
}

} // namespace

std::optional<Cut> dominoParityCut(std::int32_t places, std::span<const Domino> dominoes,
                                   const PlaceSet &handle)
{
    const std::size_t k = dominoes.size();
    if (k % 2 == 0 || std::any_of(dominoes.begin(), dominoes.end(), [&](const Domino &d) {
            return !isDomino(d, places);
        })) {
        return std::nullopt;
    }
    // The classes: the handle's two sides, split by each domino's parts in turn.
    std::vector<std::int32_t> classOf(at(places));
    std::int32_t classes = 0;
    const auto refine = [&](std::int32_t parts, const auto &partOfPlace) {
        std::vector<std::int32_t> split(at(std::max(classes, 1) * parts), -1);
        std::int32_t next = 0;
        for (std::int32_t v = 0; v < places; ++v) {
            std::int32_t &to = split[at(classOf[at(v)] * parts + partOfPlace(v))];
            to = to < 0 ? next++ : to;
            classOf[at(v)] = to;
        }
        classes = next;
    };
    refine(2, [&](std::int32_t v) { return handle[at(v)] ? 1 : 0; });
    for (const Domino &d : dominoes) {
        refine(3, [&](std::int32_t v) { return static_cast<std::int32_t>(partOf(d, v)); });
    }
    if (classes > std::numeric_limits<std::uint8_t>::max() + 1) {
        return std::nullopt;
    }
    std::vector<std::int32_t> sizes(at(classes), 0);
    std::vector<std::int32_t> member(at(classes), 0);
    for (std::int32_t v = 0; v < places; ++v) {
        ++sizes[at(classOf[at(v)])];
        member[at(classOf[at(v)])] = v;
    }
    // The largest class becomes class 0, which the bound and the rows pass over.
    const auto largest
        = static_cast<std::int32_t>(std::max_element(sizes.begin(), sizes.end()) - sizes.begin());
    const auto renumbered = [&](std::int32_t c) { return c == largest ? 0 : c == 0 ? largest : c; };
    ClassWeights terms;
    terms.classes = classes;
    terms.classOf.resize(at(places));
    for (std::int32_t v = 0; v < places; ++v) {
        terms.classOf[at(v)] = static_cast<std::uint8_t>(renumbered(classOf[at(v)]));
    }
    terms.weights.assign(at(classes * classes), 0);
    for (std::int32_t i = 0; i < classes; ++i) {
        for (std::int32_t j = i + 1; j < classes; ++j) {
            const std::int32_t w
                = dominoParityWeight(dominoes, handle, member[at(i)], member[at(j)]);
            terms.weights[at(renumbered(i) * classes + renumbered(j))] = w;
            terms.weights[at(renumbered(j) * classes + renumbered(i))] = w;
        }
    }
    return Cut{{}, {}, 3 * static_cast<std::int32_t>(k) + 1, std::move(terms)};
}

std::vector<Cut> dominoParityCuts(std::int32_t places, std::span<const SupportEdge> support,
                                  std::size_t most, const std::function<bool()> &stopRequested,
                                  const Spread &spread)
{
    const std::optional<PlaneSupport> plane
        = planeSupport(places, support, largestDropped, stopRequested);
    if (!plane) {
        return {};
    }
    const SupportGraph graph(places, support);
    const BoundarySides boundaries(places, *plane);
    CallerStop stop(stopRequested);
    const std::optional<std::vector<PlaneDomino>> found
        = planeDominoes(places, *plane, boundaries, dualOf(*plane), graph, stop);
    if (!found) {
        return {};
    }
    const std::vector<PlaneDomino> &dominoes = *found;
    std::vector<bool> end(at(plane->faces), false);
    for (const PlaneDomino &d : dominoes) {
        end[at(d.ends[0])] = true;
        end[at(d.ends[1])] = true;
    }
    std::vector<std::int32_t> ends;
    for (std::int32_t f = 0; f < plane->faces; ++f) {
        if (end[at(f)]) {
            ends.push_back(f);
        }
    }
    const ParityGraph parity(*plane, dominoes);
    std::vector<std::optional<OddWalk>> fromEnd(ends.size());
    runEach(static_cast<std::int32_t>(ends.size()), spread,
            [&](std::int32_t first, std::int32_t stride) {
                ParityGraph::Scratch scratch;
                for (auto k = at(first); k < ends.size() && !stop(); k += at(stride)) {
                    fromEnd[k] = parity.lightestFrom(ends[k], 1 - lpTolerance, scratch);
                }
            });
    if (stop.stopped()) {
        return {};
    }
    std::set<OddWalk> distinct;
    for (std::optional<OddWalk> &walk : fromEnd) {
        if (walk) {
            distinct.insert(std::move(*walk));
        }
    }
    const std::vector<OddWalk> walks(distinct.begin(), distinct.end());
    std::vector<std::optional<std::pair<double, Cut>>> ofWalk(walks.size());
    runEach(static_cast<std::int32_t>(walks.size()), spread,
            [&](std::int32_t first, std::int32_t stride) {
                for (auto k = at(first); k < walks.size() && !stop(); k += at(stride)) {
                    std::optional<Cut> cut
                        = cutOfWalk(places, *plane, boundaries, dominoes, walks[k]);
                    const double slack = cut ? cut->activity(support) - cut->rhs : 0.0;
                    if (cut && slack < -lpTolerance) {
                        ofWalk[k].emplace(slack, std::move(*cut));
                    }
                }
            });
    if (stop.stopped()) {
        return {};
    }
    std::vector<std::pair<double, Cut>> violated;
    for (std::optional<std::pair<double, Cut>> &cut : ofWalk) {
        if (cut) {
            violated.push_back(std::move(*cut));
        }
    }
    std::stable_sort(violated.begin(), violated.end(),
                     [](const auto &x, const auto &y) { return x.first < y.first; });
    std::vector<Cut> cuts;
    for (std::size_t i = 0; i < violated.size() && i < most; ++i) {
        cuts.push_back(std::move(violated[i].second));
    }
    return cuts;
}

} // namespace exact
