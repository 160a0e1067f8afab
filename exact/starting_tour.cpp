#include "starting_tour.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <random>

namespace exact {
namespace {

// Gains below this are rounding, not improvements: taking them could cycle.
constexpr double minimumGain = 1e-7;

class LocalSearch
{
public:
    LocalSearch(const Distances &distances,
                const std::vector<std::vector<std::int32_t>> &neighbours)
        : d_(distances)
        , neighbours_(neighbours)
        , n_(distances.size())
        , position_(static_cast<std::size_t>(n_))
        , active_(static_cast<std::size_t>(n_), false)
    {}

    void setTour(std::vector<std::int32_t> tour)
    {
        tour_ = std::move(tour);
        for (std::int32_t k = 0; k < n_; ++k) {
            position_[static_cast<std::size_t>(tour_[at(k)])] = k;
        }
    }
    const std::vector<std::int32_t> &tour() const { return tour_; }

    double length() const
    {
        double sum = 0.0;
        for (std::int32_t k = 0; k < n_; ++k) {
            sum += d_.cost(tour_[at(k)], tour_[at(k + 1)]);
        }
        return sum;
    }

    // Applies improving 2-opt and Or-opt moves around the active places until none is left.
    void improve()
    {
        while (!queue_.empty()) {
            const std::int32_t a = queue_.front();
            queue_.pop_front();
            active_[static_cast<std::size_t>(a)] = false;
            if (twoOpt(a) || orOpt(a)) {
                activate(a);
            }
        }
    }

    void activateAll()
    {
        for (std::int32_t a = 0; a < n_; ++a) {
            activate(a);
        }
    }

    // A double bridge: the tour A B C D becomes A C B D, at three random cuts.
    void kick(std::minstd_rand &random)
    {
        std::uniform_int_distribution<std::int32_t> cut(1, n_ - 1);
        std::int32_t cuts[3] = {cut(random), cut(random), cut(random)};
        std::sort(std::begin(cuts), std::end(cuts));
        if (cuts[0] == cuts[1] || cuts[1] == cuts[2]) {
            return;
        }
        std::vector<std::int32_t> kicked(tour_.begin(), tour_.begin() + cuts[0]);
        kicked.insert(kicked.end(), tour_.begin() + cuts[1], tour_.begin() + cuts[2]);
        kicked.insert(kicked.end(), tour_.begin() + cuts[0], tour_.begin() + cuts[1]);
        kicked.insert(kicked.end(), tour_.begin() + cuts[2], tour_.end());
        for (const std::int32_t k :
             {0, cuts[0] - 1, cuts[0], cuts[1] - 1, cuts[1], cuts[2] - 1, cuts[2], n_ - 1}) {
            activate(kicked[static_cast<std::size_t>(k)]);
        }
        setTour(std::move(kicked));
    }

private:
    // Positions are only ever off by less than one round, so no division is needed (it was most
    // of the local search's time).
    std::int32_t wrapped(std::int32_t k) const { return k < 0 ? k + n_ : k >= n_ ? k - n_ : k; }
    std::size_t at(std::int32_t k) const { return static_cast<std::size_t>(wrapped(k)); }
    std::int32_t next(std::int32_t a) const { return tour_[at(position_[a] + 1)]; }
    std::int32_t previous(std::int32_t a) const { return tour_[at(position_[a] - 1)]; }
    double cost(std::int32_t a, std::int32_t b) const { return d_.cost(a, b); }

    void activate(std::int32_t a)
    {
        if (!active_[static_cast<std::size_t>(a)]) {
            active_[static_cast<std::size_t>(a)] = true;
            queue_.push_back(a);
        }
    }

    // Reverses the stretch from position `from` forward to position `to`.
    void reverse(std::int32_t from, std::int32_t to)
    {
        std::int32_t count = wrapped(to - from) + 1;
        for (std::int32_t i = from, j = to; count > 1; ++i, --j, count -= 2) {
            std::swap(tour_[at(i)], tour_[at(j)]);
            position_[tour_[at(i)]] = static_cast<std::int32_t>(at(i));
            position_[tour_[at(j)]] = static_cast<std::int32_t>(at(j));
        }
    }

    // Replaces the edges (a, next a) and (c, next c) by (a, c) and (next a, next c), or the same
    // with the previous places, for the first neighbour c for which that pays.
    bool twoOpt(std::int32_t a)
    {
        for (const bool forward : {true, false}) {
            const std::int32_t b = forward ? next(a) : previous(a);
            for (const std::int32_t c : neighbours_[static_cast<std::size_t>(a)]) {
                const double gain0 = cost(a, b) - cost(a, c);
                if (gain0 <= 0) {
                    break;
                }
                const std::int32_t e = forward ? next(c) : previous(c);
                if (c == b || e == a) {
                    continue;
                }
                if (gain0 + cost(c, e) - cost(b, e) > minimumGain) {
                    if (forward) {
                        reverse(position_[b], position_[c]);
                    } else {
                        reverse(position_[a], position_[e]);
                    }
                    for (const std::int32_t touched : {a, b, c, e}) {
                        activate(touched);
                    }
                    return true;
                }
            }
        }
        return false;
    }

    // Moves the stretch of 1 to 3 places that starts at `a` between two neighbouring places
    // elsewhere, in either orientation, when that pays.
    bool orOpt(std::int32_t a)
    {
        for (std::int32_t length = 1; length <= 3 && length <= n_ - 3; ++length) {
            const std::int32_t first = a;
            const std::int32_t last = tour_[at(position_[a] + length - 1)];
            const std::int32_t before = previous(first);
            const std::int32_t after = next(last);
            const double removed = cost(before, first) + cost(last, after) - cost(before, after);
            if (removed <= minimumGain) {
                continue;
            }
            for (const std::int32_t end : {first, last}) {
                for (const std::int32_t c : neighbours_[static_cast<std::size_t>(end)]) {
                    if (inStretch(c, first, length)) {
                        continue;
                    }
                    if (tryInsertion(first, last, length, removed, c)) {
                        return true;
                    }
                }
            }
        }
        return false;
    }

    bool inStretch(std::int32_t place, std::int32_t first, std::int32_t length) const
    {
        return wrapped(position_[place] - position_[first]) < length;
    }

    // Tries the stretch between c and either of its tour neighbours outside the stretch.
    bool tryInsertion(std::int32_t first, std::int32_t last, std::int32_t length, double removed,
                      std::int32_t c)
    {
        for (const std::int32_t e : {next(c), previous(c)}) {
            if (inStretch(e, first, length)) {
                continue;
            }
            const double kept = cost(c, e);
            const double straight = cost(c, first) + cost(last, e) - kept;
            const double turned = cost(c, last) + cost(first, e) - kept;
            const double added = std::min(straight, turned);
            if (removed - added > minimumGain) {
                // c, first .. last, e when c comes before e; otherwise the stretch runs from e's
                // side, which is the same as turning it.
                const bool cFirst = e == next(c);
                moveStretch(first, length, cFirst ? c : e, (straight <= turned) == cFirst);
                for (const std::int32_t touched : {first, last, c, e}) {
                    activate(touched);
                }
                return true;
            }
        }
        return false;
    }

    // Puts the stretch right after `place`, in its own order or turned.
    void moveStretch(std::int32_t first, std::int32_t length, std::int32_t place, bool sameOrder)
    {
        std::vector<std::int32_t> stretch;
        for (std::int32_t k = 0; k < length; ++k) {
            stretch.push_back(tour_[at(position_[first] + k)]);
        }
        if (!sameOrder) {
            std::reverse(stretch.begin(), stretch.end());
        }
        std::vector<std::int32_t> moved;
        for (std::int32_t k = length; k < n_; ++k) {
            const std::int32_t p = tour_[at(position_[first] + k)];
            moved.push_back(p);
            if (p == place) {
                moved.insert(moved.end(), stretch.begin(), stretch.end());
            }
        }
        setTour(std::move(moved));
    }

    const Distances &d_;
    const std::vector<std::vector<std::int32_t>> &neighbours_;
    const std::int32_t n_;
    std::vector<std::int32_t> tour_;
    std::vector<std::int32_t> position_;
    std::vector<bool> active_;
    std::deque<std::int32_t> queue_;
};

std::vector<std::int32_t> nearestNeighbourTour(const Distances &distances, std::int32_t start)
{
    const std::int32_t n = distances.size();
    std::vector<bool> visited(static_cast<std::size_t>(n), false);
    std::vector<std::int32_t> tour{start};
    visited[static_cast<std::size_t>(start)] = true;
    for (std::int32_t step = 1; step < n; ++step) {
        const std::int32_t here = tour.back();
        std::int32_t nearest = -1;
        for (std::int32_t b = 0; b < n; ++b) {
            if (!visited[static_cast<std::size_t>(b)]
                && (nearest < 0 || distances.cost(here, b) < distances.cost(here, nearest))) {
                nearest = b;
            }
        }
        visited[static_cast<std::size_t>(nearest)] = true;
        tour.push_back(nearest);
    }
    return tour;
}

constexpr std::int32_t startCount = 2;
constexpr std::int32_t kicksPerPlace = 1;

} // namespace

std::vector<std::int32_t> startingTour(const Distances &distances,
                                       const std::vector<std::vector<std::int32_t>> &neighbours)
{
    const std::int32_t n = distances.size();
    LocalSearch search(distances, neighbours);
    std::vector<std::int32_t> best;
    double bestLength = 0.0;
    for (std::int32_t s = 0; s < std::min(startCount, n); ++s) {
        search.setTour(nearestNeighbourTour(distances, s * n / startCount));
        search.activateAll();
        search.improve();
        if (best.empty() || search.length() < bestLength) {
            best = search.tour();
            bestLength = search.length();
        }
    }
    std::minstd_rand random(1);
    for (std::int32_t kick = 0; kick < kicksPerPlace * n; ++kick) {
        search.setTour(best);
        search.kick(random);
        search.improve();
        if (search.length() < bestLength - minimumGain) {
            best = search.tour();
            bestLength = search.length();
        }
    }
    std::rotate(best.begin(), std::find(best.begin(), best.end(), 0), best.end());
    return best;
}

} // namespace exact
