/*
 * Checks the order in which the context stack calls its screens, and what happens to the stack and
 * the screen objects around those calls. Pushes pause the top screen before entering the new one,
 * and pops exit the top before resuming the one below. Recorder screens from the fixture log the
 * calls, while a trace listener collects a second list from the stack's trace records. Each test
 * calls CreateStack first, which already enters the home screen.
 */
#include "ui/framework/ContextManager.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/ScreenAnimator.h"
#include "tests/ui/framework/UiFixture.h"
#include "ui/framework/HomeViewContext.h"

namespace game::test {
namespace {

using Calls = std::vector<std::string>;

class ContextManagerTest : public UiFixture {
protected:
    ContextManagerTest() {
        // HomeView is part of the built scene and needs no template. ShopView has none on purpose,
        // for the failing push below.
        for (const char* name : {"GameView", "WinView", "LoseView", "OfflineMoneyView"}) {
            WriteTemplate(name);
        }
        BuildScene();
    }
    void Push(const UIType& type) { stack().Push(std::make_shared<AnyContext>(type)); }
};

TEST_F(ContextManagerTest, ALoadOfTheGameSceneCallsTheScreensInTheTableOrder) {
    // The constructor enters the home screen before it returns.
    CreateStack();
    EXPECT_EQ(calls, Calls{"HomeView.OnEnter"});
    EXPECT_EQ(stack().PeekOrNull()->ViewType, &UIType::HomeView);

    Push(UIType::OfflineMoneyView);
    stack().Pop();
    Push(UIType::GameView);
    Push(UIType::WinView);
    const Calls expected = {"HomeView.OnEnter",        "HomeView.OnPause",  "OfflineMoneyView.OnEnter",
                            "OfflineMoneyView.OnExit", "HomeView.OnResume", "HomeView.OnPause",
                            "GameView.OnEnter",        "GameView.OnPause",  "WinView.OnEnter"};
    EXPECT_EQ(calls, expected);
    // The views and the trace listener fill separate lists, so this also proves that the trace
    // reports the same calls in the same order.
    EXPECT_EQ(traced, expected);
    EXPECT_EQ(stack().ScreenNames(), (std::vector<std::string>{"HomeView", "GameView", "WinView"}));
}

TEST_F(ContextManagerTest, PoppingTheLastContextResumesNothingAndAnEmptyPopDoesNothing) {
    CreateStack();
    stack().Pop();
    // The first pop emptied the stack, so this one must add no call to the list.
    stack().Pop();
    EXPECT_EQ(calls, (Calls{"HomeView.OnEnter", "HomeView.OnExit"}));
    EXPECT_EQ(stack().PeekOrNull(), nullptr);
}

TEST_F(ContextManagerTest, PushingAScreenLowerInTheStackEntersTheSameObjectAgain) {
    CreateStack();
    Push(UIType::GameView);
    engine::GameObject* first = &registryOfScreens().GetSingleUI(UIType::GameView);
    Push(UIType::WinView);
    Push(UIType::GameView);
    EXPECT_EQ(&registryOfScreens().GetSingleUI(UIType::GameView), first);
    EXPECT_EQ(calls.back(), "GameView.OnEnter");
    EXPECT_EQ(calls[calls.size() - 2], "WinView.OnPause");
    // Four contexts (home, game, win, game) share three screen objects, because the stack counts
    // contexts and the registry keeps one object per descriptor.
    EXPECT_EQ(stack().ScreenNames().size(), 4u);
}

TEST_F(ContextManagerTest, PushingTheHomeContextOntoAStackPausesTheTopThroughTheHomeLookup) {
    CreateStack();
    Push(UIType::GameView);
    // Drops the calls made during setup, so the comparison below covers just the next push.
    calls.clear();
    // The home lookup finds the registered game screen under its own descriptor.
    stack().Push(std::make_shared<HomeViewContext>());
    EXPECT_EQ(calls, (Calls{"GameView.OnPause", "HomeView.OnEnter"}));
    EXPECT_EQ(stack().ScreenNames(), (std::vector<std::string>{"HomeView", "GameView", "HomeView"}));
}

TEST_F(ContextManagerTest, ScreensPausedOrPoppedStayAliveAndAnimateOutOfReach) {
    CreateStack();
    Push(UIType::GameView);
    engine::GameObject& home = registryOfScreens().GetSingleUI(UIType::HomeView);
    engine::GameObject& game = registryOfScreens().GetSingleUI(UIType::GameView);
    auto* homeAnimator = home.GetComponent<engine::ScreenAnimator>();
    EXPECT_FALSE(homeAnimator->IsShowing());
    stack().Pop();
    EXPECT_FALSE(game.GetComponent<engine::ScreenAnimator>()->IsShowing());
    EXPECT_TRUE(homeAnimator->IsShowing());
    // A frame runs before the last checks so that a pending destruction would have shown itself.
    Frame();
    EXPECT_TRUE(home.activeInHierarchy());
    EXPECT_TRUE(game.activeInHierarchy());
    EXPECT_FALSE(game.IsDestroying());
}

TEST_F(ContextManagerTest, AFailingEnterLeavesTheContextPushed) {
    CreateStack();
    // No template for this descriptor: the lookup fails after the context is pushed.
    EXPECT_THROW(Push(UIType::ShopView), std::exception);
    // The failed context stays on top: a caller that catches the exception finds it there and not
    // the home context.
    EXPECT_EQ(stack().PeekOrNull()->ViewType, &UIType::ShopView);
}

} // namespace
} // namespace game::test
