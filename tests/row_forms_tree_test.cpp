// The tree with its cut rows in the sparse form, as from `sparseRowsFrom` places on, against the
// tree with every row in the boundary form.
#include "exact/branch_and_cut.h"
#include "exact/distances.h"
#include "exact/lin_kernighan.h"
#include "exact/tie_margins.h"
#include "study/points_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

namespace {

exact::TreeResult treeOver(const exact::Distances &distances, std::int32_t sparseRowsFrom)
{
    const exact::TourMeasure measure = [&](const exact::PlaceTour &tour) {
        const exact::PlaceTour back(tour.rbegin(), tour.rend());
        return std::min(exact::tourLength(distances, tour), exact::tourLength(distances, back));
    };
    exact::TreeSettings settings;
    settings.sparseRowsBelow = 0;
    settings.sparseRowsFrom = sparseRowsFrom;
    const std::optional<exact::TreeResult> result = exact::branchAndCut(
        distances, distances.size(), measure, [] { return false; }, settings);
    EXPECT_TRUE(result.has_value());
    return result.value_or(exact::TreeResult{});
}

std::size_t tiedTours(const exact::Distances &distances, const exact::TreeResult &result)
{
    return static_cast<std::size_t>(
        std::count_if(result.tours.begin(), result.tours.end(), [&](const exact::PlaceTour &t) {
            return exact::tourLength(distances, t)
                   <= exact::tieThreshold(result.statistics.best, distances.size());
        }));
}

struct Instance
{
    const char *name;
    const char *optimum; // the published optimum for unrounded distances
};

// The sparse rows from a count of places on: the tree walks another path (other LP solves) to
// the published optimum and as many tied tours as the boundary rows alone.
TEST(RowForms, SparseRowsFromACountOfPlacesOnFindTheSameTours)
{
    for (const Instance &instance :
         {Instance{"kroA100", "21285.4432"}, {"kroA150", "26524.8630"}}) {
        SCOPED_TRACE(instance.name);
        const exact::Distances distances(
            batch::readPointsFile(std::string(VORNESA_TEST_DATA) + "/" + instance.name + ".tsp"));
        const exact::TreeResult boundary = treeOver(distances, distances.size() + 1);
        const exact::TreeResult sparse = treeOver(distances, distances.size());
        EXPECT_TRUE(boundary.complete);
        EXPECT_TRUE(sparse.complete);
        char shown[32];
        std::snprintf(shown, sizeof shown, "%.4f", sparse.statistics.best);
        EXPECT_STREQ(shown, instance.optimum);
        EXPECT_EQ(sparse.statistics.best, boundary.statistics.best);
        EXPECT_EQ(tiedTours(distances, sparse), tiedTours(distances, boundary));
        EXPECT_NE(sparse.statistics.lpSolves, boundary.statistics.lpSolves);
    }
}

} // namespace
