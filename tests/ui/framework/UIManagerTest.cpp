/*
 * Checks the table of screen descriptors and the manager that keeps one live screen per descriptor
 * under the scene's canvas. The manager's dictionary is keyed by the descriptor's address, so two
 * descriptors with equal paths are still two keys. Tests build a scene first, then the manager on
 * it, and run a frame before they check what has been destroyed.
 */
#include "ui/framework/UIManager.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/data/LoadError.h"
#include "tests/ui/framework/UiFixture.h"
#include "ui/framework/UIType.h"

namespace game::test {
namespace {

TEST(UITypeTest, TheTableHas35DescriptorsNamedAfterTheLastPartOfTheirPaths) {
    const auto& all = UIType::All();
    // Stops the test on a wrong size, because the fixed indices below would otherwise read past
    // the end.
    ASSERT_EQ(all.size(), 35u);
    EXPECT_EQ(all.front(), &UIType::OptionMenu);
    EXPECT_EQ(all[3], &UIType::HomeView);
    EXPECT_EQ(all[17], &UIType::OfflineMoneyView);
    EXPECT_EQ(all[33], &UIType::PeopleInformationView);
    EXPECT_EQ(all.back(), &UIType::PauseView);
    for (const UIType* type : all) {
        SCOPED_TRACE(type->Path());
        EXPECT_EQ("View/" + type->Name(), type->Path());
    }
    EXPECT_EQ(UIType::OptionMenu.Name(), "OptionMenuView");
    EXPECT_EQ(UIType::WinView.ToString(), "path : View/WinView name : WinView");
    // A path without a slash is its own name.
    EXPECT_EQ(UIType("Loose").Name(), "Loose");
}

class UIManagerTest : public UiFixture {
protected:
    // WinView gets a template here, while ShopView gets none, which the error test relies on.
    UIManagerTest() { WriteTemplate("WinView"); }
};

TEST_F(UIManagerTest, ConstructionKeepsOnlyTheHomeScreenUnderTheCanvas) {
    // The additions are near misses for the home screen: one HomeView nested inside another
    // screen, and one name that merely begins with HomeView.
    BuildScene(R"(, {"name": "WinView", "children": [{"name": "HomeView"}]}, {"name": "HomeViewOld"})");
    UIManager manager(scene);
    Frame();
    engine::Transform& canvas = manager._canvas->transform();
    ASSERT_EQ(canvas.childCount(), 1u);
    EXPECT_EQ(canvas.GetChild(0)->gameObject().name(), "HomeView");
}

TEST_F(UIManagerTest, OneLiveScreenPerDescriptorByIdentity) {
    BuildScene();
    UIManager manager(scene);
    engine::GameObject& win = manager.GetSingleUI(UIType::WinView);
    EXPECT_EQ(win.name(), "WinView");
    EXPECT_EQ(win.transform().parent(), &manager._canvas->transform());
    EXPECT_EQ(&manager.GetSingleUI(UIType::WinView), &win);
    // The home screen and one WinView: the repeated request added no child.
    EXPECT_EQ(manager._canvas->transform().childCount(), 2u);

    // A descriptor with the same path is another descriptor: it gets a screen of its own.
    UIType lookalike("View/WinView");
    EXPECT_NE(&manager.GetSingleUI(lookalike), &win);
    // WinView and its lookalike. The home screen is under the canvas but not in the dictionary
    // until it is looked up below.
    EXPECT_EQ(manager._UIDict.size(), 2u);

    // The home lookup registers the scene's home screen under the descriptor it is given.
    engine::GameObject& home = manager.GetHomeViewUI(UIType::HomeView);
    EXPECT_EQ(&manager.GetSingleUI(UIType::HomeView), &home);
}

TEST_F(UIManagerTest, AScreenDestroyedElsewhereIsBuiltAnewAndReplacesTheStaleEntry) {
    BuildScene();
    UIManager manager(scene);
    engine::GameObject& first = manager.GetSingleUI(UIType::WinView);
    // The Ref can still be asked about the object after its destruction, when the plain reference
    // must no longer be used.
    engine::Ref<engine::GameObject> old = &first;
    first.GetComponent<BaseView>()->DestroySelf();
    engine::GameObject& second = manager.GetSingleUI(UIType::WinView);
    // Compared before the frame runs, since the address of a freed object could be used again.
    EXPECT_NE(&second, &first);
    Frame();
    EXPECT_TRUE(old.IsDestroyed());
    // The old screen's end must not take the new entry with it.
    EXPECT_EQ(manager._UIDict.at(&UIType::WinView).Get(), &second);

    manager.DestroySingleUI(UIType::LoseView); // never requested: nothing happens
    manager.DestroySingleUI(UIType::WinView);
    // The entry is gone at once; the canvas is counted only after a frame, when just the home
    // screen remains.
    EXPECT_EQ(manager._UIDict.count(&UIType::WinView), 0u);
    Frame();
    EXPECT_EQ(manager._canvas->transform().childCount(), 1u);
}

TEST_F(UIManagerTest, MissingCanvasHomeScreenOrTemplateAreErrors) {
    // The braces matter: with parentheses this statement would declare a variable named scene
    // instead of building a manager from it.
    EXPECT_THROW(UIManager{scene}, engine::LoadError);
    loader.BuildScene(scene, engine::Resources::ParseJson(R"({"objects": [{"name": "Canvas"}]})", "S.json"),
                      "S.json");
    // A canvas alone is enough to construct the manager; the missing home screen becomes an error
    // only when it is asked for.
    UIManager manager(scene);
    EXPECT_THROW(manager.GetHomeViewUI(UIType::HomeView), engine::LoadError);
    EXPECT_THROW(manager.GetSingleUI(UIType::ShopView), engine::LoadError);
    // Failed lookups leave no empty entries behind.
    EXPECT_TRUE(manager._UIDict.empty());
}

} // namespace
} // namespace game::test
