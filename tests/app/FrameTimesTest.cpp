/*
 * Checks that percentiles are picked by rank from recorded frame times, and are zero without
 * frames.
 */
#include "app/FrameTimes.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(FrameTimesTest, NearestRankPercentilesOfUnorderedFrames) {
    FrameTimes times;
    EXPECT_EQ(times.Percentile(0.5), 0.0);
    // 20 frames of 1..20 ms, recorded out of order.
    for (int i = 0; i < 20; ++i) {
        // 7 and 20 share no factor, so no value repeats: 1, 8, 15, 2 and so on.
        times.Add(static_cast<double>((i * 7) % 20 + 1));
    }
    struct Row {
        double q;
        double expected;
    } rows[] = {{0.0, 1.0}, {0.5, 10.0}, {0.95, 19.0}, {1.0, 20.0}};
    // Of 20 values, 0.95 picks the 19th.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.q);
        EXPECT_EQ(times.Percentile(row.q), row.expected);
    }
}

} // namespace
} // namespace app
