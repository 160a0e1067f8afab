// The search's table of distances against the distance rule.

#include "experiment/distance_table.h"
#include "experiment/point_set.h"
#include "experiment/run_state.h"

#include <gtest/gtest.h>

namespace {

// Whatever the trial's size, its table gives every distance between two of its points exactly,
// in a row as long as the trial and split as the estimates and the exact sums use it.
TEST(DistanceTable, HoldsEveryDistanceOfTheTrial)
{
    experiment::RunState state;
    for (const std::int32_t points : {1, 2, 7, 12, 64, experiment::MaxPunts}) {
        state.NumPunts = points;
        makePointSet(state, experiment::Area{32768, 32768});
        const experiment::DistanceTable table(state);
        for (std::int32_t a = 1; a <= points; ++a) {
            const double *row = table.row(a);
            for (std::int32_t b = 1; b <= points; ++b) {
                const long double distance = experiment::distance(state.Punts[a], state.Punts[b]);
                ASSERT_EQ(table.value(a, b), distance) << points << " points, " << a << "-" << b;
                ASSERT_EQ(row[b], static_cast<double>(distance));
                ASSERT_EQ(table.split(a, b).value(), distance);
            }
        }
    }
}

} // namespace
