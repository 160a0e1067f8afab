// Comb tightening on the LP's support, for the combs just found and the pool's nearly tight ones.
#include "comb_tightening.h"

#include "support_graph.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace exact {
namespace {

constexpr std::int32_t noTooth = -1;
// A search stops after so many moves in a row that lower no slack: along paths at 1 nearly every
// place has such a move, and walking them all cost more than it found (at 100 points the median
// trial took 18.1 ms with no bound, 16.7 ms with this one, for a root gap of 0.106 % rather than
// 0.101 %).
constexpr std::size_t flatMoves = 20;

// The comb's slack, its sets' boundaries summed in the sets' order.
double slackOf(const Cut &comb, std::span<const double> boundaries)
{
    double sum = -comb.rhs;
    for (const double boundary : boundaries) {
        sum += boundary;
    }
    return sum;
}

// The comb's slack if it is below `nearness`. The degree equations and the subtour cuts hold
// the boundary of each set not yet added to about 2 or more, so most combs of a large pool are
// ruled out after their small teeth; the handle, often the largest set, comes last. A near
// comb's slack is summed again from the boundaries kept in `boundaries` rather than read off
// the graph anew (2 % of a median 100-point trial's instructions), in the sets' order as it
// always was, so that it rounds the same.
std::optional<double> nearSlack(const SupportGraph &graph, const Cut &comb, double nearness,
                                std::vector<double> &boundaries)
{
    boundaries.assign(comb.sets.size(), 0.0);
    double sum = -comb.rhs;
    auto unread = static_cast<double>(comb.sets.size());
    for (std::size_t k = comb.sets.size(); k-- > 0;) {
        boundaries[k] = graph.boundary(comb.sets[k]);
        sum += boundaries[k];
        unread -= 1;
        if (sum + 2 * unread - 4 * lpTolerance >= nearness) {
            return std::nullopt;
        }
    }
    return slackOf(comb, boundaries);
}

// A comb as membership arrays, changed one place at a time. Each tooth counts its places in the
// handle and outside it, so that no move empties either side; the slack is kept up to date from
// the changes of the boundaries, which a move reads off the place's neighbours.
class CombSearch
{
public:
    // The arrays over the places are kept from comb to comb: a search touches only its
    // candidates' entries, and sets them back when the next one starts.
    explicit CombSearch(const SupportGraph &graph)
        : graph_(graph)
        , inHandle_(static_cast<std::size_t>(graph.places()), false)
        , tooth_(static_cast<std::size_t>(graph.places()), noTooth)
        , slot_(static_cast<std::size_t>(graph.places()), -1)
        , moved_(static_cast<std::size_t>(graph.places()), false)
    {}

    // `slack` is the comb's, which the caller has at hand.
    void start(const Cut &comb, double slack)
    {
        for (const std::int32_t v : candidates_) {
            inHandle_[at(v)] = false;
            tooth_[at(v)] = noTooth;
            slot_[at(v)] = -1;
            moved_[at(v)] = false;
        }
        candidates_.clear();
        teeth_.clear();
        slack_ = slack;
        const PlaceSet &handle = comb.sets.front();
        forEachPlace(handle, [&](std::int32_t v) {
            inHandle_[at(v)] = true;
            consider(v);
        });
        for (std::size_t t = 1; t < comb.sets.size(); ++t) {
            const PlaceSet &set = comb.sets[t];
            teeth_.push_back({0, 0, false});
            forEachPlace(set, [&](std::int32_t v) {
                tooth_[at(v)] = static_cast<std::int32_t>(t - 1);
                ++(inHandle_[at(v)] ? teeth_.back().inside : teeth_.back().outside);
                consider(v);
            });
        }
        for (std::size_t k = 0, members = candidates_.size(); k < members; ++k) {
            considerNeighbours(candidates_[k]);
        }
    }

    double slack() const { return slack_; }

    void tighten()
    {
        do {
            descend();
        } while (dropTeeth());
    }

    Cut comb() const
    {
        Cut comb{{PlaceSet{}}, {}, 0};
        std::vector<std::size_t> setOf(teeth_.size(), 0);
        for (std::size_t t = 0; t < teeth_.size(); ++t) {
            if (!teeth_[t].dropped) {
                setOf[t] = comb.sets.size();
                comb.sets.emplace_back();
            }
        }
        for (const std::int32_t v : candidates_) {
            comb.sets.front()[at(v)] = inHandle_[at(v)];
            if (tooth_[at(v)] != noTooth) {
                comb.sets[setOf[static_cast<std::size_t>(tooth_[at(v)])]].set(at(v));
            }
        }
        const auto k = static_cast<std::int32_t>(comb.sets.size()) - 1;
        comb.rhs = 3 * k + 1;
        return comb;
    }

private:
    struct Tooth
    {
        std::int32_t inside = 0;
        std::int32_t outside = 0;
        bool dropped = false;
    };

    // A cached move of the candidate `slot`, current while its version is the slot's.
    struct Entry
    {
        double gain = 0.0;
        std::size_t slot = 0;
        std::int32_t version = 0;

        // Of equal gains the candidate found first is taken.
        bool operator<(const Entry &other) const
        {
            return gain < other.gain || (gain == other.gain && slot > other.slot);
        }
    };

    // A place's new membership and what it lowers the slack by.
    struct Move
    {
        std::int32_t place = 0;
        bool inHandle = false;
        std::int32_t tooth = noTooth;
        double gain = -std::numeric_limits<double>::infinity();
    };

    // The weight of a place's edges into the handle and into each tooth it touches.
    struct Ties
    {
        double handle = 0.0;
        std::vector<std::pair<std::int32_t, double>> teeth;

        double toTooth(std::int32_t t) const
        {
            for (const auto &[tooth, x] : teeth) {
                if (tooth == t) {
                    return x;
                }
            }
            return 0.0;
        }
    };

    static std::size_t at(std::int32_t place) { return static_cast<std::size_t>(place); }

    void consider(std::int32_t v)
    {
        if (slot_[at(v)] < 0) {
            slot_[at(v)] = static_cast<std::int32_t>(candidates_.size());
            candidates_.push_back(v);
        }
    }

    std::size_t slot(std::int32_t v) const { return static_cast<std::size_t>(slot_[at(v)]); }

    void considerNeighbours(std::int32_t v)
    {
        for (const SupportGraph::Neighbour &n : graph_.at(v)) {
            consider(n.place);
        }
    }

    const Ties &tiesOf(std::int32_t v)
    {
        Ties &ties = ties_;
        ties.handle = 0.0;
        ties.teeth.clear();
        for (const SupportGraph::Neighbour &n : graph_.at(v)) {
            ties.handle += inHandle_[at(n.place)] ? n.x : 0.0;
            const std::int32_t t = tooth_[at(n.place)];
            if (t == noTooth) {
                continue;
            }
            const auto known = std::find_if(ties.teeth.begin(), ties.teeth.end(),
                                            [&](const auto &tie) { return tie.first == t; });
            if (known == ties.teeth.end()) {
                ties.teeth.emplace_back(t, n.x);
            } else {
                known->second += n.x;
            }
        }
        return ties;
    }

    // The change of x(δ(S)) when v joins S (tied to S by `tie`), or leaves it.
    double joining(std::int32_t v, double tie) const { return graph_.degree(v) - 2 * tie; }
    double leaving(std::int32_t v, double tie) const { return 2 * tie - graph_.degree(v); }

    // The slack's rise from a move's terms, added in this one order wherever a move is weighed:
    // the descent takes a move's cached gain for the rise that `change` gives.
    static double riseOf(bool crossesHandle, double handleTerm, bool changesTooth,
                         double leavingOwn, double joiningTooth)
    {
        double sum = 0.0;
        if (crossesHandle) {
            sum += handleTerm;
        }
        if (changesTooth) {
            sum += leavingOwn;
            sum += joiningTooth;
        }
        return sum;
    }

    // The change of the handle's boundary when v goes to its other side.
    double handleTerm(std::int32_t v, const Ties &ties) const
    {
        return inHandle_[at(v)] ? leaving(v, ties.handle) : joining(v, ties.handle);
    }

    // The change of v's tooth's boundary when v leaves it.
    double leavingOwnTooth(std::int32_t v, const Ties &ties) const
    {
        const std::int32_t own = tooth_[at(v)];
        return own == noTooth ? 0.0 : leaving(v, ties.toTooth(own));
    }

    // How much the slack rises when v takes this membership.
    double change(std::int32_t v, const Ties &ties, bool inHandle, std::int32_t tooth) const
    {
        return riseOf(inHandle != inHandle_[at(v)], handleTerm(v, ties), tooth != tooth_[at(v)],
                      leavingOwnTooth(v, ties),
                      tooth == noTooth ? 0.0 : joining(v, ties.toTooth(tooth)));
    }

    // Whether the place's tooth keeps a place on each side of the handle when it takes this
    // membership.
    bool keepsToothCrossing(std::int32_t v, bool inHandle, std::int32_t tooth) const
    {
        const std::int32_t own = tooth_[at(v)];
        if (own == noTooth || (own == tooth && inHandle == inHandle_[at(v)])) {
            return true;
        }
        const Tooth &t = teeth_[static_cast<std::size_t>(own)];
        return (inHandle_[at(v)] ? t.inside : t.outside) >= 2;
    }

    // The terms of `change` worked out once for all of the place's memberships.
    Move bestMoveOf(std::int32_t v)
    {
        const std::int32_t own = tooth_[at(v)];
        const bool inside = inHandle_[at(v)] != 0;
        Move best;
        // Every other membership takes the place off its side of its tooth.
        if (!keepsToothCrossing(v, !inside, own)) {
            return best;
        }
        const Ties &ties = tiesOf(v);
        const double toHandle = handleTerm(v, ties);
        const double leavingOwn = leavingOwnTooth(v, ties);
        for (std::size_t k = 0; k <= ties.teeth.size(); ++k) {
            const std::int32_t tooth = k == 0 ? noTooth : ties.teeth[k - 1].first;
            const double joiningTooth = k == 0 ? 0.0 : joining(v, ties.teeth[k - 1].second);
            for (const bool inHandle : {false, true}) {
                if (tooth == own && inHandle == inside) {
                    continue;
                }
                const double gain
                    = -riseOf(inHandle != inside, toHandle, tooth != own, leavingOwn, joiningTooth);
                if (gain > best.gain) {
                    best = {v, inHandle, tooth, gain};
                }
            }
        }
        return best;
    }

    void apply(std::int32_t v, bool inHandle, std::int32_t tooth)
    {
        take(v, inHandle, tooth, change(v, tiesOf(v), inHandle, tooth));
    }

    // The place takes the membership, which raises the slack by `rise`.
    void take(std::int32_t v, bool inHandle, std::int32_t tooth, double rise)
    {
        const std::int32_t own = tooth_[at(v)];
        slack_ += rise;
        if (own != noTooth) {
            Tooth &t = teeth_[static_cast<std::size_t>(own)];
            --(inHandle_[at(v)] ? t.inside : t.outside);
        }
        if (tooth != noTooth) {
            Tooth &t = teeth_[static_cast<std::size_t>(tooth)];
            ++(inHandle ? t.inside : t.outside);
        }
        inHandle_[at(v)] = inHandle;
        tooth_[at(v)] = tooth;
    }

    // Best moves, each place at most once, while none raises the slack and not too many in a row
    // keep it; then back to the state after the last move that lowered it.
    void descend()
    {
        struct Undo
        {
            std::int32_t place;
            bool inHandle;
            std::int32_t tooth;
        };
        std::vector<Undo> undo;
        std::size_t kept = 0;
        double best = slack_;
        for (const std::int32_t v : candidates_) {
            moved_[at(v)] = false;
        }
        heap_.clear();
        moves_.resize(candidates_.size());
        versions_.assign(candidates_.size(), 0);
        for (const std::int32_t v : candidates_) {
            renewMove(v);
        }
        for (;;) {
            const std::optional<Move> move = chosenMove();
            if (!move || undo.size() - kept > flatMoves) {
                break;
            }
            undo.push_back({move->place, inHandle_[at(move->place)] != 0, tooth_[at(move->place)]});
            // A current move was worked out from the ties the place has now.
            take(move->place, move->inHandle, move->tooth, -move->gain);
            moved_[at(move->place)] = true;
            renewMovesAround(move->place);
            if (slack_ < best - lpTolerance) {
                best = slack_;
                kept = undo.size();
            }
        }
        while (undo.size() > kept) {
            apply(undo.back().place, undo.back().inHandle, undo.back().tooth);
            undo.pop_back();
        }
    }

    // The move of the largest gain among places not yet moved, unless it raises the slack. The
    // heap holds every move ever cached; one whose place has since moved or been cached anew is
    // passed over, and one cached before its tooth lost a place, which may no longer keep the
    // tooth crossing, is found anew.
    std::optional<Move> chosenMove()
    {
        while (!heap_.empty()) {
            std::pop_heap(heap_.begin(), heap_.end());
            const Entry entry = heap_.back();
            heap_.pop_back();
            const Move &move = moves_[entry.slot];
            if (entry.version != versions_[entry.slot] || moved_[at(move.place)]) {
                continue;
            }
            if (move.gain < -lpTolerance) {
                return std::nullopt;
            }
            if (keepsToothCrossing(move.place, move.inHandle, move.tooth)) {
                return move;
            }
            renewMove(move.place);
        }
        return std::nullopt;
    }

    void renewMove(std::int32_t v)
    {
        const std::size_t k = slot(v);
        moves_[k] = bestMoveOf(v);
        ++versions_[k];
        // A move that raises the slack ends the descent once it comes first, and so does a heap
        // that runs out: such a move is not cached.
        if (moves_[k].gain >= -lpTolerance) {
            heap_.push_back({moves_[k].gain, k, versions_[k]});
            std::push_heap(heap_.begin(), heap_.end());
        }
    }

    // A move changes the ties of the place's neighbours only; new neighbours become candidates.
    void renewMovesAround(std::int32_t v)
    {
        considerNeighbours(v);
        moves_.resize(candidates_.size());
        versions_.resize(candidates_.size(), 0);
        renewMove(v);
        for (const SupportGraph::Neighbour &n : graph_.at(v)) {
            renewMove(n.place);
        }
    }

    // x(δ(T)) of each tooth.
    std::vector<double> toothBoundaries() const
    {
        std::vector<double> boundaries(teeth_.size(), 0.0);
        for (const std::int32_t v : candidates_) {
            const std::int32_t t = tooth_[at(v)];
            if (t == noTooth) {
                continue;
            }
            for (const SupportGraph::Neighbour &n : graph_.at(v)) {
                boundaries[static_cast<std::size_t>(t)] += tooth_[at(n.place)] == t ? 0.0 : n.x;
            }
        }
        return boundaries;
    }

    // The two teeth of the heaviest boundaries dropped, while they weigh more than the 6 that
    // two teeth add to the rhs; whether any were.
    bool dropTeeth()
    {
        bool dropped = false;
        const std::vector<double> boundaries = toothBoundaries();
        for (;;) {
            std::vector<std::size_t> kept;
            for (std::size_t t = 0; t < teeth_.size(); ++t) {
                if (!teeth_[t].dropped) {
                    kept.push_back(t);
                }
            }
            if (kept.size() < 5) {
                return dropped;
            }
            std::partial_sort(
                kept.begin(), kept.begin() + 2, kept.end(),
                [&](std::size_t s, std::size_t t) { return boundaries[s] > boundaries[t]; });
            const double gain = boundaries[kept[0]] + boundaries[kept[1]] - 6;
            if (gain <= lpTolerance) {
                return dropped;
            }
            for (const std::size_t t : {kept[0], kept[1]}) {
                teeth_[t].dropped = true;
            }
            for (const std::int32_t v : candidates_) {
                const std::int32_t t = tooth_[at(v)];
                if (t != noTooth && teeth_[static_cast<std::size_t>(t)].dropped) {
                    tooth_[at(v)] = noTooth;
                }
            }
            slack_ -= gain;
            dropped = true;
        }
    }

    const SupportGraph &graph_;
    // Bytes rather than bits: read in the innermost loops, they take no masking.
    std::vector<char> inHandle_;
    std::vector<std::int32_t> tooth_;
    std::vector<Tooth> teeth_;
    std::vector<std::int32_t> slot_; // a place's index among the candidates, or -1
    std::vector<char> moved_;
    std::vector<std::int32_t> candidates_; // the comb's places and their neighbours
    std::vector<Move> moves_;              // each candidate's best move
    std::vector<std::int32_t> versions_;
    std::vector<Entry> heap_;
    Ties ties_;
    double slack_ = 0.0;
};

// The pool's combs nearest to violation, at most so many and within this slack, are tightened in
// each round, and of all the tightened combs only the most violated become rows: with every comb
// of the pool within 1/2 tightened, and every result added, the searches took a third of the time
// at 200 points and the rows slowed each LP threefold (pr76 took 3.6 s rather than 0.6 s).
constexpr double poolNearness = 0.5;
constexpr std::size_t poolTightened = 30;
constexpr std::size_t tightenedPerRound = 10;

// A tightened comb that the solution violates, with its slack there (left side less rhs).
struct Tightened
{
    Cut comb;
    double slack = 0.0;
};

std::vector<Cut> mostViolated(std::vector<Tightened> combs)
{
    std::vector<std::pair<double, std::size_t>> slacks;
    for (std::size_t k = 0; k < combs.size(); ++k) {
        slacks.emplace_back(combs[k].slack, k);
    }
    std::sort(slacks.begin(), slacks.end());
    std::vector<Cut> kept;
    for (std::size_t k = 0; k < std::min(slacks.size(), tightenedPerRound); ++k) {
        kept.push_back(std::move(combs[slacks[k].second].comb));
    }
    return kept;
}

// The search from a comb already known to be one and near enough, of slack `before`.
std::optional<Tightened> searchedFrom(CombSearch &search, std::span<const SupportEdge> support,
                                      const Cut &comb, double before)
{
    search.start(comb, before);
    search.tighten();
    if (search.slack() >= before - lpTolerance) {
        return std::nullopt;
    }
    Cut result = search.comb();
    const double activity = result.activity(support);
    if (activity >= result.rhs - lpTolerance) {
        return std::nullopt;
    }
    const double slack = activity - result.rhs;
    return Tightened{std::move(result), slack};
}

std::vector<Tightened> tightenedOn(const SupportGraph &graph, CombSearch &search,
                                   std::span<const SupportEdge> support, std::span<const Cut> combs,
                                   double nearness)
{
    std::vector<Tightened> found;
    std::vector<double> boundaries;
    for (const Cut &comb : combs) {
        if (!isComb(comb, graph.places())) {
            continue;
        }
        const std::optional<double> slack = nearSlack(graph, comb, nearness, boundaries);
        if (!slack) {
            continue;
        }
        if (std::optional<Tightened> tighter = searchedFrom(search, support, comb, *slack)) {
            found.push_back(std::move(*tighter));
        }
    }
    return found;
}

} // namespace

bool isComb(const Cut &cut, std::int32_t places)
{
    const auto k = static_cast<std::int32_t>(cut.sets.size()) - 1;
    if (k < 3 || k % 2 == 0 || cut.rhs != 3 * k + 1 || !cut.subtracted.empty() || places < 1) {
        return false;
    }
    const PlaceSet &handle = cut.sets.front();
    const auto last = static_cast<std::size_t>(places - 1);
    if (handle._Find_next(last) < handle.size()) {
        return false;
    }
    // The teeth are small: their places are read one by one, not the sets' every word.
    PlaceSet covered;
    for (std::size_t t = 1; t < cut.sets.size(); ++t) {
        const PlaceSet &tooth = cut.sets[t];
        bool inside = false;
        bool outside = false;
        for (std::size_t v = tooth._Find_first(); v < tooth.size(); v = tooth._Find_next(v)) {
            if (v > last || covered[v]) {
                return false;
            }
            (handle[v] ? inside : outside) = true;
        }
        if (!inside || !outside) {
            return false;
        }
        covered |= tooth;
    }
    return true;
}

std::vector<Cut> tightenedCombs(std::int32_t places, std::span<const SupportEdge> support,
                                std::span<const Cut> combs, double nearness)
{
    std::vector<Cut> found;
    const SupportGraph graph(places, support);
    CombSearch search(graph);
    for (Tightened &tighter : tightenedOn(graph, search, support, combs, nearness)) {
        found.push_back(std::move(tighter.comb));
    }
    return found;
}

std::vector<Cut> tighterCombs(std::int32_t places, std::span<const SupportEdge> support,
                              std::span<const Cut> found, const CutPool &pool)
{
    const SupportGraph graph(places, support);
    std::vector<std::pair<double, std::int32_t>> near;
    std::vector<double> boundaries;
    for (std::int32_t id = 0; id < pool.size(); ++id) {
        const Cut &comb = pool.cut(id);
        if (!isComb(comb, places)) {
            continue;
        }
        if (const std::optional<double> slack = nearSlack(graph, comb, poolNearness, boundaries)) {
            near.emplace_back(*slack, id);
        }
    }
    std::sort(near.begin(), near.end());
    near.resize(std::min(near.size(), poolTightened));
    CombSearch search(graph);
    std::vector<Tightened> combs = tightenedOn(graph, search, support, found, 0.0);
    for (const auto &[slack, id] : near) {
        if (std::optional<Tightened> tighter = searchedFrom(search, support, pool.cut(id), slack)) {
            combs.push_back(std::move(*tighter));
        }
    }
    return mostViolated(std::move(combs));
}

} // namespace exact
