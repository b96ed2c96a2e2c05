#include <gtest/gtest.h>

#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavigationSystem.h"
#include "tests/level/LevelHarness.h"

namespace {

using engine::NavMeshCache;

// A level loaded again (the next try, or the same level in a later run of the same process)
// walks on the mesh its map had; another level's map gets its own build.
TEST(MapNavMeshTest, AReloadedLevelReusesItsMapsMeshAndAnotherLevelBuildsItsOwn) {
    NavMeshCache::Clear();
    std::size_t builds = NavMeshCache::builds();
    {
        game::testing::LevelHarness first(1);
        ASSERT_TRUE(first.started);
        first.Frames(1);
        EXPECT_EQ(NavMeshCache::builds(), builds + 1);

        first.scene().LoadScene("MyGame");
        first.scene().FlushSceneLoad();
        first.Frames(2);
        EXPECT_EQ(NavMeshCache::builds(), builds + 1);
        // The reused mesh carries the crowd as a built one does.
        auto* nav = first.scene().GetSystem<engine::NavigationSystem>();
        ASSERT_NE(nav, nullptr);
        glm::vec3 lead = first.character().transform().position();
        EXPECT_TRUE(nav->SamplePosition(lead, 0.5f));
    }

    game::testing::LevelHarness second(2);
    ASSERT_TRUE(second.started);
    second.Frames(1);
    EXPECT_EQ(NavMeshCache::builds(), builds + 2);
    NavMeshCache::Clear();
}

} // namespace
