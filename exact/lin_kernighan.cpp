// Lin–Kernighan moves on an array tour, and the double-bridge kicks between them.
#include "lin_kernighan.h"

#include <algorithm>
#include <deque>
#include <initializer_list>
#include <utility>

namespace exact {
namespace {

// Gains below this are rounding, not improvements: taking them could cycle.
constexpr double minimumGain = 1e-7;
// Alternatives tried for the first added edges of a move; deeper, only the most promising one.
constexpr std::int32_t breadth[] = {3, 2};
// The same for the first added edge of a move that takes a stretch elsewhere.
constexpr std::size_t segmentBreadth = 3;
constexpr std::int32_t deepestMove = 50;
// A kick's three stretches are each at most this long, so that it stays local and cheap.
constexpr std::int32_t longestKickStretch = 50;

// SplitMix64: a small generator of our own, so that the kicks are the same on every library.
class Generator
{
public:
    explicit Generator(std::uint64_t seed)
        : state_(seed)
    {}

    // Uniform enough over 0 .. bound - 1 for choosing kicks.
    std::int32_t below(std::int32_t bound)
    {
        return static_cast<std::int32_t>(next() % static_cast<std::uint64_t>(bound));
    }

private:
    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    std::uint64_t state_;
};

// The tour as an array with every place's position. Every change is a reversal of a stretch of
// positions, written to a journal, so that a rejected kick is undone by reversing them again
// backwards.
class ArrayTour
{
public:
    explicit ArrayTour(std::vector<std::int32_t> order)
        : order_(std::move(order))
        , n_(static_cast<std::int32_t>(order_.size()))
        , position_(order_.size())
    {
        for (std::int32_t k = 0; k < n_; ++k) {
            position_[static_cast<std::size_t>(order_[static_cast<std::size_t>(k)])] = k;
        }
    }

    std::int32_t size() const { return n_; }
    const std::vector<std::int32_t> &order() const { return order_; }
    std::int32_t at(std::int32_t k) const { return order_[index(k)]; }
    std::int32_t position(std::int32_t a) const { return position_[static_cast<std::size_t>(a)]; }
    // A neighbour's position passes only one end of the array: one test, not wrapped's two.
    std::int32_t next(std::int32_t a) const
    {
        const std::int32_t k = position(a) + 1;
        return order_[static_cast<std::size_t>(k == n_ ? 0 : k)];
    }
    std::int32_t previous(std::int32_t a) const
    {
        const std::int32_t k = position(a) - 1;
        return order_[static_cast<std::size_t>(k < 0 ? n_ - 1 : k)];
    }

    // Turns the path from `first` to `last` around, where `before` is the place next to `first`
    // outside it; the rest of the tour is turned instead when it is shorter, which gives the
    // same cycle.
    void turn(std::int32_t before, std::int32_t first, std::int32_t last)
    {
        const bool forward = next(before) == first;
        std::int32_t from = forward ? position(first) : position(last);
        std::int32_t to = forward ? position(last) : position(first);
        if (2 * (wrapped(to - from) + 1) > n_) {
            std::swap(from, to);
            ++from;
            --to;
        }
        reverse(from, to);
    }

    // Whether `b` lies on the path from `a` to `c`, forward or backward.
    bool between(std::int32_t a, std::int32_t b, std::int32_t c, bool forward) const
    {
        const std::int32_t step = forward ? 1 : -1;
        return wrapped(step * (position(b) - position(a)))
               <= wrapped(step * (position(c) - position(a)));
    }

    // Reverses the positions from `from` forward to `to`, as they are.
    void reverse(std::int32_t from, std::int32_t to)
    {
        from = wrapped(from);
        to = wrapped(to);
        journal_.emplace_back(from, to);
        // Both ends step past an end of the array at most once: the swaps run in stretches
        // that pass none, with no test for it inside.
        for (std::int32_t swaps = (wrapped(to - from) + 1) / 2; swaps > 0;) {
            const std::int32_t run = std::min({swaps, n_ - from, to + 1});
            swapEnds(from, to, run);
            swaps -= run;
            from = from + run == n_ ? 0 : from + run;
            to = to - run < 0 ? n_ - 1 : to - run;
        }
    }

    std::size_t changes() const { return journal_.size(); }
    void forgetChanges() { journal_.clear(); }

    void undoChangesAfter(std::size_t kept)
    {
        while (journal_.size() > kept) {
            const auto [from, to] = journal_.back();
            reverse(from, to);
            journal_.pop_back(); // the undoing reversal
            journal_.pop_back(); // the change it undid
        }
    }

private:
    // Swaps the places at `from` + k and `to` - k for k below `run`, none of them past an end.
    void swapEnds(std::int32_t from, std::int32_t to, std::int32_t run)
    {
        std::int32_t *order = order_.data();
        std::int32_t *position = position_.data();
        for (std::int32_t k = 0; k < run; ++k) {
            const std::int32_t i = from + k;
            const std::int32_t j = to - k;
            const std::int32_t a = order[i];
            const std::int32_t b = order[j];
            order[i] = b;
            order[j] = a;
            position[b] = i;
            position[a] = j;
        }
    }

    // Positions are only ever off by less than one round, so no division is needed.
    std::int32_t wrapped(std::int32_t k) const { return k < 0 ? k + n_ : k >= n_ ? k - n_ : k; }
    std::size_t index(std::int32_t k) const { return static_cast<std::size_t>(wrapped(k)); }

    std::vector<std::int32_t> order_;
    std::int32_t n_;
    std::vector<std::int32_t> position_;
    std::vector<std::pair<std::int32_t, std::int32_t>> journal_;
};

struct Edge
{
    std::int32_t a;
    std::int32_t b;
};

// A place's neighbour with the cost of the edge to it, which a move reads far more often than
// the rest of the table of costs.
struct Near
{
    std::int32_t place;
    double cost;
};

std::vector<std::vector<Near>>
nearWithCosts(const Distances &distances, const std::vector<std::vector<std::int32_t>> &neighbours)
{
    std::vector<std::vector<Near>> near(neighbours.size());
    for (std::size_t a = 0; a < neighbours.size(); ++a) {
        for (const std::int32_t b : neighbours[a]) {
            near[a].push_back({b, distances.cost(static_cast<std::int32_t>(a), b)});
        }
    }
    return near;
}

class LinKernighan
{
public:
    LinKernighan(const Distances &distances,
                 const std::vector<std::vector<std::int32_t>> &neighbours,
                 std::vector<std::int32_t> tour)
        : d_(distances)
        , near_(nearWithCosts(distances, neighbours))
        , tour_(std::move(tour))
        , active_(static_cast<std::size_t>(tour_.size()), false)
        , addedAt_(static_cast<std::size_t>(tour_.size()), 0)
    {}

    const std::vector<std::int32_t> &order() const { return tour_.order(); }

    // Improves the tour from every place until no improving move is left.
    void improveAll()
    {
        for (std::int32_t k = 0; k < tour_.size(); ++k) {
            activate(tour_.at(k));
        }
        improveActive();
        tour_.forgetChanges();
    }

    // Kicks the tour and improves it again; keeps the result only when it is shorter.
    void kick(Generator &generator)
    {
        const double added = doubleBridge(generator);
        const double won = improveActive();
        if (won - added > minimumGain) {
            tour_.forgetChanges();
        } else {
            tour_.undoChangesAfter(0);
        }
    }

private:
    double cost(std::int32_t a, std::int32_t b) const { return d_.cost(a, b); }

    void activate(std::int32_t a)
    {
        if (!active_[static_cast<std::size_t>(a)]) {
            active_[static_cast<std::size_t>(a)] = true;
            queue_.push_back(a);
        }
    }

    // Takes improving moves from the active places until none is left; returns the length won.
    double improveActive()
    {
        double won = 0.0;
        while (!queue_.empty()) {
            const std::int32_t t1 = queue_.front();
            queue_.pop_front();
            active_[static_cast<std::size_t>(t1)] = false;
            for (const std::int32_t t2 : {tour_.next(t1), tour_.previous(t1)}) {
                const double gain = improvingMove(t1, t2);
                if (gain > 0.0) {
                    won += gain;
                    activate(t1);
                    for (const std::int32_t place : touched_) {
                        activate(place);
                    }
                    break;
                }
            }
        }
        return won;
    }

    // A sequential move that removes the edge (t1, t2) first: applied, with its gain, when one
    // pays by more than rounding; otherwise the tour is left as it was and the gain is 0.
    double improvingMove(std::int32_t t1, std::int32_t t2)
    {
        start_ = tour_.changes();
        bestEnd_ = start_;
        bestGain_ = minimumGain;
        touched_.clear();
        bestTouched_ = 0;
        if (!deepen(0, t1, t2, cost(t1, t2))) {
            segmentMove(t1, t2);
        }
        tour_.undoChangesAfter(bestEnd_);
        touched_.resize(bestTouched_);
        return bestEnd_ > start_ ? bestGain_ : 0.0;
    }

    struct Candidate
    {
        std::int32_t t3;
        std::int32_t t4;
        double promise; // what removing (t3, t4) gives back for adding (t2, t3)
    };

    // The places t3 near t2 that the move may join to t2, the most promising first, at most
    // `count` of them: adding (t2, t3) leaves gain, and t4 is the neighbour of t3 that comes
    // after it on the way from t1 through t2 when `afterT3`, before it otherwise.
    std::vector<Candidate> &candidates(std::int32_t level, std::int32_t t1, std::int32_t t2,
                                       double gain, bool afterT3, std::size_t count)
    {
        const bool forward = tour_.next(t1) == t2;
        std::vector<Candidate> &found = candidates_[static_cast<std::size_t>(level)];
        found.clear();
        for (const auto [t3, added] : near_[static_cast<std::size_t>(t2)]) {
            if (gain - added <= 0.0) {
                break;
            }
            const std::int32_t t4 = forward != afterT3 ? tour_.previous(t3) : tour_.next(t3);
            if (t3 == t1 || t4 == t2 || t4 == t1 || isAdded(Edge{t3, t4})) {
                continue;
            }
            const Candidate candidate{t3, t4, cost(t3, t4) - added};
            // Deep in a move only the first of the most promising is taken, as a partial sort
            // of one would leave it: the others need not be kept.
            if (count != 1 || found.empty()) {
                found.push_back(candidate);
            } else if (candidate.promise > found.front().promise) {
                found.front() = candidate;
            }
        }
        count = std::min(count, found.size());
        std::partial_sort(
            found.begin(), found.begin() + static_cast<std::ptrdiff_t>(count), found.end(),
            [](const Candidate &x, const Candidate &y) { return x.promise > y.promise; });
        found.resize(count);
        return found;
    }

    std::size_t breadthAt(std::int32_t level) const
    {
        return static_cast<std::size_t>(level < std::ssize(breadth) ? breadth[level] : 1);
    }

    // Notes the tour as the best of the move when closing it with (last, t1) gains most.
    void noteClosing(std::int32_t t1, std::int32_t last, double gain)
    {
        if (gain - cost(last, t1) > bestGain_) {
            bestGain_ = gain - cost(last, t1);
            bestEnd_ = tour_.changes();
            bestTouched_ = touched_.size();
        }
    }

    // The tour holds the edge (t1, t2), which the move takes as removed; `gain` is what the move
    // has removed less what it has added so far. Adds an edge (t2, t3) and removes (t3, t4), so
    // that closing with (t4, t1) gives a tour again, and goes on from t4. Returns whether an
    // improvement was found, which ends the search.
    bool deepen(std::int32_t level, std::int32_t t1, std::int32_t t2, double gain)
    {
        for (const auto [t3, t4, promise] :
             candidates(level, t1, t2, gain, false, breadthAt(level))) {
            const std::size_t before = tour_.changes();
            const std::size_t touched = touched_.size();
            tour_.turn(t1, t2, t4);
            touched_.insert(touched_.end(), {t2, t3, t4});
            if (goOn(level + 1, t1, t4, gain + promise, {Edge{t2, t3}})) {
                return true;
            }
            tour_.undoChangesAfter(before);
            touched_.resize(touched);
        }
        return false;
    }

    // Notes the closing of the tour now at hand and searches deeper; returns whether the move
    // has found an improvement.
    bool goOn(std::int32_t level, std::int32_t t1, std::int32_t last, double gain,
              std::initializer_list<Edge> added)
    {
        noteClosing(t1, last, gain);
        if (level < deepestMove) {
            for (const Edge edge : added) {
                addEdge(edge, 1);
            }
            deepen(level, t1, last, gain);
            for (const Edge edge : added) {
                addEdge(edge, -1);
            }
        }
        return bestEnd_ > start_;
    }

    // The first step that a sequential move of 2-opt steps cannot take: t4 is t3's neighbour
    // away from t1, so adding (t2, t3) and removing (t3, t4) closes the path t2 .. t3 into a
    // cycle, which (t5, t6) on it then opens again, t5 joined to t4. This moves a stretch
    // elsewhere (turned or not), as Or-opt does.
    void segmentMove(std::int32_t t1, std::int32_t t2)
    {
        const bool forward = tour_.next(t1) == t2;
        for (const auto [t3, t4, promise] :
             candidates(0, t1, t2, cost(t1, t2), true, segmentBreadth)) {
            const double gain = cost(t1, t2) + promise;
            for (const auto [t5, added] : near_[static_cast<std::size_t>(t4)]) {
                if (gain - added <= 0.0) {
                    break;
                }
                if (t5 == t3 || t5 == t2 || !tour_.between(t2, t5, t3, forward)) {
                    continue;
                }
                if (reconnect(t1, t2, t3, t4, t5, gain - added)) {
                    return;
                }
            }
        }
    }

    // Both places t6 next to t5 open the cycle; tries each.
    bool reconnect(std::int32_t t1, std::int32_t t2, std::int32_t t3, std::int32_t t4,
                   std::int32_t t5, double gain)
    {
        const bool forward = tour_.next(t1) == t2;
        for (const bool afterT5 : {true, false}) {
            const std::int32_t t6 = forward == afterT5 ? tour_.next(t5) : tour_.previous(t5);
            if (isAdded(Edge{t5, t6})) {
                continue;
            }
            const std::size_t before = tour_.changes();
            const std::size_t touched = touched_.size();
            if (afterT5) {
                // t1 [t2 .. t5][t6 .. t3] t4 becomes t1 [t6 .. t3][t2 .. t5] t4.
                tour_.turn(t1, t2, t3);
                tour_.turn(t1, t3, t6);
                tour_.turn(t3, t5, t2);
            } else {
                // t1 [t2 .. t6][t5 .. t3] t4 becomes t1 [t6 .. t2][t3 .. t5] t4.
                tour_.turn(t1, t2, t6);
                tour_.turn(t2, t5, t3);
            }
            touched_.insert(touched_.end(), {t2, t3, t4, t5, t6});
            if (goOn(2, t1, t6, gain + cost(t5, t6), {Edge{t2, t3}, Edge{t4, t5}})) {
                return true;
            }
            tour_.undoChangesAfter(before);
            touched_.resize(touched);
        }
        return false;
    }

    bool isAdded(Edge edge) const
    {
        return addedAt_[static_cast<std::size_t>(edge.a)] > 0
               && addedAt_[static_cast<std::size_t>(edge.b)] > 0
               && std::find(added_.begin(), added_.end(), keyOf(edge)) != added_.end();
    }

    // An edge as one number, the same in either direction, so that a search compares once.
    static std::uint64_t keyOf(Edge edge)
    {
        const auto [low, high] = std::minmax(edge.a, edge.b);
        return static_cast<std::uint64_t>(low) << 32 | static_cast<std::uint32_t>(high);
    }

    // Counts, at both ends, the edges the move has added, so that most places need no search.
    void addEdge(Edge edge, std::int32_t change)
    {
        if (change > 0) {
            added_.push_back(keyOf(edge));
        } else {
            added_.pop_back();
        }
        addedAt_[static_cast<std::size_t>(edge.a)] += change;
        addedAt_[static_cast<std::size_t>(edge.b)] += change;
    }

    // Cuts three consecutive short stretches B C D out after a place and puts them back as
    // D C B, each in its own direction: four edges change, which no sequential move undoes at
    // once. Returns the length added.
    double doubleBridge(Generator &generator)
    {
        const std::int32_t n = tour_.size();
        const std::int32_t reach = std::max(1, std::min(longestKickStretch, (n - 1) / 3));
        const std::int32_t p = generator.below(n);
        const std::int32_t b = 1 + generator.below(reach);
        const std::int32_t c = 1 + generator.below(reach);
        const std::int32_t e = 1 + generator.below(reach);
        const std::int32_t ends[] = {tour_.at(p),
                                     tour_.at(p + 1),
                                     tour_.at(p + b),
                                     tour_.at(p + b + 1),
                                     tour_.at(p + b + c),
                                     tour_.at(p + b + c + 1),
                                     tour_.at(p + b + c + e),
                                     tour_.at(p + b + c + e + 1)};
        const double added = cost(ends[0], ends[5]) + cost(ends[6], ends[3])
                             + cost(ends[4], ends[1]) + cost(ends[2], ends[7])
                             - cost(ends[0], ends[1]) - cost(ends[2], ends[3])
                             - cost(ends[4], ends[5]) - cost(ends[6], ends[7]);
        tour_.reverse(p + 1, p + b + c + e);
        tour_.reverse(p + 1, p + e);
        tour_.reverse(p + e + 1, p + e + c);
        tour_.reverse(p + e + c + 1, p + e + c + b);
        for (const std::int32_t place : ends) {
            activate(place);
        }
        return added;
    }

    const Distances &d_;
    std::vector<std::vector<Near>> near_;
    ArrayTour tour_;
    std::vector<bool> active_;
    std::deque<std::int32_t> queue_;
    // The move under way: where its changes start in the journal, where the best of its
    // closings ends and what that one gains, the places it touched and the edges it added.
    std::size_t start_ = 0;
    std::size_t bestEnd_ = 0;
    double bestGain_ = 0.0;
    std::size_t bestTouched_ = 0;
    std::vector<std::int32_t> touched_;
    std::vector<std::uint64_t> added_;
    std::vector<std::int32_t> addedAt_;
    // Kept from move to move, one list a level, so that the search allocates nothing.
    std::vector<std::vector<Candidate>> candidates_
        = std::vector<std::vector<Candidate>>(deepestMove);
};

} // namespace

std::vector<std::int32_t>
chainedLinKernighan(const Distances &distances,
                    const std::vector<std::vector<std::int32_t>> &neighbours,
                    std::vector<std::int32_t> tour, std::int32_t kicks, std::uint64_t seed,
                    const std::function<bool()> &stopRequested)
{
    if (tour.size() < 4) {
        return tour; // one tour only, and too few places for a double bridge
    }
    const std::int32_t first = tour.front();
    LinKernighan search(distances, neighbours, std::move(tour));
    search.improveAll();
    Generator generator(seed);
    for (std::int32_t k = 0; k < kicks && !(stopRequested && stopRequested()); ++k) {
        search.kick(generator);
    }
    std::vector<std::int32_t> result = search.order();
    std::rotate(result.begin(), std::find(result.begin(), result.end(), first), result.end());
    return result;
}

double tourLength(const Distances &distances, std::span<const std::int32_t> tour)
{
    double length = 0.0;
    for (std::size_t k = 0; k < tour.size(); ++k) {
        length += distances.cost(tour[k], tour[(k + 1) % tour.size()]);
    }
    return length;
}

} // namespace exact
