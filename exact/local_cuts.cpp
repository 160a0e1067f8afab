// Local cuts: a separation LP over the graphical tours of a shrunk graph, its hyperplane made
// whole and its right-hand side proven by an exact shortest tour.

#include "local_cuts.h"

#include "union_find.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <numeric>
#include <set>
#include <thread>
#include <tuple>

namespace exact {
namespace {

constexpr std::int32_t pricingRounds = 200;
// The separation LP's pricing looks for tours cheaper than 1 by this.
constexpr double coveredWithin = 1e-7;
// A pair outside the shrunk support, in the pricing: any tour through it costs at least 1.
constexpr double unsupportedPrice = 2.0;
// Whole weights are tried with their largest at each of these.
constexpr std::array<std::int32_t, 7> largestWeights{3, 4, 6, 8, 12, 16, 24};
// A cut is kept only when violated by this share of its right-hand side. The separation LP's
// sum only grows, and the hyperplane at its end is violated by 1 less that sum: once the sum is
// this close to 1, no clear cut can come. At 1000 points 5e-3 took trial 3 249 s against 112 s.
constexpr double clearViolation = 2e-3;

std::size_t slot(std::int32_t i, std::int32_t j, std::int32_t nodes)
{
    return static_cast<std::size_t>(i * nodes + j);
}

// Shortest paths between all nodes, with each path's first step, for weights T >= 0.
template<typename T>
struct Closure
{
    std::vector<T> distance;
    std::vector<std::int32_t> step;
};

template<typename T>
Closure<T> closureOf(std::span<const T> weights, std::int32_t nodes)
{
    Closure<T> c{std::vector<T>(weights.begin(), weights.end()),
                 std::vector<std::int32_t>(weights.size())};
    for (std::int32_t i = 0; i < nodes; ++i) {
        for (std::int32_t j = 0; j < nodes; ++j) {
            c.step[slot(i, j, nodes)] = j;
        }
    }
    for (std::int32_t k = 0; k < nodes; ++k) {
        for (std::int32_t i = 0; i < nodes; ++i) {
            for (std::int32_t j = 0; j < nodes; ++j) {
                const T through = c.distance[slot(i, k, nodes)] + c.distance[slot(k, j, nodes)];
                if (through < c.distance[slot(i, j, nodes)]) {
                    c.distance[slot(i, j, nodes)] = through;
                    c.step[slot(i, j, nodes)] = c.step[slot(i, k, nodes)];
                }
            }
        }
    }
    return c;
}

// The shortest tour through all nodes by Held-Karp, from node 0, and its length.
template<typename T>
std::pair<T, std::vector<std::int32_t>> heldKarp(std::span<const T> distance, std::int32_t nodes)
{
    const std::size_t subsets = std::size_t{1} << (nodes - 1);
    const auto n = static_cast<std::size_t>(nodes);
    const T none = std::numeric_limits<T>::max();
    // best[S * n + j]: the shortest path from 0 through the nodes of S (bit j - 1 for node j),
    // ending at j in S.
    std::vector<T> best(subsets * n, none);
    std::vector<std::int8_t> previous(subsets * n, 0);
    for (std::int32_t j = 1; j < nodes; ++j) {
        best[(std::size_t{1} << (j - 1)) * n + static_cast<std::size_t>(j)]
            = distance[slot(0, j, nodes)];
    }
    for (std::size_t s = 1; s < subsets; ++s) {
        for (std::int32_t j = 1; j < nodes; ++j) {
            const T here = best[s * n + static_cast<std::size_t>(j)];
            if (here == none) {
                continue;
            }
            for (std::int32_t k = 1; k < nodes; ++k) {
                const std::size_t bit = std::size_t{1} << (k - 1);
                if ((s & bit) != 0) {
                    continue;
                }
                const T longer = here + distance[slot(j, k, nodes)];
                T &there = best[(s | bit) * n + static_cast<std::size_t>(k)];
                if (longer < there) {
                    there = longer;
                    previous[(s | bit) * n + static_cast<std::size_t>(k)]
                        = static_cast<std::int8_t>(j);
                }
            }
        }
    }
    const std::size_t all = subsets - 1;
    T length = none;
    std::int32_t last = 1;
    for (std::int32_t j = 1; j < nodes; ++j) {
        const T closed = best[all * n + static_cast<std::size_t>(j)] + distance[slot(j, 0, nodes)];
        if (closed < length) {
            length = closed;
            last = j;
        }
    }
    std::vector<std::int32_t> order;
    for (std::size_t s = all; s != 0;) {
        order.push_back(last);
        const std::int32_t before = previous[s * n + static_cast<std::size_t>(last)];
        s &= ~(std::size_t{1} << (last - 1));
        last = before;
    }
    order.push_back(0);
    return {length, order};
}

// The pairs of nodes, i < j, in the order of the separation LP's rows.
std::vector<std::pair<std::int32_t, std::int32_t>> pairsOf(std::int32_t nodes)
{
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    for (std::int32_t i = 0; i < nodes; ++i) {
        for (std::int32_t j = i + 1; j < nodes; ++j) {
            pairs.emplace_back(i, j);
        }
    }
    return pairs;
}

double orderLength(std::span<const std::int32_t> order, std::span<const double> distance,
                   std::int32_t nodes)
{
    double length = 0.0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        length += distance[slot(order[k], order[(k + 1) % order.size()], nodes)];
    }
    return length;
}

// 2-opt and single moves of a node until neither shortens the order.
void improveOrder(std::vector<std::int32_t> &order, std::span<const double> distance,
                  std::int32_t nodes)
{
    const std::size_t n = order.size();
    const auto d = [&](std::size_t p, std::size_t q) {
        return distance[slot(order[p % n], order[q % n], nodes)];
    };
    for (bool better = true; better;) {
        better = false;
        for (std::size_t i = 0; i + 2 < n; ++i) {
            for (std::size_t j = i + 2; j < n; ++j) {
                if (d(i, j) + d(i + 1, j + 1) < d(i, i + 1) + d(j, j + 1) - 1e-12) {
                    std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i + 1),
                                 order.begin() + static_cast<std::ptrdiff_t>(j + 1));
                    better = true;
                }
            }
        }
        for (std::size_t i = 0; i < n && !better; ++i) {
            const double saved = d(i + n - 1, i) + d(i, i + 1) - d(i + n - 1, i + 1);
            std::vector<std::int32_t> rest(order);
            const std::int32_t moved = rest[i];
            rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
            for (std::size_t j = 0; j < rest.size(); ++j) {
                const std::int32_t p = rest[j];
                const std::int32_t q = rest[(j + 1) % rest.size()];
                const double added = distance[slot(p, moved, nodes)]
                                     + distance[slot(moved, q, nodes)]
                                     - distance[slot(p, q, nodes)];
                if (added < saved - 1e-12) {
                    rest.insert(rest.begin() + static_cast<std::ptrdiff_t>(j + 1), moved);
                    order = std::move(rest);
                    better = true;
                    break;
                }
            }
        }
    }
}

// Graphical tours cheap under the weights of the separation LP's duals: first from the orders
// found before, improved by local moves, and only when none is cheap enough the cheapest of all
// by Held-Karp. Each as its use of every pair, with its cost.
class Pricing
{
public:
    struct Tour
    {
        double cost = 0.0;
        std::vector<double> use;
    };

    explicit Pricing(std::int32_t nodes)
        : nodes_(nodes)
    {}

    std::vector<Tour> cheapTours(std::span<const double> weights, double below)
    {
        const Closure<double> closure = closureOf(weights, nodes_);
        const std::span<const double> distance(closure.distance);
        std::vector<Tour> tours;
        std::vector<std::vector<std::int32_t>> found;
        for (std::vector<std::int32_t> order : orders_) {
            improveOrder(order, distance, nodes_);
            const double length = orderLength(order, distance, nodes_);
            if (length < below && std::find(found.begin(), found.end(), order) == found.end()) {
                tours.push_back({length, useOf(order, closure)});
                found.push_back(std::move(order));
            }
        }
        if (orders_.empty()) {
            // The first tour only starts the LP: any short one does.
            std::vector<std::int32_t> order(static_cast<std::size_t>(nodes_));
            std::iota(order.begin(), order.end(), 0);
            improveOrder(order, distance, nodes_);
            tours.push_back({orderLength(order, distance, nodes_), useOf(order, closure)});
            found.push_back(std::move(order));
        } else if (tours.empty()) {
            auto [length, order] = heldKarp(distance, nodes_);
            tours.push_back({length, useOf(order, closure)});
            found.push_back(std::move(order));
        }
        for (std::vector<std::int32_t> &order : found) {
            orders_.push_back(std::move(order));
        }
        if (orders_.size() > ordersKept) {
            orders_.erase(orders_.begin(),
                          orders_.begin()
                              + static_cast<std::ptrdiff_t>(orders_.size() - ordersKept));
        }
        return tours;
    }

private:
    static constexpr std::size_t ordersKept = 6;

    std::vector<double> useOf(std::span<const std::int32_t> order,
                              const Closure<double> &closure) const
    {
        std::vector<double> use(closure.distance.size(), 0.0);
        for (std::size_t k = 0; k < order.size(); ++k) {
            const std::int32_t to = order[(k + 1) % order.size()];
            for (std::int32_t at = order[k]; at != to;) {
                const std::int32_t next = closure.step[slot(at, to, nodes_)];
                use[slot(std::min(at, next), std::max(at, next), nodes_)] += 1.0;
                at = next;
            }
        }
        return use;
    }

    std::int32_t nodes_;
    std::vector<std::vector<std::int32_t>> orders_;
};

// max sum of λ_j subject to sum of λ_j A_j <= b, λ >= 0, for b >= 0 and columns A_j >= 0 that
// come one by one: the primal simplex on an explicit basis inverse, from the slack basis, each
// solve from the basis before. Small (some 50 rows), so dense; its answers only guide the search
// for a cut, whose right-hand side is proven apart.
class PackingLp
{
public:
    explicit PackingLp(std::vector<double> capacity)
        : rows_(capacity.size())
        , inverse_(rows_ * rows_, 0.0)
        , basic_(rows_)
        , value_(std::move(capacity))
    {
        for (std::size_t r = 0; r < rows_; ++r) {
            inverse_[r * rows_ + r] = 1.0;
            basic_[r] = slackOf(r);
        }
    }

    void addColumn(std::vector<double> column) { columns_.push_back(std::move(column)); }

    // Whether an optimum was reached within the pivots allowed.
    bool solve()
    {
        for (std::int32_t pivot = 0; pivot < pivotsAllowed; ++pivot) {
            const std::vector<double> y = duals();
            std::int64_t entering = none;
            double best = enterAbove;
            for (std::size_t j = 0; j < columns_.size(); ++j) {
                double reduced = 1.0;
                for (std::size_t r = 0; r < rows_; ++r) {
                    reduced -= y[r] * columns_[j][r];
                }
                if (reduced > best) {
                    best = reduced;
                    entering = static_cast<std::int64_t>(j);
                }
            }
            for (std::size_t r = 0; r < rows_; ++r) {
                if (-y[r] > best) {
                    best = -y[r];
                    entering = slackOf(r);
                }
            }
            if (entering == none) {
                return true;
            }
            if (!enter(entering)) {
                return false;
            }
        }
        return false;
    }

    double objective() const
    {
        double sum = 0.0;
        for (std::size_t r = 0; r < rows_; ++r) {
            sum += basic_[r] >= 0 ? value_[r] : 0.0;
        }
        return sum;
    }

    // y = c_B B^-1, c 1 for the columns and 0 for the slacks.
    std::vector<double> duals() const
    {
        std::vector<double> y(rows_, 0.0);
        for (std::size_t r = 0; r < rows_; ++r) {
            if (basic_[r] >= 0) {
                for (std::size_t c = 0; c < rows_; ++c) {
                    y[c] += inverse_[r * rows_ + c];
                }
            }
        }
        return y;
    }

private:
    static constexpr std::int64_t none = std::numeric_limits<std::int64_t>::min();
    static constexpr std::int32_t pivotsAllowed = 500;
    static constexpr double enterAbove = 1e-9;
    static constexpr double pivotAbove = 1e-9;

    static std::int64_t slackOf(std::size_t row) { return -1 - static_cast<std::int64_t>(row); }

    bool enter(std::int64_t entering)
    {
        std::vector<double> u(rows_, 0.0);
        for (std::size_t r = 0; r < rows_; ++r) {
            if (entering >= 0) {
                const std::vector<double> &a = columns_[static_cast<std::size_t>(entering)];
                for (std::size_t c = 0; c < rows_; ++c) {
                    u[r] += inverse_[r * rows_ + c] * a[c];
                }
            } else {
                u[r] = inverse_[r * rows_ + static_cast<std::size_t>(-1 - entering)];
            }
        }
        std::size_t leaving = rows_;
        double ratio = std::numeric_limits<double>::infinity();
        for (std::size_t r = 0; r < rows_; ++r) {
            if (u[r] > pivotAbove && value_[r] / u[r] < ratio) {
                ratio = value_[r] / u[r];
                leaving = r;
            }
        }
        if (leaving == rows_) {
            return false;
        }
        const double pivot = u[leaving];
        for (std::size_t c = 0; c < rows_; ++c) {
            inverse_[leaving * rows_ + c] /= pivot;
        }
        value_[leaving] /= pivot;
        for (std::size_t r = 0; r < rows_; ++r) {
            if (r == leaving || u[r] == 0.0) {
                continue;
            }
            for (std::size_t c = 0; c < rows_; ++c) {
                inverse_[r * rows_ + c] -= u[r] * inverse_[leaving * rows_ + c];
            }
            value_[r] = std::max(0.0, value_[r] - u[r] * value_[leaving]);
        }
        basic_[leaving] = entering;
        return true;
    }

    std::size_t rows_;
    std::vector<double> inverse_;
    std::vector<std::int64_t> basic_;
    std::vector<double> value_;
    std::vector<std::vector<double>> columns_;
};

// Weights a >= 0 with a.T >= 1 for every graphical tour T and a.x̄ < 1, from the LP
//     max sum of λ_T  subject to  sum of λ_T T <= x̄, λ >= 0,
// whose tours are priced in under its duals: x̄ lies in the tours' polyhedron (the tours' hull
// plus the nonnegative orthant) exactly when the sum reaches 1. Only the pairs where x̄ > 0 are
// rows: a tour through another pair has no share in x̄, and the pair may weigh as much as any
// tour needs (infinite in the answer, 2 in the pricing).
std::optional<std::vector<double>> separatingWeights(std::span<const double> shrunk,
                                                     std::int32_t nodes)
{
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    std::vector<double> capacity;
    for (const auto &[i, j] : pairsOf(nodes)) {
        if (shrunk[slot(i, j, nodes)] > lpTolerance) {
            pairs.emplace_back(i, j);
            capacity.push_back(shrunk[slot(i, j, nodes)]);
        }
    }
    const auto rows = static_cast<std::int32_t>(pairs.size());
    PackingLp lp(capacity);
    // At first the pairs weigh below 2, and a pair outside the support more than any path of them:
    // the first tour keeps to the support if it can.
    std::vector<double> weights(shrunk.size(), 2.0 * nodes);
    for (std::int32_t i = 0; i < nodes; ++i) {
        weights[slot(i, i, nodes)] = 0.0;
    }
    const auto setWeights = [&](const auto &weightOf) {
        for (std::int32_t r = 0; r < rows; ++r) {
            const auto [i, j] = pairs[static_cast<std::size_t>(r)];
            weights[slot(i, j, nodes)] = weights[slot(j, i, nodes)] = weightOf(r);
        }
    };
    setWeights(
        [&](std::int32_t r) { return std::max(0.0, 2.0 - capacity[static_cast<std::size_t>(r)]); });
    Pricing pricing(nodes);
    for (std::int32_t round = 0; round < pricingRounds; ++round) {
        const std::vector<Pricing::Tour> tours = pricing.cheapTours(weights, 1.0 - coveredWithin);
        if (round > 0 && tours.front().cost >= 1.0 - coveredWithin) {
            std::vector<double> answer(shrunk.size(), std::numeric_limits<double>::infinity());
            for (std::int32_t i = 0; i < nodes; ++i) {
                answer[slot(i, i, nodes)] = 0.0;
            }
            for (const auto &[i, j] : pairs) {
                answer[slot(i, j, nodes)] = answer[slot(j, i, nodes)] = weights[slot(i, j, nodes)];
            }
            return answer;
        }
        for (const Pricing::Tour &tour : tours) {
            std::vector<double> column(static_cast<std::size_t>(rows));
            double inSupport = 0.0;
            for (std::int32_t r = 0; r < rows; ++r) {
                const auto [i, j] = pairs[static_cast<std::size_t>(r)];
                column[static_cast<std::size_t>(r)] = tour.use[slot(i, j, nodes)];
                inSupport += column[static_cast<std::size_t>(r)];
            }
            // Only a first tour can leave the support, when the shrunk support is disconnected
            // (a subtour, not this separator's to find).
            if (inSupport < std::accumulate(tour.use.begin(), tour.use.end(), 0.0)) {
                return std::nullopt;
            }
            lp.addColumn(std::move(column));
        }
        if (!lp.solve() || lp.objective() >= 1.0 - clearViolation) {
            return std::nullopt;
        }
        const std::vector<double> duals = lp.duals();
        if (round == 0) {
            std::fill(weights.begin(), weights.end(), unsupportedPrice);
            for (std::int32_t i = 0; i < nodes; ++i) {
                weights[slot(i, i, nodes)] = 0.0;
            }
        }
        setWeights(
            [&](std::int32_t r) { return std::max(0.0, duals[static_cast<std::size_t>(r)]); });
    }
    return std::nullopt;
}

// The closure of `weights` (no weight above a path's, which a graphical tour may take instead)
// and the cut's right-hand side, in whole numbers.
struct WholeCut
{
    std::vector<std::int32_t> weights;
    std::int64_t rhs = 0;
    double violation = 0.0; // a share of rhs
};

WholeCut wholeCut(std::span<const double> weights, double scale, std::span<const double> shrunk,
                  std::int32_t nodes)
{
    std::vector<std::int64_t> whole(weights.size());
    std::int64_t finite = 1;
    for (std::size_t e = 0; e < weights.size(); ++e) {
        whole[e] = std::isinf(weights[e]) ? 0 : std::llround(weights[e] * scale);
        finite += whole[e];
    }
    // A pair outside the support takes the longest it may: its shortest path.
    for (std::size_t e = 0; e < weights.size(); ++e) {
        whole[e] = std::isinf(weights[e]) ? finite : whole[e];
    }
    const Closure<std::int64_t> closure = closureOf(std::span<const std::int64_t>(whole), nodes);
    WholeCut cut{std::vector<std::int32_t>(closure.distance.begin(), closure.distance.end()),
                 heldKarp(std::span<const std::int64_t>(closure.distance), nodes).first, 0.0};
    double activity = 0.0;
    for (std::int32_t i = 0; i < nodes; ++i) {
        for (std::int32_t j = i + 1; j < nodes; ++j) {
            activity += cut.weights[slot(i, j, nodes)] * shrunk[slot(i, j, nodes)];
        }
    }
    cut.violation = cut.rhs > 0
                        ? (static_cast<double>(cut.rhs) - activity) / static_cast<double>(cut.rhs)
                        : 0.0;
    return cut;
}

std::vector<double> shrunkSolution(std::span<const std::uint8_t> classOf, std::int32_t classes,
                                   std::span<const SupportEdge> support)
{
    std::vector<double> shrunk(static_cast<std::size_t>(classes * classes), 0.0);
    for (const SupportEdge &e : support) {
        const std::int32_t i = classOf[static_cast<std::size_t>(e.edge.a)];
        const std::int32_t j = classOf[static_cast<std::size_t>(e.edge.b)];
        if (i != j) {
            shrunk[slot(i, j, classes)] += e.x;
            shrunk[slot(j, i, classes)] += e.x;
        }
    }
    return shrunk;
}

bool allWhole(std::span<const double> shrunk)
{
    return std::all_of(shrunk.begin(), shrunk.end(),
                       [](double x) { return std::fabs(x - std::round(x)) <= lpTolerance; });
}

// The places joined by the support's edges at 1, and the support between those pieces.
struct Pieces
{
    std::vector<std::int32_t> pieceOf;
    std::int32_t count = 0;
    std::vector<std::vector<std::pair<std::int32_t, double>>> next;
    std::vector<bool> fractional; // has a fractional edge
};

Pieces piecesOf(std::int32_t places, std::span<const SupportEdge> support)
{
    UnionFind joined(places);
    std::vector<std::int32_t> wholeDegree(static_cast<std::size_t>(places), 0);
    for (const SupportEdge &e : support) {
        if (isWhole(e)) {
            joined.join(e.edge.a, e.edge.b);
            ++wholeDegree[static_cast<std::size_t>(e.edge.a)];
            ++wholeDegree[static_cast<std::size_t>(e.edge.b)];
        }
    }
    // A path of edges at 1 becomes one such edge: its first end alone, the rest together (a
    // cycle of them stays whole).
    std::vector<std::int32_t> endOf(static_cast<std::size_t>(places), -1);
    for (std::int32_t v = 0; v < places; ++v) {
        std::int32_t &end = endOf[static_cast<std::size_t>(joined.find(v))];
        if (end < 0 && wholeDegree[static_cast<std::size_t>(v)] <= 1) {
            end = v;
        }
    }
    Pieces pieces{std::vector<std::int32_t>(static_cast<std::size_t>(places), -1), 0, {}, {}};
    std::vector<std::int32_t> numberOf(static_cast<std::size_t>(places), -1);
    for (std::int32_t v = 0; v < places; ++v) {
        const std::int32_t root = joined.find(v);
        const bool end = endOf[static_cast<std::size_t>(root)] == v;
        std::int32_t &number = numberOf[static_cast<std::size_t>(root)];
        if (end || number < 0) {
            const std::int32_t fresh = pieces.count++;
            if (!end) {
                number = fresh;
            }
            pieces.pieceOf[static_cast<std::size_t>(v)] = fresh;
        } else {
            pieces.pieceOf[static_cast<std::size_t>(v)] = number;
        }
    }
    pieces.next.resize(static_cast<std::size_t>(pieces.count));
    pieces.fractional.resize(static_cast<std::size_t>(pieces.count), false);
    for (const SupportEdge &e : support) {
        const std::int32_t p = pieces.pieceOf[static_cast<std::size_t>(e.edge.a)];
        const std::int32_t q = pieces.pieceOf[static_cast<std::size_t>(e.edge.b)];
        if (p != q) {
            pieces.next[static_cast<std::size_t>(p)].emplace_back(q, e.x);
            pieces.next[static_cast<std::size_t>(q)].emplace_back(p, e.x);
        }
        if (isFractional(e)) {
            pieces.fractional[static_cast<std::size_t>(p)] = true;
            pieces.fractional[static_cast<std::size_t>(q)] = true;
        }
    }
    return pieces;
}

// Pieces taken one by one from the seed, each the one most joined to those taken so far.
std::vector<std::int32_t> grownRegion(const Pieces &pieces, std::int32_t seed, std::int32_t size)
{
    std::vector<double> joinedBy(static_cast<std::size_t>(pieces.count), 0.0);
    std::vector<bool> taken(static_cast<std::size_t>(pieces.count), false);
    std::vector<std::int32_t> region;
    std::vector<std::int32_t> frontier;
    for (std::int32_t piece = seed;
         piece >= 0 && static_cast<std::int32_t>(region.size()) < size;) {
        region.push_back(piece);
        taken[static_cast<std::size_t>(piece)] = true;
        for (const auto &[q, x] : pieces.next[static_cast<std::size_t>(piece)]) {
            if (!taken[static_cast<std::size_t>(q)]) {
                frontier.push_back(q);
                joinedBy[static_cast<std::size_t>(q)] += x;
            }
        }
        piece = -1;
        for (const std::int32_t q : frontier) {
            if (!taken[static_cast<std::size_t>(q)]
                && (piece < 0
                    || joinedBy[static_cast<std::size_t>(q)]
                           > joinedBy[static_cast<std::size_t>(piece)])) {
                piece = q;
            }
        }
    }
    std::sort(region.begin(), region.end());
    return region;
}

// Class k + 1 for the places of the region's k-th piece, 0 for the rest.
std::vector<std::uint8_t> classesOf(const Pieces &pieces, std::span<const std::int32_t> region)
{
    std::vector<std::uint8_t> classOf(pieces.pieceOf.size(), 0);
    for (std::size_t v = 0; v < classOf.size(); ++v) {
        const auto found = std::lower_bound(region.begin(), region.end(), pieces.pieceOf[v]);
        if (found != region.end() && *found == pieces.pieceOf[v]) {
            classOf[v] = static_cast<std::uint8_t>(found - region.begin() + 1);
        }
    }
    return classOf;
}

} // namespace

std::int64_t cheapestGraphicalTour(std::span<const std::int32_t> weights, std::int32_t nodes)
{
    const std::vector<std::int64_t> wide(weights.begin(), weights.end());
    const Closure<std::int64_t> closure = closureOf(std::span<const std::int64_t>(wide), nodes);
    return heldKarp(std::span<const std::int64_t>(closure.distance), nodes).first;
}

std::optional<Cut> localCut(std::vector<std::uint8_t> classOf, std::int32_t classes,
                            std::span<const SupportEdge> support)
{
    const std::vector<double> shrunk = shrunkSolution(classOf, classes, support);
    if (allWhole(shrunk)) {
        return std::nullopt;
    }
    const std::optional<std::vector<double>> weights = separatingWeights(shrunk, classes);
    if (!weights) {
        return std::nullopt;
    }
    double largest = 0.0;
    for (const double w : *weights) {
        largest = std::isinf(w) ? largest : std::max(largest, w);
    }
    if (largest <= 0) {
        return std::nullopt;
    }
    WholeCut best;
    for (const std::int32_t top : largestWeights) {
        WholeCut cut = wholeCut(*weights, top / largest, shrunk, classes);
        if (cut.violation > best.violation) {
            best = std::move(cut);
        }
    }
    if (best.violation < clearViolation) {
        return std::nullopt;
    }
    // Weights with a common factor g: the cut over g, its rhs rounded up, holds for whole x.
    std::int32_t factor = 0;
    for (const std::int32_t w : best.weights) {
        factor = std::gcd(factor, w);
    }
    for (std::int32_t &w : best.weights) {
        w /= factor;
    }
    best.rhs = (best.rhs + factor - 1) / factor;
    return Cut{{},
               {},
               static_cast<std::int32_t>(best.rhs),
               {std::move(classOf), classes, std::move(best.weights)}};
}

namespace {

// The cuts from the maps of `size` classes grown from every fractional piece, each map once;
// those found so far once a stop is requested.
std::vector<Cut> cutsOfGrownMaps(const Pieces &pieces, std::int32_t size,
                                 std::span<const SupportEdge> support,
                                 const std::function<bool()> &stopRequested, const Spread &spread)
{
    std::vector<std::vector<std::int32_t>> regions;
    std::set<std::vector<std::int32_t>> tried;
    for (std::int32_t seed = 0; seed < pieces.count; ++seed) {
        if (!pieces.fractional[static_cast<std::size_t>(seed)]) {
            continue;
        }
        std::vector<std::int32_t> region = grownRegion(pieces, seed, size);
        if (tried.insert(region).second) {
            regions.push_back(std::move(region));
        }
    }
    std::vector<std::optional<Cut>> found(regions.size());
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> stopped = false;
    const std::function<void(std::int32_t)> tryMap = [&](std::int32_t k) {
        if (stopped.load(std::memory_order_relaxed)
            || (std::this_thread::get_id() == caller && stopRequested())) {
            stopped = true;
            return;
        }
        const std::vector<std::int32_t> &region = regions[static_cast<std::size_t>(k)];
        found[static_cast<std::size_t>(k)] = localCut(
            classesOf(pieces, region), static_cast<std::int32_t>(region.size()) + 1, support);
    };
    const auto count = static_cast<std::int32_t>(regions.size());
    if (spread) {
        spread(count, tryMap);
    } else {
        for (std::int32_t k = 0; k < count; ++k) {
            tryMap(k);
        }
    }
    std::vector<Cut> cuts;
    for (std::optional<Cut> &cut : found) {
        if (cut) {
            cuts.push_back(std::move(*cut));
        }
    }
    return cuts;
}

} // namespace

std::vector<Cut> localCuts(std::int32_t places, std::span<const SupportEdge> support,
                           GrownClasses grown, const std::function<bool()> &stopRequested,
                           const Spread &spread)
{
    const Pieces pieces = piecesOf(places, support);
    // Once a stop is requested, no other map is tried.
    bool stopped = false;
    const std::function<bool()> stop = [&] {
        stopped = stopped || (stopRequested && stopRequested());
        return stopped;
    };
    std::vector<Cut> cuts;
    for (std::int32_t classes = grown.fewest; classes <= grown.most && cuts.empty(); classes += 2) {
        // Class 0 keeps at least one piece.
        const std::int32_t size = std::min(classes, pieces.count - 1);
        if (size < 2) {
            break;
        }
        cuts = cutsOfGrownMaps(pieces, size, support, stop, spread);
        if (size < classes || stopped) {
            break;
        }
    }
    return cuts;
}

} // namespace exact
