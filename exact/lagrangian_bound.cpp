// A safe lower bound from any multipliers, in long double with its rounding subtracted.

#include "lagrangian_bound.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>

namespace exact {
namespace {

// Twice the unit roundoff at a 64-bit significand: a sum of k terms computed in long double is
// off by less than k of these times the sum of their magnitudes. The products here (whole
// coefficients of at most a few hundred times doubles) are exact.
constexpr long double unit = 0x1p-63L;

// Edges outside the LP with reduced costs below this are worth adding to it.
constexpr long double attractiveBelow = -1e-7L;

struct ActiveCut
{
    const Cut *cut;
    long double y;
};

// A running long double sum with what bounds its rounding error.
class BoundedSum
{
public:
    void add(long double term, long double error = 0.0L)
    {
        value_ += term;
        magnitude_ += std::fabs(term);
        inherited_ += error;
        ++terms_;
    }
    long double value() const { return value_; }
    long double error() const
    {
        return unit * static_cast<long double>(terms_ + 1) * magnitude_ + inherited_;
    }

private:
    long double value_ = 0.0L;
    long double magnitude_ = 0.0L;
    long double inherited_ = 0.0L;
    std::int64_t terms_ = 0;
};

// Each place's share of the multipliers, pi_v = y_v + the multipliers of the cuts with a set
// that holds v: an edge's reduced cost is at least c_e - pi_a - pi_b, as each set that one end
// is in counts at most once for it, and a subtracted edge only lowers its coefficient. Exactly,
// it is c_e - pi_a - pi_b + 2 (the multipliers of the sets that hold both ends) + (those of the
// cuts that subtract the edge): the sets of each place are listed for that.
// A local cut's class term adds y h_i to each place of class i, h_0 = 0 and h_i the largest
// weight of row i: w_ij <= h_i + h_j bounds every edge's weight, and the edge's cost is lowered
// by y (h_i + h_j - w_ij) exactly, listed at the places outside class 0.
struct ClassShare
{
    const ClassWeights *shrunk;
    std::vector<std::int32_t> h;
    long double y;
};

struct PlaceShares
{
    std::vector<long double> pi;
    std::vector<long double> magnitude;
    std::int64_t terms = 1;
    std::vector<std::vector<std::pair<const PlaceSet *, long double>>> sets;
    std::unordered_map<std::int64_t, std::pair<long double, std::int32_t>> subtracted;
    std::vector<ClassShare> classShares;
    std::vector<std::vector<std::int32_t>> classes; // each place's class shares
};

ClassShare classShare(const ClassWeights &shrunk, long double y)
{
    ClassShare share{&shrunk, std::vector<std::int32_t>(static_cast<std::size_t>(shrunk.classes)),
                     y};
    for (std::int32_t i = 1; i < shrunk.classes; ++i) {
        for (std::int32_t j = 0; j < shrunk.classes; ++j) {
            share.h[static_cast<std::size_t>(i)]
                = std::max(share.h[static_cast<std::size_t>(i)], shrunk.weight(i, j));
        }
    }
    return share;
}

void addClassShares(PlaceShares &shares, std::span<const ActiveCut> active)
{
    for (const ActiveCut &a : active) {
        if (!a.cut->shrunk.empty()) {
            shares.classShares.push_back(classShare(a.cut->shrunk, a.y));
        }
    }
    for (std::size_t k = 0; k < shares.classShares.size(); ++k) {
        const ClassShare &share = shares.classShares[k];
        for (std::size_t v = 0; v < shares.pi.size(); ++v) {
            const std::int32_t own = share.shrunk->classOf[v];
            if (own != 0) {
                const long double lift = share.y * share.h[static_cast<std::size_t>(own)];
                shares.pi[v] += lift;
                shares.magnitude[v] += lift;
                shares.classes[v].push_back(static_cast<std::int32_t>(k));
            }
        }
        shares.terms += 2;
    }
}

// The class terms' exact part of an edge's reduced cost, each a whole multiple of y, with how
// many roundings it took: two a term, as a weight past 2^11 leaves y times it inexact in long
// double.
struct ClassCorrection
{
    long double value = 0.0L;
    std::int64_t terms = 0;
};

ClassCorrection classCorrection(Edge edge, const PlaceShares &shares)
{
    ClassCorrection correction;
    const auto a = static_cast<std::size_t>(edge.a);
    const auto b = static_cast<std::size_t>(edge.b);
    const auto add = [&](const ClassShare &share, std::int32_t i, std::int32_t j) {
        correction.value += share.y
                            * (share.h[static_cast<std::size_t>(i)]
                               + share.h[static_cast<std::size_t>(j)] - share.shrunk->weight(i, j));
        correction.terms += 2;
    };
    for (const std::int32_t k : shares.classes[a]) {
        const ClassShare &share = shares.classShares[static_cast<std::size_t>(k)];
        add(share, share.shrunk->classOf[a], share.shrunk->classOf[b]);
    }
    for (const std::int32_t k : shares.classes[b]) {
        const ClassShare &share = shares.classShares[static_cast<std::size_t>(k)];
        if (share.shrunk->classOf[a] == 0) {
            add(share, 0, share.shrunk->classOf[b]);
        }
    }
    return correction;
}

std::int64_t edgeKey(Edge edge)
{
    return static_cast<std::int64_t>(edge.a) << 32 | edge.b;
}

PlaceShares placeShares(std::int32_t places, Multipliers y, std::span<const ActiveCut> active)
{
    const auto count = static_cast<std::size_t>(places);
    PlaceShares shares{std::vector<long double>(y.degree.begin(), y.degree.end()),
                       std::vector<long double>(count),
                       1,
                       decltype(PlaceShares::sets)(count),
                       {},
                       {},
                       decltype(PlaceShares::classes)(count)};
    for (std::size_t v = 0; v < count; ++v) {
        shares.magnitude[v] = std::fabs(shares.pi[v]);
    }
    for (const ActiveCut &a : active) {
        for (const PlaceSet &set : a.cut->sets) {
            forEachPlace(set, [&](std::int32_t place) {
                const auto v = static_cast<std::size_t>(place);
                shares.pi[v] += a.y;
                shares.magnitude[v] += a.y;
                shares.sets[v].emplace_back(&set, a.y);
            });
            ++shares.terms;
        }
        for (const Edge &e : a.cut->subtracted) {
            auto &[sum, terms] = shares.subtracted[edgeKey(e)];
            sum += a.y;
            ++terms;
        }
    }
    addClassShares(shares, active);
    return shares;
}

struct Reduced
{
    long double value;
    long double error;
};

// pi_v is a sum of one term per set of v and y_v, of magnitude at most its own; the sum of the
// shared sets and the five operations that join them round within `unit` times their terms and
// magnitudes.
Reduced reducedCost(long double cost, Edge edge, const PlaceShares &shares)
{
    const auto a = static_cast<std::size_t>(edge.a);
    const auto b = static_cast<std::size_t>(edge.b);
    const auto &fewer
        = shares.sets[a].size() <= shares.sets[b].size() ? shares.sets[a] : shares.sets[b];
    const std::size_t other = &fewer == &shares.sets[a] ? b : a;
    long double both = 0.0L;
    std::int64_t terms = 5;
    for (const auto &[set, y] : fewer) {
        if ((*set)[other]) {
            both += y;
            ++terms;
        }
    }
    long double sub = 0.0L;
    if (!shares.subtracted.empty()) {
        if (const auto found = shares.subtracted.find(edgeKey(edge));
            found != shares.subtracted.end()) {
            sub = found->second.first;
            terms += found->second.second;
        }
    }
    const ClassCorrection classes = classCorrection(edge, shares);
    terms += classes.terms;
    const long double value = cost - shares.pi[a] - shares.pi[b] + 2 * both + sub + classes.value;
    const auto summed = [&](std::size_t v) {
        return static_cast<long double>(shares.sets[v].size() + 2 * shares.classes[v].size() + 1)
               * shares.magnitude[v];
    };
    const long double error = unit
                              * (summed(a) + summed(b)
                                 + static_cast<long double>(terms)
                                       * (std::fabs(cost) + shares.magnitude[a]
                                          + shares.magnitude[b] + 2 * both + sub + classes.value));
    return {value, error};
}

} // namespace

LagrangianBound lagrangianBound(const EdgeIndex &edges, const Distances *distances,
                                std::span<const Cut> cuts, Multipliers y,
                                std::span<const EdgeFix> fixes,
                                std::span<const std::int32_t> columnOf, LagrangianBound recycled)
{
    const std::int32_t places = edges.places();
    BoundedSum bound;
    std::vector<ActiveCut> active;
    for (std::int32_t v = 0; v < places; ++v) {
        bound.add(2.0L * y.degree[static_cast<std::size_t>(v)]);
    }
    for (std::size_t k = 0; k < cuts.size(); ++k) {
        const long double multiplier = std::max(0.0, y.cut[k]);
        if (multiplier > 0) {
            active.push_back({&cuts[k], multiplier});
            bound.add(multiplier * cuts[k].rhs);
        }
    }
    const PlaceShares shares = placeShares(places, y, active);

    const std::size_t count = static_cast<std::size_t>(edges.count());
    LagrangianBound result{0.0L, std::move(recycled.reducedLow), std::move(recycled.reducedHigh),
                           std::move(recycled.attractive)};
    result.reducedLow.assign(count, 0.0L);
    result.reducedHigh.assign(count, 0.0L);
    result.attractive.clear();
    std::vector<std::pair<long double, std::int32_t>> attractive;
    for (std::int32_t id = 0; id < edges.count(); ++id) {
        const EdgeFix fix = fixes[static_cast<std::size_t>(id)];
        if (fix == EdgeFix::zero) {
            continue;
        }
        const Edge edge = edges.edge(id);
        const long double cost = distances != nullptr ? distances->cost(edge.a, edge.b) : 0.0L;
        const auto a = static_cast<std::size_t>(edge.a);
        const auto b = static_cast<std::size_t>(edge.b);
        const long double estimate = cost - shares.pi[a] - shares.pi[b];
        const long double estimateError
            = unit * static_cast<long double>(shares.terms + 3)
              * (std::fabs(cost) + shares.magnitude[a] + shares.magnitude[b]);
        if (fix == EdgeFix::free && estimate - estimateError > 0) {
            result.reducedLow[static_cast<std::size_t>(id)] = estimate - estimateError;
            result.reducedHigh[static_cast<std::size_t>(id)]
                = std::numeric_limits<long double>::infinity();
            continue;
        }
        const Reduced r = reducedCost(cost, edge, shares);
        result.reducedLow[static_cast<std::size_t>(id)] = r.value - r.error;
        result.reducedHigh[static_cast<std::size_t>(id)] = r.value + r.error;
        // A free edge adds min(0, its reduced cost), taken as min(0, value - error): whatever
        // may be negative counts.
        if (fix == EdgeFix::one || r.value < r.error) {
            bound.add(r.value, r.error);
        }
        if (fix == EdgeFix::free && r.value < attractiveBelow
            && columnOf[static_cast<std::size_t>(id)] < 0) {
            attractive.emplace_back(r.value, id);
        }
    }
    std::sort(attractive.begin(), attractive.end());
    for (const auto &[value, id] : attractive) {
        result.attractive.push_back(id);
    }
    result.value = bound.value() - bound.error();
    return result;
}

} // namespace exact
