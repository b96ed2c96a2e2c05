#include "engine/nav/NavMeshData.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/nav/NavMeshBuildInput.h"
#include "tests/engine/nav/NavFixture.h"

namespace {

using engine::NavMeshBuildInput;
using engine::NavMeshData;
using navtest::FlatDistance;
using navtest::NavWorld;

TEST(NavMeshDataTest, BoxesBecomeWalkableTopsAndBlockingWalls) {
    NavMeshBuildInput input;
    // Ground, a rotated platform standing apart, and a wall across the ground.
    navtest::AddSlab(input, -10, -10, 10, 10);
    glm::mat4 platform = glm::translate(glm::mat4(1.0f), glm::vec3(30, 1.5f, 0));
    platform = glm::rotate(platform, glm::radians(45.0f), glm::vec3(0, 1, 0));
    input.AddBox(platform, glm::vec3(4, 1, 4));
    input.AddBox(glm::vec3(0, 1, 2), glm::vec3(16, 2, 0.5f), engine::navareas::kNotWalkable);
    NavWorld world;
    auto data = navtest::Build(input);
    ASSERT_TRUE(data);
    EXPECT_GT(data->polygonCount(), 0);
    world.nav.AddData(data);

    // The platform's top is walkable where the rotated box is, not where an unrotated one would be.
    auto top = world.nav.SamplePosition({30, 2, 2.0f}, 0.2f);
    ASSERT_TRUE(top);
    EXPECT_NEAR(top->position.y, 2.0f, 0.15f);
    EXPECT_FALSE(world.nav.SamplePosition({31.8f, 2, 1.8f}, 0.2f));

    // The wall's top is no ground, and the way across the wall goes around its end.
    EXPECT_FALSE(world.nav.SamplePosition({0, 2, 2}, 0.5f));
    engine::NavMeshPath path = world.nav.CalculatePath({0, 0, 0}, {0, 0, 4});
    ASSERT_EQ(path.status, engine::NavPathStatus::Complete);
    EXPECT_GT(path.Length(), 16.0f);
}

TEST(NavMeshDataTest, ABuildWithNothingToWalkOnSaysWhy) {
    EXPECT_EQ(NavMeshData::Build(NavMeshBuildInput{}).error, "navigation mesh build: no triangles");

    NavMeshBuildInput steep;
    steep.AddTriangle({0, 0, 0}, {0, 5, 0}, {0, 0, 5});
    steep.AddBox(glm::vec3(5, 0, 5), glm::vec3(2, 1, 2), engine::navareas::kNotWalkable);
    NavMeshData::BuildResult result = NavMeshData::Build(steep);
    EXPECT_FALSE(result.data);
    EXPECT_EQ(result.error, "navigation mesh build: nothing walkable");
}

// Boxes no track has (a scale or a position mistyped in a map) are refused before any grid is
// made: without width the library wrote outside its grid, a huge one asked for terabytes, and one
// far from the origin smashed the stack.
TEST(NavMeshDataTest, AnAreaWithoutWidthTooLargeOrTooFarForOneMeshIsRefused) {
    struct Case {
        const char* name;
        glm::vec3 centre;
        glm::vec3 size;
        const char* error;
    };
    const Case cases[] = {
        {"no width",
         {0, -0.5f, 0},
         {0, 1, 10},
         "navigation mesh build: the walkable area has no width or no length"},
        {"a kilometre square",
         {0, -0.5f, 0},
         {1000, 1, 1000},
         "navigation mesh build: the walkable area spans 6667 x 6667 cells, more than the 4194304 cells (at "
         "most 16384 a side) of one mesh"},
        {"beyond counting",
         {0, -0.5f, 0},
         {3e38f, 1, 3e38f},
         "navigation mesh build: the walkable area spans countless"},
        {"a track ten thousand kilometres out",
         {1e7f, -0.5f, 33},
         {8, 1, 90},
         "navigation mesh build: the walkable area reaches x = 10000004, farther from the origin than the "
         "100000 "
         "units one mesh allows"},
        {"a track below the world",
         {0, -2e5f, 0},
         {8, 1, 90},
         "navigation mesh build: the walkable area reaches y = -200001"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        NavMeshBuildInput input;
        input.AddBox(row.centre, row.size);
        NavMeshData::BuildResult result = NavMeshData::Build(input);
        EXPECT_FALSE(result.data);
        EXPECT_EQ(result.error.substr(0, std::string(row.error).size()), row.error);
    }

    // Inside the limit a track builds as at the origin.
    NavMeshBuildInput near;
    near.AddBox(glm::vec3(9e4f, -0.5f, 33), glm::vec3(8, 1, 90));
    NavMeshData::BuildResult built = NavMeshData::Build(near);
    ASSERT_TRUE(built.data) << built.error;
    EXPECT_GT(built.data->polygonCount(), 0);
}

} // namespace
