#include "search.h"

#include "extended_sum.h"
#include "point_set.h"
#include "window.h"

#include <array>
#include <bit>
#include <span>
#include <utility>
#include <vector>

namespace experiment {
namespace {

void reportImprovement(RunState &state, Window &window, ImprovementObserver *observer,
                       double length);

// Sets of point numbers, walked from the lowest: one word for the trials of fewer than 64 points,
// which are all that a search can finish, and two words for the largest ones. Words of their
// own, rather than an array, so that a set stays in registers.
class SmallPointSet
{
public:
    static constexpr std::int32_t capacity = 64;

    void insert(std::int32_t point) { bits_ |= std::uint64_t{1} << point; }
    SmallPointSet without(std::int32_t point) const
    {
        SmallPointSet rest = *this;
        rest.bits_ &= ~(std::uint64_t{1} << point);
        return rest;
    }
    bool empty() const { return bits_ == 0; }
    // Only for a set that is not empty.
    std::int32_t lowest() const { return std::countr_zero(bits_); }

private:
    std::uint64_t bits_ = 0;
};

class LargePointSet
{
public:
    static constexpr std::int32_t capacity = 128;

    void insert(std::int32_t point)
    {
        if (point < 64) {
            low_ |= bit(point);
        } else {
            high_ |= bit(point);
        }
    }
    LargePointSet without(std::int32_t point) const
    {
        LargePointSet rest = *this;
        if (point < 64) {
            rest.low_ &= ~bit(point);
        } else {
            rest.high_ &= ~bit(point);
        }
        return rest;
    }
    bool empty() const { return (low_ | high_) == 0; }
    // Only for a set that is not empty.
    std::int32_t lowest() const
    {
        return low_ != 0 ? std::countr_zero(low_) : 64 + std::countr_zero(high_);
    }

private:
    static std::uint64_t bit(std::int32_t point) { return std::uint64_t{1} << (point & 63); }

    std::uint64_t low_ = 0;
    std::uint64_t high_ = 0;
};
static_assert(MaxPunts < LargePointSet::capacity, "a trial's points must fit the large set");

// One search below a partial path: the trial's distances, computed once, and the points not on
// the path. It follows lengths by their estimates (see Bound) and works out an exact length from
// the path in Cami only when an estimate falls near the bound, or at an improvement. Calls are
// counted in a register of its own, and written back at every improvement and at the end.
template<typename PointBits>
class Search
{
public:
    Search(RunState &state, Window &window, ImprovementObserver *observer, std::int32_t level,
           double length)
        : state_(state)
        , window_(window)
        , observer_(observer)
        , n_(state.NumPunts)
        , stride_(state.NumPunts + 1)
        , entryLevel_(level)
        , entryLength_(length)
        , bound_(state.Mida)
        , calls_(state.Iteracions)
    {
        for (std::int32_t a = 1; a <= n_; ++a) {
            for (std::int32_t b = 1; b <= n_; ++b) {
                distances_[a * stride_ + b]
                    = SplitExtended(experiment::distance(state.Punts[a], state.Punts[b]));
            }
            if (!state.Punts[a].Visitat) {
                unvisited_.insert(a);
            }
        }
    }

    // Leaves Iteracions and the Visitat flags as the step-by-step search would.
    ~Search()
    {
        state_.Iteracions = calls_;
        for (PointBits rest = unvisited_; !rest.empty(); rest = rest.without(rest.lowest())) {
            state_.Punts[rest.lowest()].Visitat = false;
        }
    }

    Search(const Search &) = delete;
    Search &operator=(const Search &) = delete;

    void run()
    {
        if (!unvisited_.empty()) {
            extend(entryLevel_, entryLength_, unvisited_);
        }
    }

private:
    // The point at `level` of Cami is reached by an open path estimated at `estimate`: every
    // unvisited point is tried next, in increasing order. A call that the bound prunes is counted
    // without being made, and so is the call for the last point, which finish() takes in place.
    void extend(std::int32_t level, double estimate, PointBits unvisited)
    {
        const std::int32_t point = state_.Cami[level];
        if (level + 1 == n_) {
            finish(level, estimate, unvisited.lowest());
            return;
        }
        for (PointBits rest = unvisited; !rest.empty();) {
            const std::int32_t next = rest.lowest();
            rest = rest.without(next);
            ++calls_;
            const SplitExtended &step = distance(point, next);
            const double open = estimate + step.high;
            if (bound_.reachedBy(
                    open, [&] { return exactLength(level); }, step)) {
                continue;
            }
            state_.Cami[level + 1] = next;
            const PointBits after = unvisited.without(next);
            if (level + 2 == n_) {
                finish(level + 1, open, after.lowest());
            } else {
                extend(level + 1, open, after);
            }
            if (stopped_) {
                return;
            }
        }
    }

    // The call for `last`, the one point left after the one at `level`, and the closing edge
    // back to the first point.
    void finish(std::int32_t level, double estimate, std::int32_t last)
    {
        ++calls_;
        const SplitExtended &step = distance(state_.Cami[level], last);
        const double open = estimate + step.high;
        if (bound_.reachedBy(
                open, [&] { return exactLength(level); }, step)) {
            return;
        }
        state_.Cami[n_] = last;
        const SplitExtended &closing = distance(last, state_.Cami[1]);
        if (!bound_.reachedBy(
                open + closing.high, [&] { return exactLength(n_); }, closing)) {
            improve(addDistance(exactLength(n_), closing.value()));
        }
    }

    // The open path up to Cami[level], added up edge by edge as the step-by-step search does.
    double exactLength(std::int32_t level) const
    {
        double length = entryLength_;
        for (std::int32_t k = entryLevel_; k < level; ++k) {
            length = addDistance(length, distance(state_.Cami[k], state_.Cami[k + 1]).value());
        }
        return length;
    }

    // The path holds every point now, so every point counts as visited while the window sees it.
    // Aturar can only change in the pump of an improvement: after one, it stops the search.
    [[gnu::cold, gnu::noinline]] void improve(double closed)
    {
        state_.Iteracions = calls_;
        for (std::int32_t i = 1; i <= n_; ++i) {
            state_.Punts[i].Visitat = true;
        }
        reportImprovement(state_, window_, observer_, closed);
        bound_.set(state_.Mida);
        stopped_ = state_.Aturar;
    }

    const SplitExtended &distance(std::int32_t a, std::int32_t b) const
    {
        return distances_[a * stride_ + b];
    }

    RunState &state_;
    Window &window_;
    ImprovementObserver *const observer_;
    const std::int32_t n_;
    const std::int32_t stride_;
    const std::int32_t entryLevel_;
    const double entryLength_;
    Bound bound_;
    std::uint32_t calls_;
    bool stopped_ = false;
    PointBits unvisited_;
    // distance(a, b) at [a * stride_ + b], exactly as at a 64-bit significand.
    std::array<SplitExtended, (MaxPunts + 1) * (MaxPunts + 1)> distances_;
};

// An improvement: the closed path in Cami, of `length`, is shorter than the bound. It is shown,
// and becomes the bound only after the pump and the pause, so that an improvement found just
// before a stop request is still kept.
void reportImprovement(RunState &state, Window &window, ImprovementObserver *observer,
                       double length)
{
    if (observer != nullptr) {
        observer->improvementFound(
            {length, shownIteracions(state),
             std::span<const std::int32_t>(state.Cami).subspan(1, state.NumPunts)});
    }
    if (window.pictureShown()) {
        window.drawImprovement(state);
    }
    window.setResultLabel(ResultLabel::Label2, static_cast<long double>(length));
    window.setResultLabel(ResultLabel::Label6, shownIteracions(state));
    window.runMessagePump();
    if (window.slowMotion()) {
        window.pause(slowMotionPauseMs);
    }
    state.Mida = length;
}

// Counts the improvements and keeps the last one's path, for the trial's outcome.
class ImprovementRecorder : public ImprovementObserver
{
public:
    explicit ImprovementRecorder(ImprovementObserver *next)
        : next_(next)
    {}

    void improvementFound(const Improvement &improvement) override
    {
        ++count;
        path.assign(improvement.path.begin(), improvement.path.end());
        if (next_ != nullptr) {
            next_->improvementFound(improvement);
        }
    }

    std::int32_t count = 0;
    std::vector<std::int32_t> path;

private:
    ImprovementObserver *next_;
};

class ExhaustiveSearch final : public PathFinder
{
public:
    FoundPath find(RunState &state, Window &window, ImprovementObserver *observer) const override
    {
        ImprovementRecorder recorder(observer);
        BuscaCami(state, window, 1, 1, 0.0, &recorder);
        return {std::move(recorder.path), shownIteracions(state), recorder.count};
    }
};

} // namespace

void prepareSearch(RunState &state)
{
    state.Punts[1].Visitat = true;
    state.Iteracions = 0;
}

const PathFinder &exhaustiveSearch()
{
    static const ExhaustiveSearch search;
    return search;
}

void BuscaCami(RunState &state, Window &window, std::int32_t level, std::int32_t point,
               double length, ImprovementObserver *observer)
{
    if (state.Aturar) {
        return;
    }
    ++state.Iteracions;
    if (length >= state.Mida) {
        return;
    }
    state.Cami[level] = point;
    if (level == state.NumPunts) {
        const double closed
            = addDistance(length, distance(state.Punts[state.Cami[1]], state.Punts[point]));
        if (closed < state.Mida) {
            reportImprovement(state, window, observer, closed);
        }
        return;
    }
    // Points are numbered from 1: a trial of up to 63 points fits one word.
    if (state.NumPunts < SmallPointSet::capacity) {
        Search<SmallPointSet>(state, window, observer, level, length).run();
    } else {
        Search<LargePointSet>(state, window, observer, level, length).run();
    }
}

} // namespace experiment
