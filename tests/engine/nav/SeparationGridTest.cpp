/*
 * Checks the grid's range query against a plain comparison of every pair. Each round clears the
 * grid, inserts points under their index, builds and only then queries.
 */
#include "engine/nav/SeparationGrid.h"

#include <algorithm>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(SeparationGridTest, FindsExactlyThePointsInRangeAsComparingEveryPairWould) {
    // A fixed seed gives the same points on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-20.0f, 20.0f);
    engine::SeparationGrid grid;
    // Two frames of different sizes: the second reuses the first's table.
    for (std::size_t count : {600u, 150u}) {
        std::vector<glm::vec2> points(count);
        // The larger range asked for below equals this 1.2.
        grid.Clear(1.2f);
        for (std::size_t i = 0; i < count; ++i) {
            // Negative coordinates and clusters on one cell both happen in a crowd.
            points[i] =
                i % 5 == 0 ? glm::vec2(-0.3f, -0.3f) : glm::vec2(coordinate(random), coordinate(random));
            grid.Insert(static_cast<std::uint32_t>(i), points[i]);
        }
        grid.Build();
        for (std::size_t i = 0; i < count; i += 7) {
            for (float range : {0.5f, 1.2f}) {
                std::vector<std::uint32_t> found;
                grid.ForEachNear(points[i], range, [&](std::uint32_t id, glm::vec2, float) {
                    found.push_back(id);
                    return true;
                });
                std::vector<std::uint32_t> expected;
                for (std::size_t j = 0; j < count; ++j) {
                    // The bound is inclusive, and a point finds itself at distance 0.
                    if (glm::distance(points[i], points[j]) <= range) {
                        expected.push_back(static_cast<std::uint32_t>(j));
                    }
                }
                // Visiting order is left open, so it is sorted away; a point visited twice would
                // still show.
                std::sort(found.begin(), found.end());
                ASSERT_EQ(found, expected) << "point " << i << " range " << range;
            }
        }
    }
    // The visit stops when asked to.
    int visits = 0;
    // The grid still holds the second round, where 30 of the 150 points lie exactly here, so a
    // visit that ignored the false would count far past 3.
    grid.ForEachNear(glm::vec2(-0.3f, -0.3f), 1.0f,
                     [&](std::uint32_t, glm::vec2, float) { return ++visits < 3; });
    EXPECT_EQ(visits, 3);
}

} // namespace
