// The tree with its cut rows in the sparse form, as by default, against the tree with every row
// in the boundary form.
#include "exact/branch_and_cut.h"
#include "exact/distances.h"
#include "study/points_file.h"

#include "tree_runs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

exact::TreeSettings sparseRowsFrom(std::int32_t places)
{
    exact::TreeSettings settings;
    settings.sparseRowsBelow = 0;
    settings.sparseRowsFrom = places;
    return settings;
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
            study::readPointsFile(std::string(VORNESA_TEST_DATA) + "/" + instance.name + ".tsp"));
        const exact::TreeResult boundary
            = treeOver(distances, sparseRowsFrom(distances.size() + 1));
        const exact::TreeResult sparse = treeOver(distances, sparseRowsFrom(distances.size()));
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
