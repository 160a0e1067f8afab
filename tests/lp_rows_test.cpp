// The LP's cut rows stay in step with the LP through adding, ageing, retiring and restoring: row k
// of the LP is always the object's cut k in its form k, the pool's cut of its number k, aged as
// an independent count of its idle solves says; a saved basis comes back with its tight rows and
// each row matched to its saved row; and two LPs on one pool keep rows of their own.

#include "exact/lp_rows.h"

#include "tour_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <vector>

namespace {

using exact::Cut;
using exact::CutPool;
using exact::Edge;
using exact::EdgeIndex;
using exact::LinearProgram;
using exact::LpRows;
using exact::PlaceSet;
using exact::SupportEdge;

constexpr std::int32_t places = 30;

const EdgeIndex &edgesOfPlaces()
{
    static const EdgeIndex edges(places);
    return edges;
}

// An LP that only records its rows, entry by entry, and answers with the activities, duals and
// tight rows a test gives it.
class RecordedProgram final : public LinearProgram
{
public:
    struct Row
    {
        double rhs = 0.0;
        std::map<std::int32_t, double> entries; // by column
    };

    std::int32_t columns() const override { return columns_; }
    std::int32_t cuts() const override { return static_cast<std::int32_t>(rows.size()); }
    void addColumns(std::span<const NewColumn> columns) override
    {
        for (const NewColumn &column : columns) {
            for (std::size_t i = 0; i < column.cuts.size(); ++i) {
                rows.at(static_cast<std::size_t>(column.cuts[i])).entries[columns_]
                    = column.coefficients[i];
            }
            ++columns_;
        }
    }
    void addCuts(std::span<const NewCut> cuts) override
    {
        for (const NewCut &cut : cuts) {
            Row &row = rows.emplace_back();
            row.rhs = cut.rhs;
            for (std::size_t i = 0; i < cut.columns.size(); ++i) {
                row.entries[cut.columns[i]] = cut.coefficients[i];
            }
        }
    }
    void removeCuts(std::span<const std::int32_t> cuts) override
    {
        EXPECT_TRUE(std::is_sorted(cuts.begin(), cuts.end()));
        for (auto k = cuts.rbegin(); k != cuts.rend(); ++k) {
            rows.erase(rows.begin() + *k);
        }
    }
    void setBounds(std::int32_t, double, double) override {}
    Outcome solve() override { return Outcome::optimal; }
    Outcome solveAfresh() override { return Outcome::optimal; }
    std::vector<Rise> probe(std::span<const std::int32_t>, const ProbeSettings &) override
    {
        return {};
    }
    std::span<const double> x() const override { return {}; }
    std::span<const double> degreeDuals() const override { return {}; }
    std::span<const double> cutDuals() const override { return duals_; }
    std::span<const double> cutActivities() const override { return activities_; }
    std::vector<double> infeasibilityRay() const override { return {}; }
    SavedBasis basis() const override
    {
        SavedBasis saved;
        saved.status.assign(static_cast<std::size_t>(columns_) + rows.size(), 1);
        saved.columns = columns_;
        saved.rows = cuts();
        for (std::size_t k = 0; k < rows.size(); ++k) {
            saved.cutSlackBasic.push_back(!tight(static_cast<std::int32_t>(k)));
        }
        return saved;
    }
    void setBasis(const SavedBasis &, std::span<const std::int32_t>,
                  std::span<const std::int32_t>) override
    {}

    // A solution at which the rows that `idle` names are slack by 0.5 without a multiplier; each
    // other row is tight, or slack with a multiplier.
    void solveWith(const std::function<bool(std::int32_t)> &idle, std::mt19937 &random)
    {
        activities_.clear();
        duals_.clear();
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const bool slack = idle(static_cast<std::int32_t>(k)) || random() % 2 == 0;
            activities_.push_back(rows[k].rhs + (slack ? 0.5 : 0.0));
            duals_.push_back(idle(static_cast<std::int32_t>(k)) ? 0.0 : 0.25);
        }
    }

    std::function<bool(std::int32_t)> tight = [](std::int32_t) { return false; };
    std::vector<Row> rows;

private:
    std::int32_t columns_ = 0;
    std::vector<double> activities_;
    std::vector<double> duals_;
};

bool sameCut(const Cut &x, const Cut &y)
{
    const auto sameEdges = [](const std::vector<Edge> &e, const std::vector<Edge> &f) {
        return std::equal(e.begin(), e.end(), f.begin(), f.end(),
                          [](Edge g, Edge h) { return g.a == h.a && g.b == h.b; });
    };
    return x.rhs == y.rhs && x.sets == y.sets && sameEdges(x.subtracted, y.subtracted)
           && x.shrunk == y.shrunk;
}

// Some of the edges between the places, by their numbers, in a shuffled order.
std::vector<std::int32_t> randomColumns(std::mt19937 &random, double chance)
{
    std::bernoulli_distribution in(chance);
    std::vector<std::int32_t> columns;
    for (std::int32_t id = 0; id < edgesOfPlaces().count(); ++id) {
        if (in(random)) {
            columns.push_back(id);
        }
    }
    std::shuffle(columns.begin(), columns.end(), random);
    return columns;
}

// Cuts whose sparse rows take every form: small sets (written by the edges within them), sets of
// nearly all the places (by their boundary), and now and then subtracted edges, which keep the
// boundary form for the whole cut.
Cut randomCut(std::mt19937 &random)
{
    Cut cut{{}, {}, static_cast<std::int32_t>(random() % 20)};
    const auto sets = 1 + random() % 3;
    for (std::size_t k = 0; k < sets; ++k) {
        cut.sets.push_back(randomSet(places, random() % 2 == 0 ? 0.1 : 0.9, random));
    }
    if (random() % 4 == 0) {
        cut.subtracted.push_back({static_cast<std::int32_t>(random() % 10), 20});
    }
    return cut;
}

// What a test expects of one row, kept apart from the object under test.
struct Expected
{
    std::int32_t id = 0;
    std::int32_t age = 0;
};

// The invariant, row by row, against the LP's own rows and the expected numbers and ages.
void expectInStep(const LpRows &rows, const RecordedProgram &lp, const CutPool &pool,
                  std::span<const std::int32_t> columns, std::span<const Expected> expected)
{
    ASSERT_EQ(rows.size(), lp.cuts());
    ASSERT_EQ(static_cast<std::size_t>(rows.size()), expected.size());
    ASSERT_EQ(rows.forms().size(), expected.size());
    for (std::int32_t k = 0; k < rows.size(); ++k) {
        const Expected &e = expected[static_cast<std::size_t>(k)];
        EXPECT_EQ(rows.poolId(k), e.id) << "row " << k;
        EXPECT_EQ(rows.age(k), e.age) << "row " << k;
        const Cut &cut = pool.cut(e.id);
        EXPECT_TRUE(sameCut(rows.cuts()[static_cast<std::size_t>(k)], cut)) << "row " << k;
        const exact::RowForm &form = rows.forms()[static_cast<std::size_t>(k)];
        const RecordedProgram::Row &row = lp.rows[static_cast<std::size_t>(k)];
        EXPECT_EQ(row.rhs, static_cast<double>(cut.rhs - form.offset)) << "row " << k;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const auto entry = row.entries.find(static_cast<std::int32_t>(c));
            const double coefficient = entry == row.entries.end() ? 0.0 : entry->second;
            EXPECT_EQ(coefficient, static_cast<double>(exact::rowCoefficient(
                                       cut, form, edgesOfPlaces().edge(columns[c]))))
                << "row " << k << ", column " << c;
        }
    }
    for (std::int32_t id = 0; id < pool.size(); ++id) {
        const bool row = std::any_of(expected.begin(), expected.end(),
                                     [&](const Expected &e) { return e.id == id; });
        EXPECT_EQ(rows.contains(id), row) << "cut " << id;
    }
}

// New columns take their entries in the rows from the rows themselves.
void addColumns(RecordedProgram &lp, const LpRows &rows, std::vector<std::int32_t> &columns,
                std::span<const std::int32_t> added)
{
    std::vector<LinearProgram::NewColumn> newColumns;
    for (const std::int32_t id : added) {
        const Edge edge = edgesOfPlaces().edge(id);
        LinearProgram::NewColumn column{1.0, edge.a, edge.b, {}, {}};
        rows.fillColumn(column);
        newColumns.push_back(column);
        columns.push_back(id);
    }
    lp.addColumns(newColumns);
}

// An LP with its rows, over random columns to start with.
struct RowsOnAnLp
{
    RowsOnAnLp(std::uint32_t seed, bool sparse, double columnShare)
        : random(seed)
        , rows(lp, pool, edgesOfPlaces(), sparse)
    {
        addColumns(lp, rows, columns, randomColumns(random, columnShare));
    }

    std::mt19937 random;
    RecordedProgram lp;
    CutPool pool;
    LpRows rows;
    std::vector<std::int32_t> columns; // the LP's, by their edges' numbers
};

// A cut enters once, whether it comes twice in one batch or is a row already; the pool counts a
// cut new only the first time; columns added later take the rows' coefficients.
TEST(LpRows, AddsEachCutOnceInItsOwnForm)
{
    RowsOnAnLp on(3, true, 0.4);
    auto &[random, lp, pool, rows, columns] = on;
    const Cut first = randomCut(random);
    const Cut second = randomCut(random);
    const LpRows::Added batch = rows.add(std::vector{first, second, first}, columns);
    EXPECT_EQ(batch.rows, 2);
    EXPECT_EQ(batch.newCuts, 2);
    const Cut third = randomCut(random);
    const LpRows::Added again = rows.add(std::vector{second, third}, columns);
    EXPECT_EQ(again.rows, 1);
    EXPECT_EQ(again.newCuts, 1);
    addColumns(lp, rows, columns, randomColumns(random, 0.2));
    const std::vector<Expected> expected{{0, 0}, {1, 0}, {2, 0}};
    expectInStep(rows, lp, pool, columns, expected);
}

// Over random rounds of solves, retirements, new cuts and cuts back from the pool, sparse rows
// and boundary rows alike: every row keeps its cut, its form, its number and its age together,
// and a row leaves exactly when it has been idle for as many solves in a row as asked.
TEST(LpRows, StayInStepThroughAgeingAndRetirement)
{
    for (const bool sparse : {true, false}) {
        RowsOnAnLp on(sparse ? 11 : 12, sparse, 0.3);
        auto &[random, lp, pool, rows, columns] = on;
        std::vector<Expected> expected;
        bool within = false;
        bool boundary = false;
        for (int round = 0; round < 300; ++round) {
            SCOPED_TRACE(::testing::Message() << "sparse " << sparse << ", round " << round);
            std::vector<Cut> cuts;
            for (auto n = random() % 3; n > 0; --n) {
                cuts.push_back(random() % 3 == 0 && pool.size() > 0
                                   ? pool.cut(static_cast<std::int32_t>(
                                       random() % static_cast<std::uint32_t>(pool.size())))
                                   : randomCut(random));
            }
            for (const Cut &cut : cuts) {
                const std::int32_t id = pool.insert(cut).id;
                if (!std::any_of(expected.begin(), expected.end(),
                                 [&](const Expected &e) { return e.id == id; })) {
                    expected.push_back({id, 0});
                }
            }
            rows.add(cuts, columns);
            if (round % 7 == 0) {
                addColumns(lp, rows, columns, randomColumns(random, 0.02));
            }
            std::vector<bool> idle(expected.size());
            std::generate(idle.begin(), idle.end(), [&] { return random() % 3 != 0; });
            lp.solveWith([&](std::int32_t k) { return idle[static_cast<std::size_t>(k)]; }, random);
            rows.age();
            for (std::size_t k = 0; k < expected.size(); ++k) {
                expected[k].age = idle[k] ? expected[k].age + 1 : 0;
            }
            if (random() % 2 == 0) {
                const auto solves = static_cast<std::int32_t>(1 + random() % 4);
                rows.retireIdle(solves);
                std::erase_if(expected, [&](const Expected &e) { return e.age >= solves; });
            }
            expectInStep(rows, lp, pool, columns, expected);
            if (HasFailure()) {
                return; // once out of step, the rounds after would only say so again
            }
            for (const exact::RowForm &form : rows.forms()) {
                within = within || form.within != 0;
                boundary = boundary || form.within == 0;
            }
        }
        EXPECT_EQ(within, sparse);
        EXPECT_TRUE(boundary);
    }
}

// Before a saved basis is put back, the idle rows it does not hold tight leave; then the rows it
// held tight come back, even those retired since (at the end, in their saved order), or every
// row it was taken on; and each row is matched to its row in the saved basis, or to none.
TEST(LpRows, RestoreBringsBackTheSavedRowsAndMatchesEachRow)
{
    struct Case
    {
        LpRows::Returning returning;
        std::vector<Expected> rows;
        std::vector<std::int32_t> savedRowOf;
    };
    const Case cases[] = {
        {LpRows::Returning::tightRows, {{4, 1}, {5, 0}, {8, 0}, {1, 0}, {6, 0}}, {4, 5, -1, 1, 6}},
        {LpRows::Returning::allRows,
         {{4, 1}, {5, 0}, {8, 0}, {0, 0}, {1, 0}, {2, 0}, {3, 0}, {6, 0}, {7, 0}},
         {4, 5, -1, 0, 1, 2, 3, 6, 7}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.returning == LpRows::Returning::tightRows ? "tight rows" : "all rows");
        RowsOnAnLp on(5, true, 0.3);
        auto &[random, lp, pool, rows, columns] = on;
        std::vector<Cut> cuts;
        for (int k = 0; k < 8; ++k) {
            cuts.push_back(randomCut(random));
        }
        rows.add(cuts, columns);
        ASSERT_EQ(pool.size(), 8);
        // Pool cuts 0-7 are rows 0-7; the basis holds 1, 4 and 6 tight.
        lp.tight = [](std::int32_t k) { return k == 1 || k == 4 || k == 6; };
        const LinearProgram::SavedBasis saved = lp.basis();
        const std::vector<std::int32_t> savedCuts(rows.poolIds().begin(), rows.poolIds().end());
        // Rows 1, 2, 3, 6 and 7 idle twice and retired; then cut 8 comes, and rows 0 and 4 are
        // idle once.
        for (int solve = 0; solve < 2; ++solve) {
            lp.solveWith([&](std::int32_t k) { return k != 0 && k != 4 && k != 5; }, random);
            rows.age();
        }
        rows.retireIdle(2);
        ASSERT_EQ(rows.size(), 3);
        rows.add(std::vector{randomCut(random)}, columns);
        lp.solveWith([&](std::int32_t k) { return k <= 1; }, random);
        rows.age();
        // Rows now: cuts 0 (aged 1), 4 (1), 5 (0) and 8 (0). Cut 0 leaves, cut 4 is tight in the
        // basis and stays.
        rows.restoreRows(saved, savedCuts, 1, columns, c.returning);
        expectInStep(rows, lp, pool, columns, c.rows);
        EXPECT_EQ(rows.savedRowOf(savedCuts), c.savedRowOf);
    }
}

// Two LPs on one pool: a cut that is a row of one becomes a row of the other too, as a cut the
// pool already held, and each LP asks the pool only for the violated cuts that are not its own
// rows.
TEST(LpRows, TwoLpsShareOnePoolWithRowsOfTheirOwn)
{
    RecordedProgram firstLp;
    RecordedProgram secondLp;
    CutPool pool;
    const EdgeIndex edges(6);
    LpRows first(firstLp, pool, edges, true);
    LpRows second(secondLp, pool, edges, true);
    const std::vector<Edge> ends{{0, 1}, {1, 2}, {0, 2}, {3, 4}, {4, 5}, {3, 5}, {0, 3}};
    std::vector<std::int32_t> columns;
    for (const Edge e : ends) {
        columns.push_back(edges.id(e.a, e.b));
    }
    const auto subtour = [](std::initializer_list<std::size_t> places) {
        PlaceSet set;
        for (const std::size_t v : places) {
            set.set(v);
        }
        return Cut{{set}, {}, 2};
    };
    const Cut left = subtour({0, 1, 2});
    const Cut right = subtour({3, 4, 5});
    const Cut pair = subtour({0, 1});
    EXPECT_EQ(first.add(std::vector{left, right}, columns).newCuts, 2);
    const LpRows::Added shared = second.add(std::vector{left}, columns);
    EXPECT_EQ(shared.rows, 1);
    EXPECT_EQ(shared.newCuts, 0);
    first.add(std::vector{pair}, columns);
    // Two triangles at 1, joined by nothing: both subtour cuts violated, the pair's not.
    std::vector<SupportEdge> support;
    for (std::size_t c = 0; c < 6; ++c) {
        support.push_back({ends[c], 1.0});
    }
    EXPECT_TRUE(first.violatedPoolCuts(support).empty());
    const std::vector<Cut> violated = second.violatedPoolCuts(support);
    ASSERT_EQ(violated.size(), 1U);
    EXPECT_TRUE(sameCut(violated.front(), right));
    EXPECT_TRUE(first.contains(1) && first.contains(2) && !second.contains(1));
    EXPECT_EQ(second.size(), 1);
    EXPECT_EQ(secondLp.cuts(), 1);
}

} // namespace
