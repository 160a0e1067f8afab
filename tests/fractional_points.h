#pragma once

// Fractional points for checking the exact method's separations: perfect 2-matchings, the
// half-integral points that violate combs, and convex combinations of edge sets.

#include "tour_checks.h"

#include "exact/cut.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

inline exact::PlaceSet setOf(std::initializer_list<std::int32_t> places)
{
    exact::PlaceSet set;
    for (const std::int32_t p : places) {
        set.set(static_cast<std::size_t>(p));
    }
    return set;
}

// A random cover of the places by disjoint cycles of at least three places (a perfect
// 2-matching), as its edges.
inline std::vector<exact::Edge> randomTwoFactor(std::int32_t places, std::mt19937 &random)
{
    Tour order(static_cast<std::size_t>(places));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random);
    const std::size_t split = places >= 6 && random() % 2 == 0 ? 3 : order.size();
    std::vector<exact::Edge> edges;
    for (const auto &[from, to] :
         {std::pair{std::size_t{0}, split}, std::pair{split, order.size()}}) {
        for (std::size_t i = from; i < to; ++i) {
            edges.push_back(edgeOf(order[i], order[i + 1 < to ? i + 1 : from]));
        }
    }
    return edges;
}

// A random half-integral point of the 2-matching polytope, the kind that violates combs: two
// cycles at 1/2 (a triangle and a triangle or pentagon) whose places are joined in pairs by
// paths at 1 through the remaining places. Twice its values, as edges with their counts.
inline std::vector<exact::Edge> randomHalfIntegral(std::int32_t places, std::mt19937 &random)
{
    for (;;) {
        Tour order(static_cast<std::size_t>(places));
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), random);
        const std::size_t second = places >= 8 && random() % 2 == 0 ? 5 : 3;
        std::vector<exact::Edge> doubled;
        for (const auto &[from, to] :
             {std::pair{std::size_t{0}, std::size_t{3}}, std::pair{std::size_t{3}, 3 + second}}) {
            for (std::size_t i = from; i < to; ++i) {
                doubled.push_back(edgeOf(order[i], order[i + 1 < to ? i + 1 : from]));
            }
        }
        Tour ends(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(3 + second));
        std::shuffle(ends.begin(), ends.end(), random);
        std::vector<Tour> paths;
        for (std::size_t i = 0; i < ends.size(); i += 2) {
            paths.push_back({ends[i]});
        }
        for (std::size_t i = 3 + second; i < order.size(); ++i) {
            paths[random() % paths.size()].push_back(order[i]);
        }
        bool simple = true;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            paths[i].push_back(ends[2 * i + 1]);
            for (std::size_t j = 0; j + 1 < paths[i].size(); ++j) {
                const exact::Edge e = edgeOf(paths[i][j], paths[i][j + 1]);
                simple = simple && std::none_of(doubled.begin(), doubled.end(), [&](exact::Edge d) {
                             return d.a == e.a && d.b == e.b;
                         });
                doubled.insert(doubled.end(), {e, e});
            }
        }
        if (simple) {
            return doubled;
        }
    }
}

// A convex combination of the edge sets, weighted by `weights`, as an LP's support.
inline std::vector<exact::SupportEdge> mixture(const std::vector<std::vector<exact::Edge>> &parts,
                                               const std::vector<double> &weights)
{
    std::map<std::pair<std::int32_t, std::int32_t>, double> x;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        for (const exact::Edge &e : parts[i]) {
            x[{e.a, e.b}] += weights[i];
        }
    }
    std::vector<exact::SupportEdge> support;
    for (const auto &[ends, value] : x) {
        support.push_back({{ends.first, ends.second}, value});
    }
    return support;
}

inline std::vector<double> randomWeights(std::size_t count, std::mt19937 &random)
{
    std::vector<double> weights(count);
    for (double &w : weights) {
        w = static_cast<double>(std::uniform_int_distribution<int>(1, 8)(random));
    }
    const double total = std::accumulate(weights.begin(), weights.end(), 0.0);
    for (double &w : weights) {
        w /= total;
    }
    return weights;
}

// A random half-integral point mixed with count - 1 random 2-matchings, at random weights of
// which the half-integral point has half its own.
inline std::vector<exact::SupportEdge> randomCombPoint(std::int32_t places, std::size_t count,
                                                       std::mt19937 &random)
{
    std::vector<std::vector<exact::Edge>> parts{randomHalfIntegral(places, random)};
    for (std::size_t i = 1; i < count; ++i) {
        parts.push_back(randomTwoFactor(places, random));
    }
    std::vector<double> weights = randomWeights(count, random);
    weights.front() /= 2;
    return mixture(parts, weights);
}

// A mixture of `count` random tours of the places at random weights: a point of the tour
// polytope.
inline std::vector<exact::SupportEdge> randomTourMixture(std::int32_t places, std::size_t count,
                                                         std::mt19937 &random)
{
    std::vector<std::vector<exact::Edge>> tours;
    for (std::size_t i = 0; i < count; ++i) {
        const Tour tour = randomTour(places, random);
        std::vector<exact::Edge> edges;
        for (std::size_t j = 0; j < tour.size(); ++j) {
            edges.push_back(edgeOf(tour[j], tour[(j + 1) % tour.size()]));
        }
        tours.push_back(edges);
    }
    return mixture(tours, randomWeights(count, random));
}
