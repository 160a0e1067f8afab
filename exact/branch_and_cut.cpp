// The branch and cut's tree: LP, pricing, cuts, bounds, branching and the tours it collects, on
// as many threads as it is given, each with an LP of its own.

#include "branch_and_cut.h"

#include "blossom_separation.h"
#include "branching.h"
#include "comb_separation.h"
#include "comb_tightening.h"
#include "cut_pool.h"
#include "cut_rows.h"
#include "domino_parity.h"
#include "edge_fixes.h"
#include "lagrangian_bound.h"
#include "local_cuts.h"
#include "lp_guided_tour.h"
#include "lp_rows.h"
#include "neighbours.h"
#include "starting_tour.h"
#include "subtour_separation.h"
#include "tie_margins.h"
#include "tied_tours.h"

#include "experiment/spare_threads.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>

namespace exact {
namespace {

// The LP starts with the edges to each place's nearest neighbours and the starting tour's.
constexpr std::int32_t candidateNeighbours = 10;
constexpr std::size_t pricedPerRound = 100;
// The LP's objective and the bound from its duals agree to far less than this share.
constexpr long double pricingMargin = 1e-6L;
constexpr double supportTolerance = 1e-9;
// Cuts at a node stop paying once three rounds raise its bound by less than this share.
constexpr double tailingOff = 1e-6;
constexpr std::size_t tailRounds = 3;
// Local cuts on small maps where the LP lies this share below the best tour (see TreeSettings).
constexpr double smallLocalCutsGap = 0.003;
constexpr GrownClasses smallLocalMaps{6, 6};
// The most violated domino-parity cuts a round takes: 50 rather than 20 halves the rounds that
// search for them (the roots of the hard 500-point trials: 155 searches against 197).
constexpr std::size_t dominoParityCutsPerRound = 50;
constexpr std::chrono::seconds progressInterval{1};
constexpr std::size_t basesKept = 16384;

// The split that made a part: the edge, the half, its value in the LP before and the LP's
// objective then, to learn from how far the part's first solve rises.
struct Split
{
    std::int32_t edge = -1; // none at the root
    EdgeFix fix = EdgeFix::free;
    double x = 0.0;
    double objective = 0.0;
};

struct Node
{
    long double bound = -std::numeric_limits<long double>::infinity();
    FixList fixes;
    LinearProgram::SavedBasis basis;
    std::vector<std::int32_t> basisCuts; // the pool's numbers of the basis's cut rows
    std::int32_t worker = -1;            // whose LP the basis is of, for its columns' edges
    std::int32_t depth = 0;
    Split split;
};

// The open node with the lowest bound comes first, the deeper one among equals.
bool comesLater(const Node &a, const Node &b)
{
    return a.bound > b.bound || (a.bound == b.bound && a.depth < b.depth);
}

struct Stopped
{};

// Whether a reduced cost alone lifts `bound` past the threshold with the edge at 1 (then it is
// out of every tour that may tie) or at 0 (then it is in every one).
EdgeFix fixBy(long double bound, long double low, long double high, long double threshold)
{
    if (low > 0 && realLowerBound(bound + low) > threshold) {
        return EdgeFix::zero;
    }
    if (high < 0 && realLowerBound(bound - high) > threshold) {
        return EdgeFix::one;
    }
    return EdgeFix::free;
}

struct NoRoom
{};

// What the threads working on one tree share: the open parts, ordered by bound, the tours that
// may tie and their threshold, the cut pool, the pseudo-costs, the fixes by the root's reduced
// costs, the work's counts and the progress. The thread that runs the tree (its owner) asks the
// caller whether to stop and tells it the progress; the others only read a flag it sets.
class SharedTree
{
public:
    // At most so many threads on one tree (each a slot for the edges of its LP's columns).
    static constexpr std::int32_t mostWorkers = 256;

    SharedTree(const Distances &distances, std::int32_t points, const TourMeasure &measure,
               const std::function<bool()> &stopRequested, const TreeSettings &settings)
        : d(distances)
        , edges(distances.size())
        , places(distances.size())
        , points(points)
        , measure(measure)
        , settings(settings)
        , stopRequested_(stopRequested)
        , globalFixes_(static_cast<std::size_t>(edges.count()), EdgeFix::free)
    {}

    TreeResult run();
    // Whether another thread took part.
    bool helped() const { return helpedParts_.load() > 0; }
    // Runs one more thread on the tree until it is done, stopped or failed: for a thread lent
    // while it runs.
    void help() noexcept;

    // The open part of the lowest bound, for a thread that has none: waits while other threads
    // may still split theirs; nothing once the tree is done or stopped.
    std::optional<Node> take(bool owner);
    // The thread that took a part has finished with it and its dive.
    void release();
    void push(Node node);
    std::size_t openParts();

    // The tree's fixes combined with a part's own; nothing when they clash.
    std::optional<std::vector<EdgeFix>> fixesOf(const FixList &fixes)
    {
        const std::lock_guard lock(tiesMutex_);
        return combineFixes(globalFixes_, fixes);
    }
    void collect(const PlaceTour &tour);
    void keepRootBound(const LagrangianBound &bound);
    // The threshold and the best length, as of `version` (which moves with every change).
    std::uint64_t tiesVersion() const { return tiesVersion_.load(std::memory_order_acquire); }
    std::uint64_t readTies(long double &threshold, double &best)
    {
        const std::lock_guard lock(tiesMutex_);
        threshold = ties_->threshold();
        best = ties_->best();
        return tiesVersion_.load(std::memory_order_relaxed);
    }

    // The bound of the part a thread works on (infinite while it has none), for the progress.
    void setWorkingBound(std::int32_t slot, long double bound)
    {
        workingBounds_[static_cast<std::size_t>(slot)].store(static_cast<double>(bound),
                                                             std::memory_order_relaxed);
    }
    // A slot for a thread's LP's columns, whose edges it appends to `columns` (room for every
    // edge, so that they never move while other threads read them); throws NoRoom when there are
    // too many threads.
    std::int32_t enrol(std::vector<std::int32_t> *&columns);
    // A thread other than the owner took a part.
    void countHelped() { helpedParts_.fetch_add(1, std::memory_order_relaxed); }
    // The edges of a thread's LP's columns, the first `count` of them, which it published.
    std::span<const std::int32_t> columnsOf(std::int32_t slot, std::int32_t count) const
    {
        return {columnLogs_[static_cast<std::size_t>(slot)]->data(),
                static_cast<std::size_t>(count)};
    }

    // Runs the tasks on this thread and on those waiting for a part (see Spread).
    void spread(std::int32_t count, const std::function<void(std::int32_t)> &task);

    // The owner's poll: the caller's answer, the progress, and every other thread told to stop.
    void pollStop();
    bool stopped() const { return stopped_.load(std::memory_order_relaxed); }

    const Distances &d;
    const EdgeIndex edges;
    const std::int32_t places;
    const std::int32_t points;
    const TourMeasure &measure;
    const TreeSettings &settings;
    std::vector<std::vector<std::int32_t>> neighbours;
    std::vector<std::int32_t> initialColumns;
    CutPool pool;
    PseudoCosts pseudoCosts;
    // The work's counts, of every thread.
    std::atomic<std::int64_t> nodes = 0;
    std::atomic<std::int64_t> lpSolves = 0;
    std::atomic<std::int64_t> cuts = 0;
    std::atomic<std::int64_t> columns = 0;
    std::atomic<std::int64_t> unsettled = 0;
    std::atomic<double> rootBound = 0.0;

private:
    void fixByRootBound();
    void stopAll();
    // A report a second, or one at once.
    enum class Report { whenDue, atOnce };
    void reportProgress(Report when);
    void startHelpers(std::vector<std::jthread> &helpers);

    const std::function<bool()> &stopRequested_;
    const std::function<bool()> stoppedFlag_ = [this] { return stopped(); };
    // Tasks that the threads waiting for a part take on meanwhile.
    struct Batch
    {
        const std::function<void(std::int32_t)> &task;
        const std::int32_t count;
        std::atomic<std::int32_t> next = 0;
        std::int32_t inside = 0; // other threads running its tasks
        std::exception_ptr failure;
    };
    void runTasks(Batch &batch) noexcept;
    // A batch with tasks left, if any, its tasks run on this thread.
    bool tookTasks(std::unique_lock<std::mutex> &lock);

    std::mutex openMutex_; // the open parts and the batches
    std::condition_variable openChanged_;
    std::condition_variable batchLeft_;
    std::vector<Batch *> batches_;
    std::vector<Node> open_;
    std::int32_t busy_ = 0; // threads with a part
    bool done_ = false;

    std::mutex tiesMutex_; // the tours, the root's bound and the fixes by it
    std::optional<TiedTours> ties_;
    double startLength_ = 0.0; // the starting tour's, for the statistics
    std::atomic<std::uint64_t> tiesVersion_ = 0;
    std::vector<EdgeFix> globalFixes_;
    long double rootBound_ = 0.0L;
    bool rootKept_ = false;
    // Sized before the tree starts, a stop asked after each: at 1000 points the first touch of
    // their 16 MB, when the root's bound was kept, took 0.2-0.3 s between two polls.
    std::vector<long double> rootLow_;
    std::vector<long double> rootHigh_;

    std::mutex workersMutex_;
    std::array<std::unique_ptr<std::vector<std::int32_t>>, mostWorkers> columnLogs_;
    std::array<std::atomic<double>, mostWorkers> workingBounds_{};
    std::int32_t workers_ = 0;
    std::exception_ptr failure_; // a thread's, passed on by the owner
    std::atomic<bool> stopped_ = false;
    std::atomic<std::int64_t> helpedParts_ = 0;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point nextReport_ = start_ + progressInterval;
};

// One thread's work on the tree, on an LP of its own: its columns and cut rows, the parts it
// takes and the dives down from them.
class Worker
{
public:
    Worker(SharedTree &shared, bool owner, const std::function<bool()> &stop)
        : shared_(shared)
        , d_(shared.d)
        , edges_(shared.edges)
        , places_(shared.places)
        , branching_(shared.settings.branching)
        , guidedTours_(shared.settings.guidedTours)
        , localCutsFrom_(shared.settings.localCutsFrom)
        , exactBlossomsFrom_(shared.settings.exactBlossomsFrom)
        , smallLocalCutsBelow_(shared.settings.smallLocalCutsBelow)
        , dominoParityFrom_(shared.settings.dominoParityFrom)
        , neighbours_(shared.neighbours)
        , owner_(owner)
        , stop_(stop)
        , slot_(shared.enrol(columnLog_))
        , lp_(shared.settings.makeLp ? shared.settings.makeLp(places_, stop)
                                     : clpProgram(places_, stop))
        , rows_(*lp_, shared.pool, edges_,
                places_ < shared.settings.sparseRowsBelow
                    || places_ >= shared.settings.sparseRowsFrom)
        , columnOf_(static_cast<std::size_t>(edges_.count()), -1)
        , columnEdge_(*columnLog_)
    {
        addColumns(shared.initialColumns);
    }

    void addFirstCut(const PlaceTour &start) { addCuts({exclusionOf(start)}); }

    // Dives from `first` (a part already taken, if any), then takes open parts and dives from
    // each, until none is left.
    void work(std::optional<Node> first = std::nullopt)
    {
        prepareBoundTables();
        if (first) {
            dive(std::move(*first));
        }
        while (std::optional<Node> taken = shared_.take(owner_)) {
            dive(std::move(*taken));
        }
    }

private:
    enum class Refutation { proven, pricedIn, unsettled };

    // From a part taken, down its halves of the lower bound while they may hold a tie.
    void dive(Node part)
    {
        if (!owner_) {
            shared_.countHelped();
        }
        std::optional<Node> next = std::move(part);
        while (next && next->bound <= threshold()) {
            const bool root = next->depth == 0;
            next = process(*next);
            if (root) {
                shared_.rootBound.store(
                    static_cast<double>(std::min(currentBound_, static_cast<long double>(best()))));
            }
        }
        setCurrentBound(std::numeric_limits<long double>::infinity());
        shared_.release();
    }

    long double threshold() const
    {
        refreshTies();
        return threshold_;
    }
    double best() const
    {
        refreshTies();
        return best_;
    }
    void refreshTies() const
    {
        if (shared_.tiesVersion() != tiesSeen_) {
            tiesSeen_ = shared_.readTies(threshold_, best_);
        }
    }

    void setCurrentBound(long double bound)
    {
        currentBound_ = bound;
        shared_.setWorkingBound(slot_, bound);
    }

    // The part's basis, saved by this thread's LP or another's: another's columns are matched
    // by their edges, those missing added first.
    void setBasis(const Node &node)
    {
        if (node.worker == slot_) {
            lp_->setBasis(node.basis, {}, rows_.savedRowOf(node.basisCuts));
            return;
        }
        const std::span<const std::int32_t> saved
            = shared_.columnsOf(node.worker, node.basis.columns);
        std::vector<std::int32_t> missing;
        for (const std::int32_t id : saved) {
            if (columnOf_[static_cast<std::size_t>(id)] < 0) {
                missing.push_back(id);
            }
        }
        if (!missing.empty()) {
            addColumns(missing);
        }
        std::vector<std::int32_t> savedColumnOf(static_cast<std::size_t>(lp_->columns()), -1);
        for (std::size_t k = 0; k < saved.size(); ++k) {
            savedColumnOf[static_cast<std::size_t>(columnOf_[static_cast<std::size_t>(saved[k])])]
                = static_cast<std::int32_t>(k);
        }
        lp_->setBasis(node.basis, savedColumnOf, rows_.savedRowOf(node.basisCuts));
    }

    // The thread that runs the tree asks its caller and tells it the tree's progress; the others
    // read what it heard.
    // The bound's tables, an entry an edge, are made before the first solve, with a stop asked
    // between them: at 1000 points the first touch of each takes up to 0.2 s on a loaded machine.
    void prepareBoundTables()
    {
        const auto count = static_cast<std::size_t>(edges_.count());
        bound_.reducedLow.resize(count);
        pollStop();
        bound_.reducedHigh.resize(count);
        pollStop();
    }

    void pollStop()
    {
        if (owner_) {
            shared_.pollStop();
        } else if (shared_.stopped()) {
            throw Stopped{};
        }
    }

    // A part of the space: its LP solved, priced, cut and solved again until its bound prunes
    // it, it yields a tour, or it is split. Of its two halves the one of the lower bound is
    // returned, to be taken next on the LP as it stands (Clp then starts from the factorization
    // it has); the other waits with the basis.
    std::optional<Node> process(Node &node)
    {
        nodeNumber_ = shared_.nodes.fetch_add(1, std::memory_order_relaxed) + 1;
        setCurrentBound(node.bound);
        std::optional<std::vector<EdgeFix>> fixes = shared_.fixesOf(node.fixes);
        if (!fixes || !tourPossible(edges_, *fixes)) {
            return std::nullopt;
        }
        if (!node.basis.status.empty()) {
            // Another thread's LP saved it: all its rows come back, so that this LP starts from
            // the same LP.
            const LpRows::Returning returning
                = node.worker == slot_ ? LpRows::Returning::tightRows : LpRows::Returning::allRows;
            rows_.restoreRows(node.basis, node.basisCuts, idleSolvesToRetire(places_), columnEdge_,
                              returning);
            setBasis(node);
        } else if (node.depth >= slackRowsLeaveOnDivesFrom(places_)) {
            // Taken on from the LP as it stands (mostly a dive from its parent's optimum), where
            // the rows slack at the last optimum have basic slacks: the basis holds without them.
            rows_.retireIdle(1);
        }
        applyBounds(*fixes);
        std::vector<double> history;
        bool solvedAfresh = false;
        bool guided = false;
        for (;;) {
            pollStop();
            shared_.lpSolves.fetch_add(1, std::memory_order_relaxed);
            LinearProgram::Outcome outcome = lp_->solve();
            if (outcome != LinearProgram::Outcome::optimal) {
                pollStop(); // a solve that a stop request cut short fails
            }
            if (outcome == LinearProgram::Outcome::infeasible) {
                Refutation refutation = refuteInfeasible(*fixes);
                if (refutation == Refutation::unsettled && !solvedAfresh) {
                    // Clp's ray may not hold as a proof: once more from the slack basis.
                    solvedAfresh = true;
                    outcome = lp_->solveAfresh();
                    refutation
                        = outcome == LinearProgram::Outcome::infeasible ? refuteInfeasible(*fixes)
                          : outcome == LinearProgram::Outcome::optimal  ? Refutation::pricedIn
                                                                        : Refutation::unsettled;
                }
                if (refutation == Refutation::pricedIn) {
                    continue;
                }
                shared_.unsettled.fetch_add(refutation == Refutation::unsettled ? 1 : 0,
                                            std::memory_order_relaxed);
                return std::nullopt;
            }
            if (outcome == LinearProgram::Outcome::failed) {
                shared_.unsettled.fetch_add(1, std::memory_order_relaxed);
                return std::nullopt;
            }
            learnFromSplit(node.split);
            rows_.age();
            // The bound over all edges is no more than the LP's objective: while that is below
            // the threshold, cuts come first and the edges outside the LP are priced only once
            // the cuts run out; but the root's first solve gives the progress a bound at once.
            const bool separated = currentBound_ > -std::numeric_limits<long double>::infinity()
                                   && lpObjective() < threshold() * (1 - pricingMargin);
            if (separated && cutsAdded(history, node.depth)) {
                continue;
            }
            const std::vector<double> degree
                = degreeMultipliers(lp_->degreeDuals(), lp_->cutDuals());
            bound_ = lagrangianBound(edges_, &d_, rows_.cuts(), {degree, lp_->cutDuals()}, *fixes,
                                     columnOf_, std::move(bound_));
            pollStop(); // the first bound's tables take a tenth of a second at 1000 points
            const LagrangianBound &bound = bound_;
            const long double realBound = realLowerBound(bound.value);
            setCurrentBound(std::max(currentBound_, realBound));
            if (realBound > threshold()) {
                return std::nullopt;
            }
            if (!bound.attractive.empty()) {
                addColumns(std::span(bound.attractive)
                               .first(std::min(pricedPerRound, bound.attractive.size())));
                // The objective may fall with new columns: the cuts' progress is measured anew.
                history.clear();
                continue;
            }
            if (node.depth == 0) {
                shared_.keepRootBound(bound);
                // Its first copy of the reduced costs takes a tenth of a second at 1000 points.
                pollStop();
            }
            if (fixByReducedCost(bound, *fixes, node.fixes)) {
                continue;
            }
            if (!separated && cutsAdded(history, node.depth)) {
                continue;
            }
            const std::vector<SupportEdge> support = supportOf(lp_->x());
            if (const std::optional<PlaceTour> tour = tourOf(support)) {
                collect(*tour);
                if (addCuts({exclusionOf(*tour)}) > 0) {
                    continue;
                }
                shared_.unsettled.fetch_add(1, std::memory_order_relaxed);
                return std::nullopt;
            }
            if (!guided && guidedTourDue(node)) {
                guided = true;
                if (guidedTourShorter(support)) {
                    continue;
                }
            }
            if (node.depth == 0 && shared_.settings.rootOnly) {
                shared_.unsettled.fetch_add(1, std::memory_order_relaxed);
                return std::nullopt;
            }
            if (const std::optional<SupportEdge> edge = branchingEdge(support, node.depth)) {
                return branch(node, *edge, bound);
            }
            shared_.unsettled.fetch_add(1, std::memory_order_relaxed);
            return std::nullopt;
        }
    }

    // A round of cuts on the LP's solution, from the pool first, local cuts last; `history` holds
    // the objective at each round, to tell when the cuts tail off.
    bool cutsAdded(std::vector<double> &history, std::int32_t depth)
    {
        const double objective = lpObjective();
        const std::vector<SupportEdge> support = supportOf(lp_->x());
        const bool tailing = history.size() >= tailRounds
                             && objective - history[history.size() - tailRounds]
                                    < tailingOff * std::fabs(objective);
        history.push_back(objective);
        return addCuts(rows_.violatedPoolCuts(support)) > 0
               || addCuts(separate(support, tailing)) > 0
               || (depth == 0 && !tailing && places_ >= dominoParityFrom_
                   && addCuts(dominoParityCuts(places_, support, dominoParityCutsPerRound, stop_,
                                               spread_))
                          > 0)
               || (depth == 0 && !tailing && places_ >= exactBlossomsFrom_
                   && places_ < localCutsFrom_ && addCuts(exactBlossoms(support)) > 0)
               || (depth <= 1 && places_ >= localCutsFrom_
                   && addCuts(localCuts(places_, support, GrownClasses{}, stop_, spread_)) > 0)
               || (smallLocalCutsDue(objective)
                   && addCuts(localCuts(places_, support, smallLocalMaps, stop_)) > 0);
    }

    std::vector<Cut> exactBlossoms(std::span<const SupportEdge> support) const
    {
        std::vector<Cut> blossoms = exactBlossomCuts(places_, support);
        std::transform(blossoms.begin(), blossoms.end(), blossoms.begin(), blossomForm);
        return blossoms;
    }

    bool smallLocalCutsDue(double objective) const
    {
        const double shortest = best();
        return places_ < smallLocalCutsBelow_ && places_ < localCutsFrom_
               && shortest - objective > smallLocalCutsGap * shortest;
    }

    void applyBounds(std::span<const EdgeFix> fixes)
    {
        for (std::int32_t column = 0; column < lp_->columns(); ++column) {
            const EdgeFix fix
                = fixes[static_cast<std::size_t>(columnEdge_[static_cast<std::size_t>(column)])];
            lp_->setBounds(column, fix == EdgeFix::one ? 1.0 : 0.0,
                           fix == EdgeFix::zero ? 0.0 : 1.0);
        }
    }

    // An infeasible LP proves the part empty only with a Farkas certificate that holds for all
    // edges: one from Clp's dual ray, in either sign, whose value stays positive in the safe
    // arithmetic. Edges outside the LP that spoil it are priced in instead.
    Refutation refuteInfeasible(std::span<const EdgeFix> fixes)
    {
        const std::vector<double> ray = lp_->infeasibilityRay();
        std::vector<std::int32_t> spoilers;
        for (const double sign : {-1.0, 1.0}) {
            if (ray.empty()) {
                break;
            }
            std::vector<double> y(ray.size());
            std::transform(ray.begin(), ray.end(), y.begin(), [&](double v) { return sign * v; });
            const std::span<const double> all(y);
            const std::span<const double> rows = all.subspan(static_cast<std::size_t>(places_));
            const std::vector<double> degree
                = degreeMultipliers(all.first(static_cast<std::size_t>(places_)), rows);
            const LagrangianBound farkas
                = lagrangianBound(edges_, nullptr, rows_.cuts(), {degree, rows}, fixes, columnOf_);
            if (farkas.value > 0) {
                return Refutation::proven;
            }
            spoilers.insert(spoilers.end(), farkas.attractive.begin(), farkas.attractive.end());
        }
        std::sort(spoilers.begin(), spoilers.end());
        spoilers.erase(std::unique(spoilers.begin(), spoilers.end()), spoilers.end());
        if (spoilers.empty()) {
            return Refutation::unsettled;
        }
        addColumns(std::span(spoilers).first(std::min(pricedPerRound, spoilers.size())));
        return Refutation::pricedIn;
    }

    EdgeFix fixFromBound(long double bound, long double low, long double high) const
    {
        return fixBy(bound, low, high, threshold());
    }

    // The same within the part, for its LP's columns; returns whether the LP must be solved
    // again because a fixed column's value was not yet at its fix.
    bool fixByReducedCost(const LagrangianBound &bound, std::vector<EdgeFix> &fixes,
                          FixList &nodeFixes)
    {
        bool moved = false;
        const std::span<const double> x = lp_->x();
        for (std::int32_t column = 0; column < lp_->columns(); ++column) {
            const std::int32_t id = columnEdge_[static_cast<std::size_t>(column)];
            if (fixes[static_cast<std::size_t>(id)] != EdgeFix::free) {
                continue;
            }
            const EdgeFix fix
                = fixFromBound(bound.value, bound.reducedLow[static_cast<std::size_t>(id)],
                               bound.reducedHigh[static_cast<std::size_t>(id)]);
            if (fix == EdgeFix::free) {
                continue;
            }
            fixes[static_cast<std::size_t>(id)] = fix;
            nodeFixes.emplace_back(id, fix);
            const double value = fix == EdgeFix::one ? 1.0 : 0.0;
            lp_->setBounds(column, value, value);
            moved = moved
                    || std::fabs(x[static_cast<std::size_t>(column)] - value) > supportTolerance;
        }
        return moved;
    }

    // The degree rows' multipliers for the cuts in their boundary form, from the LP's own.
    std::vector<double> degreeMultipliers(std::span<const double> degree,
                                          std::span<const double> rows) const
    {
        std::vector<double> multipliers(degree.begin(), degree.end());
        toBoundaryForm(multipliers, rows, rows_.cuts(), rows_.forms());
        return multipliers;
    }

    std::vector<SupportEdge> supportOf(std::span<const double> x) const
    {
        std::vector<SupportEdge> support;
        for (std::size_t column = 0; column < x.size(); ++column) {
            if (x[column] > supportTolerance) {
                support.push_back({edges_.edge(columnEdge_[column]), x[column]});
            }
        }
        return support;
    }

    // While the bound still rises, every kind of cut; once it stalls only what an integral
    // solution needs, its components.
    std::vector<Cut> separate(std::span<const SupportEdge> support, bool tailing) const
    {
        if (tailing) {
            const std::vector<PlaceSet> parts = components(places_, support);
            std::vector<Cut> cuts;
            if (parts.size() > 1) {
                cuts.push_back(subtourCut(parts.front()));
            }
            return cuts;
        }
        std::vector<Cut> cuts = subtourCuts(places_, support);
        for (Cut &blossom : blossomCuts(places_, support)) {
            cuts.push_back(std::move(blossom));
        }
        for (Cut &comb : combCuts(places_, support)) {
            cuts.push_back(std::move(comb));
        }
        for (Cut &comb : tighterCombs(places_, support, cuts, shared_.pool)) {
            cuts.push_back(std::move(comb));
        }
        return cuts;
    }

    // Cuts new to the pool, and those of the pool that are out of the LP, become rows.
    std::int32_t addCuts(const std::vector<Cut> &cuts)
    {
        const LpRows::Added added = rows_.add(cuts, columnEdge_);
        shared_.cuts.fetch_add(added.newCuts, std::memory_order_relaxed);
        return added.rows;
    }

    void addColumns(std::span<const std::int32_t> ids)
    {
        std::vector<LinearProgram::NewColumn> columns;
        for (const std::int32_t id : ids) {
            const Edge edge = edges_.edge(id);
            LinearProgram::NewColumn column{d_.cost(edge.a, edge.b), edge.a, edge.b, {}, {}};
            rows_.fillColumn(column);
            columnOf_[static_cast<std::size_t>(id)]
                = lp_->columns() + static_cast<std::int32_t>(columns.size());
            columnEdge_.push_back(id);
            columns.push_back(std::move(column));
        }
        lp_->addColumns(columns);
        shared_.columns.fetch_add(static_cast<std::int64_t>(ids.size()), std::memory_order_relaxed);
    }

    // The tour that an integral solution is, in order from place 0; nothing for a fractional
    // one.
    std::optional<PlaceTour> tourOf(std::span<const SupportEdge> support) const
    {
        std::vector<std::vector<std::int32_t>> next(static_cast<std::size_t>(places_));
        for (const SupportEdge &e : support) {
            if (!isWhole(e)) {
                return std::nullopt;
            }
            next[static_cast<std::size_t>(e.edge.a)].push_back(e.edge.b);
            next[static_cast<std::size_t>(e.edge.b)].push_back(e.edge.a);
        }
        if (std::any_of(next.begin(), next.end(), [](const auto &n) { return n.size() != 2; })) {
            return std::nullopt;
        }
        PlaceTour tour{0};
        std::int32_t previous = -1;
        while (tour.size() < static_cast<std::size_t>(places_)) {
            const std::vector<std::int32_t> &both = next[static_cast<std::size_t>(tour.back())];
            const std::int32_t step = both[0] != previous ? both[0] : both[1];
            if (step == 0) {
                return std::nullopt;
            }
            previous = tour.back();
            tour.push_back(step);
        }
        return tour;
    }

    // A tour that the LP found is measured and kept, and from then on left out by its own cut:
    // the LP has to show whether any other tour may still tie.
    void collect(const PlaceTour &tour) { shared_.collect(tour); }

    bool guidedTourDue(const Node &node) const
    {
        return places_ >= guidedTours_.from
               && (node.depth == 0 || nodeNumber_ % guidedTours_.every == 0);
    }

    // A tour that follows the LP's solution is collected as an integral solution's is, unless it
    // was met before: the pool holds the cut of every tour collected. Its cut waits in the pool
    // until the LP violates it. Returns whether the threshold fell.
    bool guidedTourShorter(std::span<const SupportEdge> support)
    {
        const PlaceTour tour = lpGuidedTour(d_, neighbours_, support, kicksFor(places_),
                                            static_cast<std::uint64_t>(nodeNumber_), stop_);
        pollStop();
        const long double before = threshold();
        if (shared_.pool.insert(exclusionOf(tour)).added) {
            collect(tour);
        }
        return threshold() < before;
    }

    Cut exclusionOf(const PlaceTour &tour) const
    {
        Cut exclusion{{}, {}, 1 - places_};
        for (std::size_t k = 0; k < tour.size(); ++k) {
            exclusion.subtracted.push_back(
                edges_.edge(edges_.id(tour[k], tour[(k + 1) % tour.size()])));
        }
        std::sort(
            exclusion.subtracted.begin(), exclusion.subtracted.end(),
            [](const Edge &x, const Edge &y) { return x.a < y.a || (x.a == y.a && x.b < y.b); });
        return exclusion;
    }

    Node branch(const Node &node, const SupportEdge &edge, const LagrangianBound &bound)
    {
        const std::int32_t id = edges_.id(edge.edge.a, edge.edge.b);
        const double objective = lpObjective();
        const long double low = bound.reducedLow[static_cast<std::size_t>(id)];
        const long double high = bound.reducedHigh[static_cast<std::size_t>(id)];
        std::array<Node, 2> children;
        for (const EdgeFix fix : {EdgeFix::one, EdgeFix::zero}) {
            const long double lift
                = fix == EdgeFix::one ? std::max(0.0L, low) : std::max(0.0L, -high);
            Node &child = children[fix == EdgeFix::one ? 0 : 1];
            child = {realLowerBound(bound.value + lift), node.fixes, {}, {}, -1, node.depth + 1,
                     {id, fix, edge.x, objective}};
            child.fixes.emplace_back(id, fix);
        }
        const std::size_t taken = children[1].bound < children[0].bound ? 1 : 0;
        Node &waiting = children[1 - taken];
        // A basis takes some 16 KB at 1000 points: past so many open parts, a part waits without
        // one and starts from whatever basis the LP has then.
        if (shared_.openParts() < basesKept) {
            waiting.basis = lp_->basis();
            waiting.basisCuts.assign(rows_.poolIds().begin(), rows_.poolIds().end());
            waiting.worker = slot_;
        }
        shared_.push(std::move(waiting));
        return std::move(children[taken]);
    }

    // A fractional edge chosen by reliability branching among the rule's candidates; none when
    // the solution is integral but no tour (the LP then broke one of its own rows).
    std::optional<SupportEdge> branchingEdge(std::span<const SupportEdge> support,
                                             std::int32_t depth)
    {
        const std::vector<SupportEdge> ranked = rankedCandidates(support);
        if (ranked.empty()) {
            return std::nullopt;
        }
        std::vector<BranchCandidate> candidates;
        for (const SupportEdge &e : ranked) {
            candidates.push_back({edges_.id(e.edge.a, e.edge.b), e.x});
        }
        const auto probe = [&](std::span<const std::int32_t> ids) {
            std::vector<std::int32_t> columns;
            for (const std::int32_t id : ids) {
                columns.push_back(columnOf_[static_cast<std::size_t>(id)]);
            }
            return lp_->probe(columns, {probePivots(places_), probesOnTightRows(places_)});
        };
        return ranked[chooseBranch(candidates, shared_.pseudoCosts, probesAtDepth(depth), probe)];
    }

    // How far the first solve of a part rose above the LP it was split from.
    void learnFromSplit(Split &split)
    {
        if (split.edge < 0) {
            return;
        }
        shared_.pseudoCosts.record(split.edge, split.fix, split.x, lpObjective() - split.objective);
        split.edge = -1;
    }

    double lpObjective() const
    {
        const std::span<const double> x = lp_->x();
        double sum = 0.0;
        for (std::size_t column = 0; column < x.size(); ++column) {
            const Edge edge = edges_.edge(columnEdge_[column]);
            sum += d_.cost(edge.a, edge.b) * x[column];
        }
        return sum;
    }

    // The fractional edges, the one the rule prefers first.
    std::vector<SupportEdge> rankedCandidates(std::span<const SupportEdge> support) const
    {
        const auto cost = [&](const SupportEdge &e) { return d_.cost(e.edge.a, e.edge.b); };
        std::vector<SupportEdge> ranked;
        for (const SupportEdge &e : support) {
            if (isFractional(e)) {
                ranked.push_back(e);
            }
        }
        const auto before = [&](const SupportEdge &e, const SupportEdge &f) {
            if (branching_ == Branching::closestToHalf
                && std::fabs(e.x - 0.5) != std::fabs(f.x - 0.5)) {
                return std::fabs(e.x - 0.5) < std::fabs(f.x - 0.5);
            }
            return cost(e) > cost(f);
        };
        std::stable_sort(ranked.begin(), ranked.end(), before);
        return ranked;
    }

    SharedTree &shared_;
    const Distances &d_;
    const EdgeIndex &edges_;
    const std::int32_t places_;
    const Branching branching_;
    const GuidedTourSchedule guidedTours_;
    const std::int32_t localCutsFrom_;
    const std::int32_t exactBlossomsFrom_;
    const std::int32_t smallLocalCutsBelow_;
    const std::int32_t dominoParityFrom_;
    const std::vector<std::vector<std::int32_t>> &neighbours_;
    const bool owner_;
    const std::function<bool()> &stop_;
    std::vector<std::int32_t> *columnLog_; // set by enrol, before the slot
    const std::int32_t slot_;
    const std::unique_ptr<LinearProgram> lp_;
    LpRows rows_;
    std::vector<std::int32_t> columnOf_;
    std::vector<std::int32_t> &columnEdge_;
    LagrangianBound bound_; // the last solve's, whose memory the next one reuses
    long double currentBound_ = 0.0L;
    std::int64_t nodeNumber_ = 0; // of the part in hand, counted over all threads
    mutable std::uint64_t tiesSeen_ = ~std::uint64_t{0};
    mutable long double threshold_ = 0.0L;
    mutable double best_ = 0.0;
    const Spread spread_
        = [this](std::int32_t count, const std::function<void(std::int32_t)> &task) {
              shared_.spread(count, task);
          };
};

std::int32_t SharedTree::enrol(std::vector<std::int32_t> *&columns)
{
    const std::lock_guard lock(workersMutex_);
    if (workers_ == mostWorkers) {
        throw NoRoom{};
    }
    auto &log = columnLogs_[static_cast<std::size_t>(workers_)];
    log = std::make_unique<std::vector<std::int32_t>>();
    log->reserve(static_cast<std::size_t>(edges.count()));
    columns = log.get();
    workingBounds_[static_cast<std::size_t>(workers_)].store(
        std::numeric_limits<double>::infinity());
    return workers_++;
}

std::optional<Node> SharedTree::take(bool owner)
{
    std::unique_lock lock(openMutex_);
    for (;;) {
        if (stopped() || done_) {
            return std::nullopt;
        }
        if (!open_.empty()) {
            std::pop_heap(open_.begin(), open_.end(), comesLater);
            Node node = std::move(open_.back());
            open_.pop_back();
            ++busy_;
            return node;
        }
        if (busy_ == 0) {
            done_ = true;
            openChanged_.notify_all();
            return std::nullopt;
        }
        if (tookTasks(lock)) {
            continue;
        }
        if (!owner) {
            openChanged_.wait(lock);
            continue;
        }
        // The owner answers a stop request while it waits for the others to split their parts.
        openChanged_.wait_for(lock, std::chrono::milliseconds(10));
        lock.unlock();
        pollStop();
        lock.lock();
    }
}

void SharedTree::spread(std::int32_t count, const std::function<void(std::int32_t)> &task)
{
    if (settings.threads == 1 && settings.spareThreads == nullptr) {
        for (std::int32_t k = 0; k < count; ++k) {
            task(k);
        }
        return;
    }
    Batch batch{task, count, 0, 0, nullptr};
    {
        const std::lock_guard lock(openMutex_);
        batches_.push_back(&batch);
        openChanged_.notify_all();
    }
    runTasks(batch);
    {
        std::unique_lock lock(openMutex_);
        batches_.erase(std::find(batches_.begin(), batches_.end(), &batch));
        batchLeft_.wait(lock, [&] { return batch.inside == 0; });
    }
    if (batch.failure) {
        std::rethrow_exception(batch.failure);
    }
}

void SharedTree::runTasks(Batch &batch) noexcept
{
    for (std::int32_t k = batch.next++; k < batch.count; k = batch.next++) {
        try {
            batch.task(k);
        } catch (...) {
            const std::lock_guard lock(workersMutex_);
            batch.failure = batch.failure ? batch.failure : std::current_exception();
            batch.next = batch.count;
        }
    }
}

bool SharedTree::tookTasks(std::unique_lock<std::mutex> &lock)
{
    const auto open = std::find_if(batches_.begin(), batches_.end(),
                                   [](const Batch *b) { return b->next < b->count; });
    if (open == batches_.end()) {
        return false;
    }
    Batch &batch = **open;
    ++batch.inside;
    lock.unlock();
    runTasks(batch);
    lock.lock();
    --batch.inside;
    batchLeft_.notify_all();
    return true;
}

void SharedTree::release()
{
    const std::lock_guard lock(openMutex_);
    --busy_;
    if (busy_ == 0 && open_.empty()) {
        openChanged_.notify_all();
    }
}

void SharedTree::push(Node node)
{
    const std::lock_guard lock(openMutex_);
    open_.push_back(std::move(node));
    std::push_heap(open_.begin(), open_.end(), comesLater);
    openChanged_.notify_one();
}

std::size_t SharedTree::openParts()
{
    const std::lock_guard lock(openMutex_);
    return open_.size();
}

// A tour that the LP found is measured and kept, and from then on left out by its own cut: the
// LP has to show whether any other tour may still tie.
void SharedTree::collect(const PlaceTour &tour)
{
    const std::lock_guard lock(tiesMutex_);
    if (ties_->offer(tour)) {
        if (rootKept_) {
            fixByRootBound();
        }
        tiesVersion_.fetch_add(1, std::memory_order_release);
    }
}

// The root's multipliers bound every tour: an edge whose reduced cost alone lifts the root bound
// past the threshold is out of every tour that may tie, or in every one.
void SharedTree::keepRootBound(const LagrangianBound &bound)
{
    const std::lock_guard lock(tiesMutex_);
    rootBound_ = bound.value;
    rootKept_ = true;
    rootLow_ = bound.reducedLow;
    rootHigh_ = bound.reducedHigh;
    fixByRootBound();
}

void SharedTree::fixByRootBound()
{
    const long double threshold = ties_->threshold();
    for (std::size_t id = 0; id < rootLow_.size(); ++id) {
        if (globalFixes_[id] == EdgeFix::free) {
            globalFixes_[id] = fixBy(rootBound_, rootLow_[id], rootHigh_[id], threshold);
        }
    }
}

void SharedTree::pollStop()
{
    if (stopped() || stopRequested_()) {
        // The caller's stop, not a thread's failure: the tree's figures as it leaves them, the
        // last word of its work.
        if (!stopped()) {
            reportProgress(Report::atOnce);
        }
        stopAll();
        throw Stopped{};
    }
    reportProgress(Report::whenDue);
}

void SharedTree::stopAll()
{
    const std::lock_guard lock(openMutex_);
    stopped_ = true;
    openChanged_.notify_all();
}

// The tree's figures once, whichever threads work on it: the best length, the lowest bound of
// the open parts and of those in hand, and how many parts are open or in hand.
void SharedTree::reportProgress(Report when)
{
    const ProgressReport &progress = settings.progress;
    // No figures before the starting tour, which gives the first best length.
    if (!progress || !ties_) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (when == Report::whenDue && now < nextReport_) {
        return;
    }
    nextReport_ = now + progressInterval;
    double best = 0.0;
    {
        const std::lock_guard lock(tiesMutex_);
        best = ties_->best();
    }
    double lower = std::numeric_limits<double>::infinity();
    std::int64_t parts = 0;
    {
        const std::lock_guard lock(openMutex_);
        if (!open_.empty()) {
            lower = static_cast<double>(open_.front().bound);
        }
        parts = static_cast<std::int64_t>(open_.size()) + busy_;
    }
    {
        const std::lock_guard lock(workersMutex_);
        for (std::int32_t k = 0; k < workers_; ++k) {
            lower = std::min(
                lower, workingBounds_[static_cast<std::size_t>(k)].load(std::memory_order_relaxed));
        }
    }
    progress({best, std::clamp(lower, 0.0, best), std::max<std::int64_t>(parts, 1),
              std::chrono::duration<double>(now - start_).count()});
}

void SharedTree::help() noexcept
{
    {
        const std::lock_guard lock(openMutex_);
        if (done_ || stopped()) {
            return;
        }
    }
    std::optional<Worker> worker;
    try {
        worker.emplace(*this, false, stoppedFlag_);
    } catch (...) {
        return; // a thread that can't set up its LP leaves the work to the others
    }
    try {
        worker->work();
    } catch (const Stopped &) {
    } catch (...) {
        {
            const std::lock_guard lock(workersMutex_);
            if (!failure_) {
                failure_ = std::current_exception();
            }
        }
        stopAll();
    }
}

TreeResult SharedTree::run()
{
    // At 1000 points the distances, and then the tree's tables, take some 0.2 s each on a loaded
    // machine: a stop is asked between them.
    pollStop();
    rootLow_.resize(static_cast<std::size_t>(edges.count()));
    pollStop();
    rootHigh_.resize(static_cast<std::size_t>(edges.count()));
    pollStop();
    neighbours = nearestNeighbours(d, candidateNeighbours);
    pollStop();
    // At 1000 points the starting tour takes some 0.6 s: it asks between its kicks too.
    const PlaceTour start = startingTour(d, neighbours, stopRequested_);
    pollStop();
    ties_.emplace(measure, points, start);
    startLength_ = ties_->best();
    for (std::int32_t a = 0; a < places; ++a) {
        for (const std::int32_t b : neighbours[static_cast<std::size_t>(a)]) {
            initialColumns.push_back(edges.id(a, b));
        }
        initialColumns.push_back(edges.id(start[static_cast<std::size_t>(a)],
                                          start[static_cast<std::size_t>((a + 1) % places)]));
    }
    std::sort(initialColumns.begin(), initialColumns.end());
    initialColumns.erase(std::unique(initialColumns.begin(), initialColumns.end()),
                         initialColumns.end());
    Worker owner(*this, true, stopRequested_);
    owner.addFirstCut(start);
    // The root is the owner's, whose LP alone holds the starting tour's cut: taken before the
    // others start, it is the same root on any number of threads (a helper that took it solved
    // another LP, and at 500 points, trial 3, the tree then grew from 50 nodes to 160).
    push(Node{});
    std::optional<Node> root = take(true);

    std::vector<std::jthread> helpers;
    std::optional<experiment::SpareThreads::Offer> offer;
    // However the owner leaves, the others stop before they are joined.
    struct Ending
    {
        SharedTree &tree;
        ~Ending() { tree.stopAll(); }
    } ending{*this};
    startHelpers(helpers);
    if (settings.spareThreads != nullptr) {
        offer.emplace(*settings.spareThreads, settings.rank, [this] { help(); });
    }
    owner.work(std::move(root));
    offer.reset();
    helpers.clear();
    if (failure_) {
        std::rethrow_exception(failure_);
    }
    if (stopped()) {
        throw Stopped{};
    }
    TreeResult result;
    result.tours = ties_->tours();
    result.statistics = {nodes,     lpSolves,      cuts,         columns,     unsettled,
                         rootBound, ties_->best(), helpedParts_, startLength_};
    result.complete = ties_->complete() && result.statistics.unsettled == 0;
    return result;
}

// As many of the settings' threads as the system starts: the owner does the work alone if none.
void SharedTree::startHelpers(std::vector<std::jthread> &helpers)
{
    try {
        for (std::int32_t k = 1; k < settings.threads; ++k) {
            helpers.emplace_back([this] { help(); });
        }
    } catch (const std::system_error &) {
    } catch (const std::bad_alloc &) {
    }
}

} // namespace

std::optional<TreeResult> branchAndCut(const Distances &distances, std::int32_t points,
                                       const TourMeasure &measure,
                                       const std::function<bool()> &stopRequested,
                                       const TreeSettings &settings)
{
    try {
        if (stopRequested()) {
            return std::nullopt;
        }
        SharedTree tree(distances, points, measure, stopRequested, settings);
        TreeResult result = tree.run();
        // A tree that gave up ties or left a part undecided answers by what its threads met
        // first: one thread alone then answers as it would have without the others.
        if (!result.complete && tree.helped()) {
            TreeSettings alone = settings;
            alone.threads = 1;
            alone.spareThreads = nullptr;
            result = SharedTree(distances, points, measure, stopRequested, alone).run();
        }
        return result;
    } catch (const Stopped &) {
        return std::nullopt;
    }
}

} // namespace exact
