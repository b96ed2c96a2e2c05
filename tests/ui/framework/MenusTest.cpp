/*
 * Drives the shipped menu screens through their button handlers and checks the resulting stack and
 * animator states. The fixture builds a small scene with a canvas, then creates the UI manager
 * that builds menu screens from templates on request. Handlers push and pop contexts on the shared
 * stack, and the test reads each screen's animator afterwards. A separate test covers level items,
 * which report clicks to a receiver higher in the object tree.
 */
#include "ui/framework/MainMenuView.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "ui/framework/ContextManager.h"
#include "ui/framework/Singleton.h"

#include "engine/core/Service.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/ui/ScreenAnimator.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "ui/framework/MainMenuContext.h"
#include "ui/framework/NextMenuView.h"
#include "ui/framework/OptionMenuView.h"
#include "ui/framework/TestLevelItem.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UiFrameworkComponents.h"

namespace game::test {
namespace {

using State = engine::ScreenAnimator::State;

// The shipped menu templates under a canvas, driven by their handlers.
class MenusTest : public ::testing::Test {
protected:
    MenusTest() {
        // Component types must be registered before BuildScene, which creates components from
        // their type names.
        engine::RegisterUiComponents(registry);
        RegisterUiFrameworkComponents(registry);
        scene.SetRegistry(&registry);
        loader.BuildScene(scene,
                          engine::Resources::ParseJson(R"({"objects": [{"name": "Canvas",
                              "components": [{"type": "Canvas"}], "children": [{"name": "HomeView",
                              "components": [{"type": "NextMenuView", "_animator": ""}]}]}]})",
                                                       "Scene/Menus.json"),
                          "Scene/Menus.json");
        // Must follow BuildScene, because the manager's constructor looks for the canvas and
        // throws without one.
        Singleton<UIManager>::Create(scene);
    }
    // The singletons are static and would outlive this fixture's scene. They are released here,
    // before the members are destroyed, with the stack going before the manager it takes its
    // screens from.
    ~MenusTest() override {
        Singleton<ContextManager>::Destroy();
        Singleton<UIManager>::Destroy();
    }
    // Asking for a screen builds it if the manager has no live one. T must be a component on that
    // screen's template, since the result is dereferenced without a check.
    template <class T> T& View(const UIType& type) {
        return *Singleton<UIManager>::Instance()->GetSingleUI(type).GetComponent<T>();
    }
    bool Showing(const UIType& type) {
        return Singleton<UIManager>::Instance()
            ->GetSingleUI(type)
            .GetComponent<engine::ScreenAnimator>()
            ->IsShowing();
    }
    // Tells apart states that Showing merges, such as leaving by the exit trigger and leaving by
    // the pause trigger.
    State StateOf(const UIType& type) {
        return Singleton<UIManager>::Instance()
            ->GetSingleUI(type)
            .GetComponent<engine::ScreenAnimator>()
            ->state();
    }

    // Declaration order matters: the loader holds the registry, the templates need resources and
    // loader, and the scopes publish objects built above them. The scene comes last, so it is
    // destroyed first, while the services are still in place.
    engine::Resources resources{std::string(SHAMBLE_SOURCE_DIR) + "/assets"};
    engine::ComponentRegistry registry;
    engine::SceneLoader loader{registry};
    engine::TemplateLibrary templates{resources, loader};
    engine::Service<engine::Resources>::Scoped resourcesScope{resources};
    engine::Service<engine::TemplateLibrary>::Scoped templatesScope{templates};
    engine::Scene scene;
};

TEST_F(MenusTest, MainOptionNextBackBackReturnsToTheMainMenu) {
    // The stack starts with the home context; nothing pushes the main menu but a test or a scene.
    ContextManager& contexts = *Singleton<ContextManager>::Create();
    // Removes the home context so that the main menu becomes the bottom entry and the final list
    // has one name.
    contexts.Pop();
    contexts.Push(std::make_shared<MainMenuContext>());
    View<MainMenuView>(UIType::MainMenu).OptionCallBack();
    // Paused with its exit trigger, not with "OnPause".
    State main = StateOf(UIType::MainMenu);
    // Either state passes, because the check is about which trigger was used and not how far the
    // animation has got.
    EXPECT_TRUE(main == State::Exiting || main == State::Hidden);
    View<OptionMenuView>(UIType::OptionMenu).NextCallBack();
    State option = StateOf(UIType::OptionMenu);
    // Unlike the main menu, the option menu takes the pause path when something is pushed over it.
    EXPECT_TRUE(option == State::Pausing || option == State::Paused);
    View<NextMenuView>(UIType::NextMenu).BackCallBack();
    EXPECT_FALSE(Showing(UIType::NextMenu));
    EXPECT_EQ(StateOf(UIType::OptionMenu), State::Entering); // resumed with "OnResume"
    View<OptionMenuView>(UIType::OptionMenu).BackCallBack();
    EXPECT_EQ(StateOf(UIType::MainMenu), State::Entering);
    EXPECT_EQ(contexts.ScreenNames(), std::vector<std::string>{"MainMenuView"});
}

// Stands in for a level list: a component that also implements the callback interface and keeps
// the indexes in order of arrival.
class Receiver : public engine::Component, public ClickLevelCallbackReceiver {
public:
    std::vector<int> got;
    void ClickLevelCallback(std::int32_t index) override { got.push_back(index); }
};

TEST_F(MenusTest, ALevelItemSendsItsIndexUpTheTree) {
    engine::GameObject& list = scene.CreateObject("List");
    auto* receiver = list.AddComponent<Receiver>();
    // The tree is List, Item, Text: the click travels up from Item to the receiver, and the label
    // is written down in the child.
    engine::GameObject& item = scene.CreateObject("Item", &list.transform());
    auto* entry = item.AddComponent<TestLevelItem>();
    auto* label = scene.CreateObject("Text", &item.transform()).AddComponent<engine::Text>();
    // Clicking before Init sends the starting index -1, so the receiver ends up with -1 and then
    // 7.
    entry->ClickItem();
    entry->Init(7);
    entry->ClickItem();
    EXPECT_EQ(receiver->got, (std::vector<int>{-1, 7}));
    EXPECT_EQ(label->text, "7");
    // Nobody listening is no error.
    scene.CreateObject("Loose").AddComponent<TestLevelItem>()->ClickItem();
}

} // namespace
} // namespace game::test
