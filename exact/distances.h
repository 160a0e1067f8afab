#pragma once

// The distances between places, as the search has them and as the LP needs them.

#include "experiment/run_state.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace exact {

// The distances between places on the trial's geometry, computed once: as the search has them, at
// a 64-bit significand, and rounded to doubles for the LP and the local search, which only need
// them to within a unit of the last bit. Places are numbered from 0.
class Distances
{
public:
    explicit Distances(std::span<const experiment::TPunt> places,
                       const experiment::Geometry &geometry = experiment::plane);
    // The same, asking `stopRequested` every few rows: at 1000 places the first touch of the
    // tables' 24 MB took up to 0.5 s on a loaded machine. Nothing once it says so.
    static std::optional<Distances> unlessStopped(std::span<const experiment::TPunt> places,
                                                  const experiment::Geometry &geometry,
                                                  const std::function<bool()> &stopRequested);

    std::int32_t size() const { return size_; }
    long double exact(std::int32_t a, std::int32_t b) const { return exact_[index(a, b)]; }
    double cost(std::int32_t a, std::int32_t b) const { return cost_[index(a, b)]; }

private:
    // Room for the distances between `places` places, none of them measured yet.
    explicit Distances(std::size_t places);
    // Measures them row by row; false when `stopRequested`, if any, stopped it first.
    bool measure(std::span<const experiment::TPunt> places, const experiment::Geometry &geometry,
                 const std::function<bool()> &stopRequested);

    std::size_t index(std::int32_t a, std::int32_t b) const
    {
        return static_cast<std::size_t>(a) * static_cast<std::size_t>(size_)
               + static_cast<std::size_t>(b);
    }

    std::int32_t size_;
    std::vector<long double> exact_;
    std::vector<double> cost_;
};

} // namespace exact
