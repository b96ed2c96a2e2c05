/*
 * Checks a cache of built navigation meshes by pointer identity: equal input must hand back the
 * same mesh object, and changed input another one. The cache is reached through static calls, so
 * its meshes and build count are shared by all tests in the process, and each test starts and ends
 * by emptying it. The build count is compared with a value read just before, which tells a served
 * mesh from a rebuilt one.
 */
#include "engine/nav/NavMeshCache.h"

#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/nav/NavMeshBuildInput.h"
#include "tests/engine/nav/NavFixture.h"

namespace {

using engine::NavMeshBuildInput;
using engine::NavMeshBuildSettings;
using engine::NavMeshCache;

// A track with a raised platform, as a map's walkable area is made.
NavMeshBuildInput Track(float length = 40.0f) {
    NavMeshBuildInput input;
    navtest::AddSlab(input, -4, -2, 4, length);
    input.AddBox(glm::vec3(0, 0.5f, 10), glm::vec3(2, 1, 2));
    return input;
}

class NavMeshCacheTest : public ::testing::Test {
protected:
    void SetUp() override { NavMeshCache::Clear(); }
    void TearDown() override { NavMeshCache::Clear(); }
};

TEST_F(NavMeshCacheTest, TheSameWalkableAreaGetsTheMeshItHadWithoutABuild) {
    engine::NavMeshData::BuildResult first = NavMeshCache::Build(Track());
    ASSERT_TRUE(first.data) << first.error;
    std::size_t builds = NavMeshCache::builds();
    // Built again from scratch, as a reloaded map does: same corners, same areas, same settings.
    engine::NavMeshData::BuildResult again = NavMeshCache::Build(Track());
    EXPECT_EQ(again.data, first.data);
    EXPECT_TRUE(again.error.empty());
    EXPECT_EQ(NavMeshCache::builds(), builds);
    // What it serves is what a fresh build makes.
    engine::NavMeshData::BuildResult fresh = engine::NavMeshData::Build(Track());
    ASSERT_TRUE(fresh.data);
    // The fresh mesh comes straight from the builder and is a separate object, so the bytes are
    // compared, not the pointers.
    EXPECT_EQ(first.data->tileData(), fresh.data->tileData());
}

// Any change to what the mesh is made of makes a new build, however small.
TEST_F(NavMeshCacheTest, AChangedWalkableAreaOrSettingIsBuiltAnew) {
    struct Case {
        const char* name;
        std::function<void(NavMeshBuildInput&, NavMeshBuildSettings&)> change;
    };
    const std::vector<Case> cases = {
        {"a longer track", [](NavMeshBuildInput& in, NavMeshBuildSettings&) { in = Track(41.0f); }},
        {"a corner moved by one ulp",
         [](NavMeshBuildInput& in, NavMeshBuildSettings&) {
             NavMeshBuildInput moved;
             const auto& v = in.vertices();
             // Corners lie three to a triangle with one area per triangle, so the triangle
             // starting at corner 3 takes area 1. v refers into in, so in is replaced only after
             // the loop.
             for (std::size_t i = 0; i < v.size(); i += 3) {
                 glm::vec3 a = v[i];
                 if (i == 0) {
                     a.x = std::nextafter(a.x, 100.0f);
                 }
                 moved.AddTriangle(a, v[i + 1], v[i + 2], in.areas()[i / 3]);
             }
             in = moved;
         }},
        {"one more box",
         [](NavMeshBuildInput& in, NavMeshBuildSettings&) {
             in.AddBox(glm::vec3(0, 1, 30), glm::vec3(8, 2, 0.5f), engine::navareas::kNotWalkable);
         }},
        {"the platform of another area",
         [](NavMeshBuildInput& in, NavMeshBuildSettings&) {
             in = NavMeshBuildInput();
             // The corners equal those of Track() and only the platform's area differs, so a key
             // made of geometry alone would fail here.
             navtest::AddSlab(in, -4, -2, 4, 40.0f);
             in.AddBox(glm::vec3(0, 0.5f, 10), glm::vec3(2, 1, 2), 3);
         }},
        {"a wider agent", [](NavMeshBuildInput&, NavMeshBuildSettings& s) { s.agentRadius = 0.5f; }},
        {"finer cells", [](NavMeshBuildInput&, NavMeshBuildSettings& s) { s.cellSize = 0.1f; }},
        {"six-sided to four-sided polygons",
         [](NavMeshBuildInput&, NavMeshBuildSettings& s) { s.vertsPerPoly = 4; }},
    };
    engine::NavMeshData::BuildResult base = NavMeshCache::Build(Track());
    ASSERT_TRUE(base.data) << base.error;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshBuildInput input = Track();
        NavMeshBuildSettings settings;
        c.change(input, settings);
        std::size_t builds = NavMeshCache::builds();
        engine::NavMeshData::BuildResult changed = NavMeshCache::Build(input, settings);
        ASSERT_TRUE(changed.data) << changed.error;
        EXPECT_NE(changed.data, base.data);
        EXPECT_EQ(NavMeshCache::builds(), builds + 1);
        // The changed one is kept in its turn, and the original still is.
        EXPECT_EQ(NavMeshCache::Build(input, settings).data, changed.data);
        // The base and seven cases make eight meshes by the last pass, so this needs room for all
        // of them or a lookup that renews the base's age.
        EXPECT_EQ(NavMeshCache::Build(Track()).data, base.data);
    }
}

TEST_F(NavMeshCacheTest, AFailedBuildSaysWhyEachTimeAndTheOldestMeshGoesFirst) {
    NavMeshBuildInput steep;
    // All three corners have x 0, so the triangle stands upright, and the box is marked not
    // walkable: there is input, but nothing to walk on.
    steep.AddTriangle({0, 0, 0}, {0, 5, 0}, {0, 0, 5});
    steep.AddBox(glm::vec3(5, 0, 5), glm::vec3(2, 1, 2), engine::navareas::kNotWalkable);
    for (int i = 0; i < 2; ++i) {
        engine::NavMeshData::BuildResult failed = NavMeshCache::Build(steep);
        EXPECT_FALSE(failed.data);
        EXPECT_EQ(failed.error, "navigation mesh build: nothing walkable");
    }
    EXPECT_EQ(NavMeshCache::size(), 0u);

    // Both pointers are held to the end, so a dropped mesh stays alive and a rebuilt one cannot
    // land at its address and pass for it.
    std::shared_ptr<const engine::NavMeshData> oldest = NavMeshCache::Build(Track(20.0f)).data;
    std::shared_ptr<const engine::NavMeshData> second = NavMeshCache::Build(Track(21.0f)).data;
    // Lengths 20 to 20 + kCapacity make one mesh more than fits: with a capacity of 8, say, the
    // ninth mesh, length 28, would push out length 20.
    for (std::size_t i = 2; i <= NavMeshCache::kCapacity; ++i) {
        ASSERT_TRUE(NavMeshCache::Build(Track(20.0f + static_cast<float>(i))).data);
    }
    EXPECT_EQ(NavMeshCache::size(), NavMeshCache::kCapacity);
    EXPECT_NE(NavMeshCache::Build(Track(20.0f)).data, oldest);
    EXPECT_EQ(NavMeshCache::size(), NavMeshCache::kCapacity);
    // The oldest went; the one after it went to make room for the oldest again.
    EXPECT_NE(NavMeshCache::Build(Track(21.0f)).data, second);
}

} // namespace
