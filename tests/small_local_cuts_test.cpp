// The tree's local cuts on small maps, where its LP lies far below the best tour: the same
// shortest length and tied tours as without them, from trees they change.
#include "exact/branch_and_cut.h"
#include "exact/distances.h"
#include "study/points_file.h"

#include "random_places.h"
#include "tree_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

exact::TreeSettings smallLocalCutsBelow(std::int32_t places)
{
    exact::TreeSettings settings;
    settings.smallLocalCutsBelow = places;
    return settings;
}

// Random places and their mirror images: a shortest tour that is not its own mirror image ties
// with that image, and the LP of such sets often lies far below them.
constexpr std::int32_t mirroredHalf = 15;

std::vector<experiment::TPunt> mirrored(std::uint32_t seed)
{
    std::vector<experiment::TPunt> places = scattered(mirroredHalf, seed);
    for (std::int32_t k = 0; k < mirroredHalf; ++k) {
        const experiment::TPunt &p = places[static_cast<std::size_t>(k)];
        places.push_back(experiment::TPunt{1001 - p.X, p.Y});
    }
    return places;
}

exact::PlaceTour mirrorImage(const exact::PlaceTour &tour)
{
    exact::PlaceTour image;
    for (const std::int32_t v : tour) {
        image.push_back(v < mirroredHalf ? v + mirroredHalf : v - mirroredHalf);
    }
    return canonical(image);
}

// On pr76, whose root gap the other cuts leave large, the small maps' cuts take part, and the
// tree proves the same shortest length and collects the same tied tours as without them.
TEST(SmallLocalCuts, TheTreeWithThemFindsTheSameOnPr76)
{
    const exact::Distances distances(
        study::readPointsFile(std::string(VORNESA_TEST_DATA) + "/pr76.tsp"));
    const exact::TreeResult without = treeOver(distances, smallLocalCutsBelow(0));
    const exact::TreeResult with = treeOver(distances, smallLocalCutsBelow(distances.size() + 1));
    EXPECT_TRUE(without.complete);
    EXPECT_TRUE(with.complete);
    EXPECT_NE(with.statistics.cuts, without.statistics.cuts);
    EXPECT_EQ(with.statistics.best, without.statistics.best);
    EXPECT_EQ(tiedTourSet(distances, with), tiedTourSet(distances, without));
}

// With the small maps' cuts the tree collects each tied tour's mirror image too, and the same
// tied tours as without them: a cut that held no tour, however slightly, would leave out the
// image of the tour the starting tour found. Counted are the sets where the cuts take part.
TEST(SmallLocalCuts, LeaveOutNoMirrorImageOfATiedTour)
{
    std::int32_t checked = 0;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        const exact::Distances distances(mirrored(seed));
        const exact::TreeResult with
            = treeOver(distances, smallLocalCutsBelow(distances.size() + 1));
        const exact::TreeResult without = treeOver(distances, smallLocalCutsBelow(0));
        const std::set<exact::PlaceTour> tied = tiedTourSet(distances, with);
        EXPECT_EQ(tied, tiedTourSet(distances, without));
        for (const exact::PlaceTour &tour : tied) {
            EXPECT_TRUE(tied.contains(mirrorImage(tour)));
        }
        const bool asymmetric
            = std::any_of(tied.begin(), tied.end(),
                          [](const exact::PlaceTour &tour) { return mirrorImage(tour) != tour; });
        checked += asymmetric && with.statistics.cuts != without.statistics.cuts ? 1 : 0;
    }
    EXPECT_GE(checked, 3);
}

} // namespace
