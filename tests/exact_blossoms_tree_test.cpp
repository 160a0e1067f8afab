// The tree with the exact separation of blossoms at its root: the same shortest length and tied
// tours as without it, from trees it changes.
#include "exact/branch_and_cut.h"
#include "exact/distances.h"
#include "study/points_file.h"

#include "random_places.h"
#include "tree_runs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

exact::TreeSettings exactBlossomsFrom(std::int32_t places)
{
    exact::TreeSettings settings;
    settings.exactBlossomsFrom = places;
    return settings;
}

void expectTheSameTours(const exact::Distances &distances)
{
    const exact::TreeResult without = treeOver(distances, exactBlossomsFrom(distances.size() + 1));
    const exact::TreeResult with = treeOver(distances, exactBlossomsFrom(4));
    EXPECT_TRUE(without.complete);
    EXPECT_TRUE(with.complete);
    EXPECT_NE(with.statistics.cuts, without.statistics.cuts);
    EXPECT_EQ(with.statistics.best, without.statistics.best);
    EXPECT_EQ(tiedTourSet(distances, with), tiedTourSet(distances, without));
}

// On kroA150 and on random places where the blossoms' rows, in their blossom form, take part in
// the root's cuts (below 150 places the comb separation finds all that they would), the tree
// proves the same shortest length and collects the same tied tours as without them.
TEST(ExactBlossomsInTheTree, FindTheSameTours)
{
    {
        SCOPED_TRACE("kroA150");
        ASSERT_NO_FATAL_FAILURE(expectTheSameTours(exact::Distances(
            study::readPointsFile(std::string(VORNESA_TEST_DATA) + "/kroA150.tsp"))));
    }
    for (const std::uint32_t seed : {3U, 4U, 6U}) {
        SCOPED_TRACE(seed);
        ASSERT_NO_FATAL_FAILURE(expectTheSameTours(exact::Distances(scattered(150, seed))));
    }
}

} // namespace
