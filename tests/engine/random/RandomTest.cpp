#include "engine/random/Random.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <functional>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

namespace {

using engine::Random;

constexpr int kDraws = 20000;

// Fraction of kDraws points whose coordinate on each axis is above 0.5. For a uniform direction
// each coordinate is uniform on [-1, 1] (Archimedes), so every fraction is near 0.25.
glm::vec3 FractionAboveHalf(const std::function<glm::vec3()>& draw) {
    glm::vec3 counts(0.0f);
    for (int i = 0; i < kDraws; ++i) {
        const glm::vec3 p = draw();
        for (int axis = 0; axis < 3; ++axis) {
            counts[axis] += p[axis] > 0.5f ? 1.0f : 0.0f;
        }
    }
    return counts / static_cast<float>(kDraws);
}

TEST(RandomTest, SameSeedGivesTheSameSequenceOfEveryOperation) {
    Random a(42);
    Random b(7);
    b.Seed(42);
    for (int i = 0; i < 200; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(a.Value(), b.Value());
        ASSERT_EQ(a.Range(-3.0f, 8.0f), b.Range(-3.0f, 8.0f));
        ASSERT_EQ(a.Range(0, 1000), b.Range(0, 1000));
        ASSERT_EQ(a.InsideUnitCircle(), b.InsideUnitCircle());
        ASSERT_EQ(a.InsideUnitSphere(), b.InsideUnitSphere());
        ASSERT_EQ(a.OnUnitSphere(), b.OnUnitSphere());
        ASSERT_EQ(a.Rotation(), b.Rotation());
    }
}

TEST(RandomTest, DifferentSeedsGiveDifferentSequences) {
    Random a(1);
    Random b(2);
    int same = 0;
    for (int i = 0; i < 100; ++i) {
        same += a.Value() == b.Value() ? 1 : 0;
    }
    EXPECT_LT(same, 5);
}

// Recorded headless runs replay only while these stay fixed: the first draws of std::mt19937's
// default seed are 3499211612, 581869302, 3890346734, 3586334585 and 545404204.
TEST(RandomTest, DrawsDoNotDependOnTheStandardLibrary) {
    Random random;
    EXPECT_EQ(random.Value(), 0.81472373f);  // 13668795 / (2^24 - 1)
    EXPECT_EQ(random.Value(), 0.135476962f); // 2272926 / (2^24 - 1)
    EXPECT_EQ(random.Value(), 0.905791938f); // 15196666 / (2^24 - 1)
    EXPECT_EQ(random.Range(0, 10), 5);
    EXPECT_EQ(random.Range(0, 10), 4);
}

// Seeds found by search whose draw number `skip + 1` has its top 24 bits all set or all clear.
TEST(RandomTest, FloatEndsAreReachedExactly) {
    struct Case {
        std::uint32_t seed;
        int skip;
        bool top;
    };
    struct Bounds {
        float min;
        float max;
    };
    // The second range spans so many powers of ten that min + (max - min) rounds to 0, not max.
    const std::array ranges = {Bounds{-2.5f, 4.0f}, Bounds{-1e30f, 1e-30f}, Bounds{-1e-30f, 1e30f}};
    for (const Case& c : {Case{10694, 745, true}, Case{12837, 620, false}}) {
        SCOPED_TRACE(c.seed);
        Random random(c.seed);
        for (int i = 0; i < c.skip; ++i) {
            random.Value();
        }
        EXPECT_EQ(Random(random).Value(), c.top ? 1.0f : 0.0f);
        for (const Bounds& b : ranges) {
            SCOPED_TRACE(testing::Message() << "Range(" << b.min << ", " << b.max << ")");
            const float end = c.top ? b.max : b.min;
            EXPECT_EQ(Random(random).Range(b.min, b.max), end);
            EXPECT_EQ(Random(random).Range(b.max, b.min), end);
        }
    }
}

TEST(RandomTest, FloatsStayWithinTheirBounds) {
    struct Case {
        float min;
        float max;
    };
    // Near 1000 and near 1e30 a single rounding step is a large part of the range.
    const std::array cases = {
        Case{0.0f, 1.0f},         Case{-3.0f, 7.5f},   Case{7.5f, -3.0f},       Case{5.0f, 5.0f},
        Case{1000.0f, 1000.001f}, Case{-1e30f, 1e30f}, Case{-3.4e38f, 3.4e38f}, Case{1e30f, 1.0000001e30f},
    };
    Random random(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Range(" << c.min << ", " << c.max << ")");
        const float low = std::min(c.min, c.max);
        const float high = std::max(c.min, c.max);
        for (int i = 0; i < kDraws; ++i) {
            const float value = random.Range(c.min, c.max);
            ASSERT_GE(value, low);
            ASSERT_LE(value, high);
        }
    }
    for (int i = 0; i < kDraws; ++i) {
        const float value = random.Value();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
    }
}

TEST(RandomTest, IntegersStayBelowTheExclusiveMax) {
    struct Case {
        int min;
        int max;
        int lowest;
        int highest;
    };
    const std::array cases = {
        Case{0, 10, 0, 9},
        Case{-5, 5, -5, 4},
        Case{3, 4, 3, 3},
        Case{5, 5, 5, 5},
        Case{7, 3, 7, 7},
        Case{INT_MIN, INT_MAX, INT_MIN, INT_MAX - 1},
        Case{INT_MAX - 1, INT_MAX, INT_MAX - 1, INT_MAX - 1},
    };
    Random random(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Range(" << c.min << ", " << c.max << ")");
        int seenLow = INT_MAX;
        int seenHigh = INT_MIN;
        for (int i = 0; i < kDraws; ++i) {
            const int value = random.Range(c.min, c.max);
            ASSERT_GE(value, c.lowest);
            ASSERT_LE(value, c.highest);
            seenLow = std::min(seenLow, value);
            seenHigh = std::max(seenHigh, value);
        }
        // Small ranges must reach both ends; the full range cannot in this many draws.
        if (static_cast<std::int64_t>(c.highest) - c.lowest < 100) {
            EXPECT_EQ(seenLow, c.lowest);
            EXPECT_EQ(seenHigh, c.highest);
        }
    }
}

TEST(RandomTest, IntegersAreEvenlySpread) {
    Random random(5);
    std::array<int, 6> counts{};
    for (int i = 0; i < 6 * 10000; ++i) {
        ++counts[static_cast<std::size_t>(random.Range(0, 6))];
    }
    for (std::size_t face = 0; face < counts.size(); ++face) {
        SCOPED_TRACE(face);
        EXPECT_NEAR(counts[face], 10000, 500);
    }
}

// A range of 3 * 2^30 values: plain `bits % span` would give its first third half of all draws.
TEST(RandomTest, WideIntegerRangeHasNoModuloBias) {
    Random random(6);
    std::array<int, 3> thirds{};
    for (int i = 0; i < 30000; ++i) {
        const int value = random.Range(INT_MIN, 1 << 30);
        ++thirds[value < -(1 << 30) ? 0 : value < 0 ? 1 : 2];
    }
    for (std::size_t third = 0; third < thirds.size(); ++third) {
        SCOPED_TRACE(third);
        EXPECT_NEAR(thirds[third], 10000, 500);
    }
}

TEST(RandomTest, DiscPointsAreInsideAndEvenByArea) {
    Random random(7);
    int inner = 0;
    float longest = 0.0f;
    for (int i = 0; i < kDraws; ++i) {
        const float radius = glm::length(random.InsideUnitCircle());
        ASSERT_LE(radius, 1.0f + 1e-6f);
        longest = std::max(longest, radius);
        inner += radius < 0.5f ? 1 : 0;
    }
    EXPECT_GT(longest, 0.99f);
    // The inner half radius holds a quarter of the area; a uniform radius would put half there.
    EXPECT_NEAR(static_cast<float>(inner) / kDraws, 0.25f, 0.02f);
}

TEST(RandomTest, BallPointsAreInsideAndEvenByVolume) {
    Random random(8);
    int inner = 0;
    float longest = 0.0f;
    for (int i = 0; i < kDraws; ++i) {
        const float radius = glm::length(random.InsideUnitSphere());
        ASSERT_LE(radius, 1.0f + 1e-6f);
        longest = std::max(longest, radius);
        inner += radius < 0.5f ? 1 : 0;
    }
    EXPECT_GT(longest, 0.99f);
    EXPECT_NEAR(static_cast<float>(inner) / kDraws, 0.125f, 0.02f);
}

TEST(RandomTest, SpherePointsAreUnitAndEvenOverTheSphere) {
    Random random(9);
    const glm::vec3 fractions = FractionAboveHalf([&] {
        const glm::vec3 p = random.OnUnitSphere();
        EXPECT_NEAR(glm::length(p), 1.0f, 1e-5f);
        return p;
    });
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        EXPECT_NEAR(fractions[axis], 0.25f, 0.02f);
    }
}

// A uniform rotation turns any fixed axis to a uniform direction.
TEST(RandomTest, RotationsAreUnitAndEvenOverAllDirections) {
    Random random(10);
    const glm::vec3 fractions = FractionAboveHalf([&] {
        const glm::quat q = random.Rotation();
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        return q * glm::vec3(0.0f, 0.0f, 1.0f);
    });
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        EXPECT_NEAR(fractions[axis], 0.25f, 0.02f);
    }
}

} // namespace
