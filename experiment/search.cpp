// The shortest closed path search, fast: to the last bit what the step-by-step one does.

#include "search.h"

#include "distance_table.h"
#include "extended_sum.h"
#include "point_bits.h"
#include "point_set.h"
#include "window.h"

// SSE2, which every x86-64 processor has; the results are defined for x86's extended precision
// anyway (the static_assert in point_set.h).
#include <emmintrin.h>

#include <array>
#include <bit>
#include <span>
#include <utility>
#include <vector>

namespace experiment {
namespace {

void reportImprovement(RunState &state, Window &window, ImprovementObserver *observer,
                       double length);

// Two estimates side by side, in the SSE2 registers that every x86-64 processor has.
using Pair = double __attribute__((vector_size(16)));
using PairMask = std::int64_t __attribute__((vector_size(16)));

// One bit for each lane of `mask` that is set.
std::uint32_t laneBits(PairMask mask)
{
    return static_cast<std::uint32_t>(_mm_movemask_pd(std::bit_cast<__m128d>(mask)));
}

// How many of the four lowest bits of `mask` are set, without the popcnt instruction, which
// the baseline x86-64 lacks.
std::uint32_t bitCount(std::uint32_t mask)
{
    static constexpr std::array<std::uint8_t, 16> counts
        = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
    return counts[mask & 0xF];
}

// The three points left below a node, and the six orders of them, numbered as the search meets
// them: a-b-c, a-c-b, b-a-c, b-c-a, c-a-b, c-b-a. Below the node the search makes three tiers of
// calls: the first point of an order, its second, its third; `passed` holds, for each tier, a bit
// for each order (for the first tier, each first point) whose call its bound let through.
class LastThree
{
public:
    // The three points packed with the passed calls of one tier, in one word that one store
    // keeps.
    using Tier = std::uint64_t;

    LastThree(std::int32_t a, std::int32_t b, std::int32_t c)
        : packed_(static_cast<Tier>(a) | static_cast<Tier>(b) << 8 | static_cast<Tier>(c) << 16)
    {}

    // Where the last node's tier that passed any call is kept: slot 1; slot 0 takes the tier of
    // a node where none passed. Whether any did is close to a coin toss, and a store to one of
    // two slots costs less than a mispredicted branch.
    using KeptTier = std::array<Tier, 2>;
    void keepIfPassed(KeptTier &kept, std::uint32_t passed) const
    {
        kept[passed != 0] = packed_ | static_cast<Tier>(passed) << 24;
    }

    // The point that the last passed call of `tier` put into Cami, or 0 if none passed.
    static std::int32_t lastPoint(Tier tier, std::int32_t depth)
    {
        static constexpr std::uint8_t orders[3][6]
            = {{0, 1, 2, 0, 0, 0}, {1, 2, 0, 2, 0, 1}, {2, 1, 2, 0, 1, 0}};
        const auto passed = static_cast<std::uint32_t>(tier >> 24);
        if (passed == 0) {
            return 0;
        }
        const std::uint8_t which = orders[depth][std::bit_width(passed) - 1];
        return static_cast<std::int32_t>(tier >> (8 * which) & 0xFF);
    }

private:
    Tier packed_;
};

// One search below a partial path: the trial's distances and the points not on the path. It
// follows lengths by their estimates (see Bound) and works out an exact length from the path in
// Cami only when an estimate falls near the bound, or at an improvement. Calls are counted in a
// counter of its own, written back at every pump and at the end.
//
// Nodes with six points left or more try their calls one by one (tryEach). Nodes with five or four
// left decide all their calls at once and go down only into those that pass (searchTogether);
// below a node with four left, a call whose own three calls are all clearly pruned is only
// counted. Below a node with three left, all calls are decided at once (searchLastThree). A node
// where an estimate falls near the bound, or a closed path near an improvement, is taken step by
// step instead (extend), and so is any node entered with three points left or fewer.
template<typename PointBits>
class Search
{
public:
    Search(RunState &state, Window &window, ImprovementObserver *observer, const Clock &clock,
           std::int32_t level, double length)
        : state_(state)
        , window_(window)
        , observer_(observer)
        , n_(state.NumPunts)
        , entryLevel_(level)
        , entryLength_(length)
        , bound_(state.Mida)
        , calls_(state.Iteracions)
        , keepAlive_(clock, state.Iteracions)
        , distances_(state)
        , closingRow_(distances_.row(state.Cami[1]))
    {
        for (std::int32_t a = 1; a <= n_; ++a) {
            if (!state.Punts[a].Visitat) {
                unvisited_.insert(a);
            }
        }
    }

    // Leaves Iteracions and the Visitat flags as the step-by-step search would.
    ~Search()
    {
        flushLastThree();
        state_.Iteracions = calls_;
        for (PointBits rest = unvisited_; !rest.empty(); rest = rest.withoutLowest()) {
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
        if (level + 3 >= n_) {
            // Its calls write where searchLastThree() may have writes outstanding.
            flushLastThree();
        }
        if (level + 1 == n_) {
            finish(level, estimate, unvisited.lowest());
            return;
        }
        tryEach(level, estimate, unvisited, unvisited);
    }

    // The calls for the points of `candidates`, some of the unvisited ones, in increasing order.
    void tryEach(std::int32_t level, double estimate, PointBits unvisited, PointBits candidates)
    {
        const std::int32_t point = state_.Cami[level];
        const double *row = distances_.row(point);
        for (PointBits rest = candidates; !rest.empty();) {
            const std::int32_t next = rest.lowest();
            rest = rest.withoutLowest();
            ++calls_;
            const double open = estimate + row[next];
            if (reached(open, level, point, next)) {
                continue;
            }
            state_.Cami[level + 1] = next;
            descend(level + 1, open, unvisited.without(next));
            keepAlive();
            if (stopped_) {
                return;
            }
        }
    }

    // The point at `level` is on the path, `unvisited` are left after it.
    void descend(std::int32_t level, double estimate, PointBits unvisited)
    {
        if (level + 1 == n_) {
            finish(level, estimate, unvisited.lowest());
        } else if (level + 5 == n_) {
            searchTogether<5>(level, estimate, unvisited);
        } else if (level + 4 == n_) {
            searchTogether<4>(level, estimate, unvisited);
        } else {
            extend(level, estimate, unvisited);
        }
    }

    // A node with `Left` points left: the bound's decisions on its calls are taken at once, and
    // the calls counted as the step-by-step search meets them, up to each one let through.
    // Where an estimate falls near the bound, extend() takes the node step by step.
    template<std::int32_t Left>
    [[gnu::always_inline]] void searchTogether(std::int32_t level, double estimate,
                                               PointBits unvisited)
    {
        static constexpr std::size_t pairs = (Left + 1) / 2;
        // An odd last lane repeats the last point, and its bit is dropped.
        std::array<std::int32_t, 2 * pairs> next{};
        PointBits rest = unvisited;
        for (std::int32_t k = 0; k < Left; ++k) {
            next[k] = rest.lowest();
            rest = rest.withoutLowest();
        }
        next.back() = next[Left - 1];
        const double *row = distances_.row(state_.Cami[level]);
        const Pair from = {estimate, estimate};
        const Pair clearlyBelow = {bound_.clearlyBelow(), bound_.clearlyBelow()};
        const Pair clearlyAbove = {bound_.clearlyAbove(), bound_.clearlyAbove()};
        std::array<Pair, pairs> open;
        PairMask undecided = {0, 0};
        std::uint32_t passed = 0;
        for (std::size_t p = 0; p < pairs; ++p) {
            open[p] = from + Pair{row[next[2 * p]], row[next[2 * p + 1]]};
            const PairMask passes = open[p] < clearlyBelow;
            undecided |= passes ^ (open[p] <= clearlyAbove);
            passed |= laneBits(passes) << 2 * p;
        }
        if (laneBits(undecided) != 0) [[unlikely]] {
            extend(level, estimate, unvisited);
            return;
        }
        passed &= (1u << Left) - 1;
        const std::uint32_t deadEnds = passed & deadEndsBelow<Left>(next, open);
        // The calls of the points before `end` not counted yet: each one's own, and the three
        // below each dead end that passed.
        std::uint32_t counted = 0;
        const auto countUpTo = [&](std::uint32_t end) {
            const std::uint32_t between = (1u << end) - (1u << counted);
            calls_ += end - counted + 3 * bitCount(deadEnds & between);
            counted = end;
        };
        for (std::uint32_t live = passed & ~deadEnds; live != 0; live &= live - 1) {
            const auto i = static_cast<std::uint32_t>(std::countr_zero(live));
            countUpTo(i + 1);
            state_.Cami[level + 1] = next[i];
            const std::uint32_t improvementsBefore = improvements_;
            const double reached = open[i / 2][i % 2];
            if constexpr (Left == 4) {
                // The other three, in increasing order.
                const std::array<std::int32_t, 3> others
                    = {next[i == 0 ? 1 : 0], next[i <= 1 ? 2 : 1], next[i <= 2 ? 3 : 2]};
                searchLastThree(level + 1, reached, others, unvisited.without(next[i]));
            } else {
                searchTogether<Left - 1>(level + 1, reached, unvisited.without(next[i]));
            }
            if (stopped_) {
                return;
            }
            if (improvements_ != improvementsBefore) {
                // The decisions taken above were against the bound before the improvement.
                PointBits later;
                for (std::uint32_t j = i + 1; j < Left; ++j) {
                    later.insert(next[j]);
                }
                tryEach(level, estimate, unvisited, later);
                return;
            }
        }
        countUpTo(Left);
        if (passed != 0) {
            state_.Cami[level + 1] = next[static_cast<std::size_t>(std::bit_width(passed) - 1)];
        }
    }

    // For a node of four points left, a bit for each point whose three calls below are all
    // clearly pruned; for other nodes, none.
    template<std::int32_t Left, std::size_t Pairs>
    std::uint32_t deadEndsBelow(const std::array<std::int32_t, 2 * Pairs> &next,
                                const std::array<Pair, Pairs> &open) const
    {
        if constexpr (Left != 4) {
            return 0;
        } else {
            const double *rows[3]
                = {distances_.row(next[0]), distances_.row(next[1]), distances_.row(next[2])};
            const double d01 = rows[0][next[1]];
            const double d02 = rows[0][next[2]];
            const double d03 = rows[0][next[3]];
            const double d12 = rows[1][next[2]];
            const double d13 = rows[1][next[3]];
            const double d23 = rows[2][next[3]];
            const Pair clearlyAbove = {bound_.clearlyAbove(), bound_.clearlyAbove()};
            // Lanes of points 0 and 1, then of points 2 and 3, each grown to the other three.
            const PairMask live[2] = {(open[0] + Pair{d01, d01} <= clearlyAbove)
                                          | (open[0] + Pair{d02, d12} <= clearlyAbove)
                                          | (open[0] + Pair{d03, d13} <= clearlyAbove),
                                      (open[1] + Pair{d02, d03} <= clearlyAbove)
                                          | (open[1] + Pair{d12, d13} <= clearlyAbove)
                                          | (open[1] + Pair{d23, d23} <= clearlyAbove)};
            return ~(laneBits(live[0]) | laneBits(live[1]) << 2) & 0xF;
        }
    }

    // Below a node with three points left, the nine calls and their decisions are worked out at
    // once, in straight lines. Where every estimate is clearly decided and no closed path comes
    // near the bound, nothing below shows: the calls are counted together, and what they would
    // have left in Cami is kept for flushLastThree(). Otherwise extend() takes the node step by
    // step.
    void searchLastThree(std::int32_t level, double estimate,
                         const std::array<std::int32_t, 3> &points, PointBits unvisited)
    {
        const auto [a, b, c] = points;
        const double *row = distances_.row(state_.Cami[level]);
        const double ab = distances_.row(a)[b];
        const double ac = distances_.row(a)[c];
        const double bc = distances_.row(b)[c];
        const double toA = closingRow_[a];
        const double toB = closingRow_[b];
        const double toC = closingRow_[c];

        // Each pair holds the two orders that share a first point, both lanes of `first` alike.
        const Pair from = {estimate, estimate};
        const Pair first[3] = {from + Pair{row[a], row[a]}, from + Pair{row[b], row[b]},
                               from + Pair{row[c], row[c]}};
        const Pair second[3]
            = {first[0] + Pair{ab, ac}, first[1] + Pair{ab, bc}, first[2] + Pair{ac, bc}};
        const Pair third[3]
            = {second[0] + Pair{bc, bc}, second[1] + Pair{ac, ac}, second[2] + Pair{ab, ab}};
        const Pair closed[3]
            = {third[0] + Pair{toC, toB}, third[1] + Pair{toC, toA}, third[2] + Pair{toB, toA}};

        const Pair clearlyBelow = {bound_.clearlyBelow(), bound_.clearlyBelow()};
        const Pair clearlyAbove = {bound_.clearlyAbove(), bound_.clearlyAbove()};
        PairMask undecided = {0, 0};
        PairMask counted = {0, 0};
        std::uint32_t firstPassed = 0;
        std::uint32_t secondPassed = 0;
        std::uint32_t thirdPassed = 0;
        for (std::uint32_t x = 0; x < 3; ++x) {
            const PairMask passes[3]
                = {first[x] < clearlyBelow, second[x] < clearlyBelow, third[x] < clearlyBelow};
            undecided |= (passes[0] ^ (first[x] <= clearlyAbove))
                         | (passes[1] ^ (second[x] <= clearlyAbove))
                         | (passes[2] ^ (third[x] <= clearlyAbove)) | (closed[x] <= clearlyAbove);
            // A passed first call makes two calls below it, a passed second call one.
            counted -= passes[0] + passes[1];
            firstPassed |= (laneBits(passes[0]) & 1) << x;
            secondPassed |= laneBits(passes[1]) << 2 * x;
            thirdPassed |= laneBits(passes[2]) << 2 * x;
        }
        if (laneBits(undecided) != 0) [[unlikely]] {
            extend(level, estimate, unvisited);
            return;
        }
        calls_ += static_cast<std::uint32_t>(3 + counted[0] + counted[1]);
        const LastThree left(a, b, c);
        left.keepIfPassed(lastThree_[0], firstPassed);
        left.keepIfPassed(lastThree_[1], secondPassed);
        left.keepIfPassed(lastThree_[2], thirdPassed);
    }

    // Writes into Cami what the calls taken at once by searchLastThree() have left there since
    // the last flush: before any other call may write the same places, and at the end.
    void flushLastThree()
    {
        for (std::int32_t depth = 0; depth < 3; ++depth) {
            const std::int32_t point = LastThree::lastPoint(lastThree_[depth][1], depth);
            if (point != 0) {
                state_.Cami[n_ - 2 + depth] = point;
            }
            lastThree_[depth][1] = 0;
        }
    }

    // The call for `last`, the one point left after the one at `level`, and the closing edge
    // back to the first point.
    void finish(std::int32_t level, double estimate, std::int32_t last)
    {
        ++calls_;
        const std::int32_t point = state_.Cami[level];
        const double open = estimate + distances_.row(point)[last];
        if (reached(open, level, point, last)) {
            return;
        }
        state_.Cami[n_] = last;
        if (!reached(open + closingRow_[last], n_, last, state_.Cami[1])) {
            improve(addDistance(exactLength(n_), distances_.value(last, state_.Cami[1])));
        }
    }

    // Whether the path up to Cami[level] grown by the edge from `from` to `to`, estimated at
    // `estimate`, reaches the bound. Mostly the estimate decides on its own.
    bool reached(double estimate, std::int32_t level, std::int32_t from, std::int32_t to) const
    {
        if (estimate > bound_.clearlyAbove()) {
            return true;
        }
        if (estimate < bound_.clearlyBelow()) {
            return false;
        }
        return reachedExactly(estimate, level, from, to);
    }

    [[gnu::cold, gnu::noinline]] bool reachedExactly(double estimate, std::int32_t level,
                                                     std::int32_t from, std::int32_t to) const
    {
        return bound_.reachedBy(
            estimate, [&] { return exactLength(level); }, distances_.split(from, to));
    }

    // The open path up to Cami[level], added up edge by edge as the step-by-step search does.
    double exactLength(std::int32_t level) const
    {
        double length = entryLength_;
        for (std::int32_t k = entryLevel_; k < level; ++k) {
            length = addDistance(length, distances_.value(state_.Cami[k], state_.Cami[k + 1]));
        }
        return length;
    }

    // Between the improvements of a long search, the window's message pump runs now and then, so
    // that the window answers. It is called after every call that tryEach() makes, which leaves
    // at most a node of five points left between two looks, and where calls_ is exact. A stop
    // requested in the pump stops the search as one at an improvement does.
    void keepAlive()
    {
        if (keepAlive_.lookDue(calls_)) [[unlikely]] {
            lookAtTheClock();
        }
    }

    [[gnu::cold, gnu::noinline]] void lookAtTheClock()
    {
        if (keepAlive_.pumpDue(calls_)) {
            state_.Iteracions = calls_;
            window_.runMessagePump();
            stopped_ = state_.Aturar;
        }
    }

    // The path holds every point now, so every point counts as visited while the window sees it.
    // Aturar changes only in the window's pump: after an improvement's, it stops the search.
    [[gnu::cold, gnu::noinline]] void improve(double closed)
    {
        state_.Iteracions = calls_;
        for (std::int32_t i = 1; i <= n_; ++i) {
            state_.Punts[i].Visitat = true;
        }
        reportImprovement(state_, window_, observer_, closed);
        bound_.set(state_.Mida);
        ++improvements_;
        stopped_ = state_.Aturar;
    }

    RunState &state_;
    Window &window_;
    ImprovementObserver *const observer_;
    const std::int32_t n_;
    const std::int32_t entryLevel_;
    const double entryLength_;
    Bound bound_;
    std::uint32_t calls_;
    CountedKeepAlive keepAlive_;
    bool stopped_ = false;
    std::uint32_t improvements_ = 0;
    PointBits unvisited_;
    const DistanceTable distances_;
    const double *const closingRow_;
    // What the calls below nodes of three points left have put into Cami, and not yet written.
    std::array<LastThree::KeptTier, 3> lastThree_{};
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
        return {std::move(recorder.path), state.Mida, shownIteracions(state), recorder.count};
    }

    std::int32_t mostPoints() const override { return MaxPunts; }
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
               double length, ImprovementObserver *observer, const Clock &clock)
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
        const double closed = addDistance(
            length, distance(state.Punts[state.Cami[1]], state.Punts[point], state.geometry));
        if (closed < state.Mida) {
            reportImprovement(state, window, observer, closed);
        }
        return;
    }
    // Points are numbered from 1: a trial of up to 63 points fits one word.
    if (state.NumPunts < SmallPointSet::capacity) {
        Search<SmallPointSet>(state, window, observer, clock, level, length).run();
    } else {
        Search<LargePointSet>(state, window, observer, clock, level, length).run();
    }
}

} // namespace experiment
