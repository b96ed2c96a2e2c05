/*
 * Covers two ways of sharing one instance: a plain object held by shared pointer, and a component
 * that lives in a scene. For the plain kind the newest instance replaces the older one; for the
 * component kind the first stays and later ones remove themselves.
 */
#include "ui/framework/Singleton.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/log/Log.h"
#include "ui/framework/MonoSingleton.h"

namespace game::test {
namespace {

struct Counter {
    int value = 0;
};

TEST(SingletonTest, CreateReplacesTheInstanceAndEarlierHoldersKeepTheOldOne) {
    // The instance is static, so one left by an earlier test in this process is cleared first.
    Singleton<Counter>::Destroy();
    EXPECT_EQ(Singleton<Counter>::Instance(), nullptr);
    std::shared_ptr<Counter> first = Singleton<Counter>::Create();
    first->value = 1;
    std::shared_ptr<Counter> second = Singleton<Counter>::Create();
    // Both pointers are still held, so the two objects exist at once and their addresses must
    // differ.
    EXPECT_NE(first, second);
    EXPECT_EQ(Singleton<Counter>::Instance(), second);
    EXPECT_EQ(first->value, 1);
    Singleton<Counter>::Destroy();
    EXPECT_EQ(Singleton<Counter>::Instance(), nullptr);
}

class Keeper : public MonoSingleton<Keeper> {};

TEST(MonoSingletonTest, TheFirstInstanceLivesThroughSceneLoadsAndLaterOnesRemoveThemselves) {
    engine::Log log;
    engine::Service<engine::Log>::Scoped logScope(log);
    engine::Scene scene;
    // The builder ignores the scene name, so whichever scene is loaded brings a competing Keeper.
    scene.SetSceneBuilder([](engine::Scene& s, std::string_view) {
        // Every load of this scene brings its own Keeper.
        s.CreateObject("SceneKeeper").AddComponent<Keeper>();
    });

    // None in the scene: Instance makes an object named after the type.
    Keeper* made = Keeper::Instance(scene);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name(), "game::test::(anonymous namespace)::Keeper");
    EXPECT_EQ(Keeper::Instance(scene), made);

    // A later one, created while the first lives, destroys its own object.
    engine::GameObject& second = scene.CreateObject("Second");
    second.AddComponent<Keeper>();
    // The object is marked as soon as the component is added, without waiting for a frame.
    EXPECT_TRUE(second.IsDestroying());

    scene.LoadScene("Level");
    scene.FlushSceneLoad();
    scene.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(Keeper::Instance(scene), made);
    EXPECT_EQ(scene.Find("SceneKeeper"), nullptr);
    // Scene loads leave this object alive, so the test removes it explicitly and runs a frame to
    // finish the removal.
    scene.Destroy(made->gameObject());
    scene.RunFrame(1.0f / 60.0f);
}

} // namespace
} // namespace game::test
