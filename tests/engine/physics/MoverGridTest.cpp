/*
 * Checks a grid's box and segment queries against a plain comparison with every box. Each round
 * clears the one shared grid, inserts all boxes, calls Build and only then queries; a box's id is
 * its index in the list, so answers can be looked up there. Box queries must give exactly the
 * expected ids, while segment queries may give extra ones but must miss none and repeat none.
 */
#include "engine/physics/MoverGrid.h"

#include <algorithm>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct TestBox {
    glm::vec3 min;
    glm::vec3 max;
};

bool Meets(const TestBox& a, const glm::vec3& min, const glm::vec3& max) {
    return glm::all(glm::lessThanEqual(a.min, max)) && glm::all(glm::greaterThanEqual(a.max, min));
}

// Whether the segment crosses the box (slabs, exact).
bool Crosses(const TestBox& box, const glm::vec3& from, const glm::vec3& to) {
    float t0 = 0.0f;
    float t1 = 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        float d = to[axis] - from[axis];
        // A segment that does not move along this axis would divide by zero, so its fixed
        // coordinate decides instead. Rays straight down come here for x and z.
        if (d == 0.0f) {
            if (from[axis] < box.min[axis] || from[axis] > box.max[axis]) {
                return false;
            }
            continue;
        }
        float s0 = (box.min[axis] - from[axis]) / d;
        float s1 = (box.max[axis] - from[axis]) / d;
        // A negative d swaps the near and far faces, hence min and max. Falling 25 from y 1.2 past
        // a box from -0.9 to 0.9 gives s0 0.084 and s1 0.012, so the span is 0.012 to 0.084.
        t0 = std::max(t0, std::min(s0, s1));
        t1 = std::min(t1, std::max(s0, s1));
    }
    return t0 <= t1;
}

TEST(MoverGridTest, FindsEveryBoxThatMeetsAQueryOnceAsComparingEveryBoxWould) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coordinate(-30.0f, 30.0f);
    std::uniform_real_distribution<float> half(0.05f, 0.6f);
    engine::MoverGrid grid;
    // Two steps of different sizes: the second reuses the first's table.
    for (std::size_t count : {900u, 120u}) {
        std::vector<TestBox> boxes;
        grid.Clear();
        for (std::size_t i = 0; i < count; ++i) {
            // A crowd's members, some on cell borders and some stacked on one spot, a few wide
            // kinematic platforms, and one box larger than the whole crowd.
            glm::vec3 middle(coordinate(random), coordinate(random) * 0.05f, coordinate(random));
            glm::vec3 extent(half(random), 0.9f, half(random));
            // The first matching branch wins: 117 divides by both 9 and 13 and is stacked, not
            // widened. In the round of 900 this puts 100 boxes on one spot.
            if (i % 9 == 0) {
                middle = glm::vec3(2.0f, 0.0f, -4.0f);
            } else if (i % 13 == 0) {
                extent.x = 5.0f;
            } else if (i == 5) {
                // With its middle within 30 of the origin, this box covers at least -50 to 50 in x
                // and z, so each box query has something to find.
                extent = glm::vec3(80.0f, 1.0f, 80.0f);
            }
            boxes.push_back({middle - extent, middle + extent});
            grid.Insert(static_cast<std::uint32_t>(i), boxes.back().min, boxes.back().max);
        }
        grid.Build();

        auto check = [&](auto query, auto expect, const char* what) {
            std::vector<std::uint32_t> found;
            query([&](std::uint32_t id) { found.push_back(id); });
            std::sort(found.begin(), found.end());
            ASSERT_EQ(std::adjacent_find(found.begin(), found.end()), found.end()) << what << ": a box twice";
            for (std::uint32_t i = 0; i < count; ++i) {
                if (expect(boxes[i])) {
                    ASSERT_TRUE(std::binary_search(found.begin(), found.end(), i)) << what << ": box " << i;
                }
            }
        };
        for (int q = 0; q < 200; ++q) {
            glm::vec3 middle(coordinate(random), 0.0f, coordinate(random));
            glm::vec3 extent(q % 2 == 0 ? glm::vec3(0.3f, 1.0f, 0.3f) : glm::vec3(4.0f, 1.0f, 0.5f));
            glm::vec3 min = middle - extent;
            glm::vec3 max = middle + extent;
            std::vector<std::uint32_t> found;
            grid.ForEachInBox(min, max, [&](std::uint32_t id) { found.push_back(id); });
            std::vector<std::uint32_t> expected;
            for (std::uint32_t i = 0; i < count; ++i) {
                if (Meets(boxes[i], min, max)) {
                    expected.push_back(i);
                }
            }
            std::sort(found.begin(), found.end());
            ASSERT_EQ(found, expected) << "box query " << q;

            // Rays: straight down as the ground samples are, level as a sight line, and a long
            // slant from high above as the pointer's.
            glm::vec3 from = middle + glm::vec3(0.0f, 1.2f, 0.0f);
            glm::vec3 to = q % 3 == 0   ? from - glm::vec3(0.0f, 25.0f, 0.0f)
                           : q % 3 == 1 ? from + glm::vec3(coordinate(random) * 0.2f, 0.0f, 6.0f)
                                        : glm::vec3(-middle.x, -40.0f, middle.z + 30.0f);
            // This slant drops 80 while moving 60 along z and passes height 0 halfway, at x 0, so
            // it cuts through the crowd's layer.
            if (q % 3 == 2) {
                from = glm::vec3(middle.x, 40.0f, middle.z - 30.0f);
            }
            check([&](auto fn) { grid.ForEachAlongSegment(from, to, fn); },
                  [&](const TestBox& box) { return Crosses(box, from, to); }, "segment");
        }
    }
    // An empty grid answers nothing.
    grid.Clear();
    // The last round left 120 boxes behind, so a Clear that kept one would show up as a call.
    grid.Build();
    int calls = 0;
    grid.ForEachInBox(glm::vec3(-100.0f), glm::vec3(100.0f), [&](std::uint32_t) { ++calls; });
    grid.ForEachAlongSegment(glm::vec3(-100.0f), glm::vec3(100.0f), [&](std::uint32_t) { ++calls; });
    EXPECT_EQ(calls, 0);
}

} // namespace
