#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/ui/ScreenAnimator.h"
#include "tests/ui/screens/ScreenHarness.h"
#include "ui/framework/BaseContext.h"
#include "ui/screens/GameViewContext.h"
#include "ui/screens/LoseViewContext.h"
#include "ui/screens/OfflineMoneyViewContext.h"
#include "ui/screens/WinViewContext.h"

namespace game::test {
namespace {

using State = engine::ScreenAnimator::State;

// The game's screens leave the same way for a while as for good: paused under another screen
// they play their exit, resumed their entry.
TEST(AnimatedScreensTest, APausedScreenPlaysItsExitAndAResumedOneItsEntry) {
    struct Row {
        const char* name;
        const UIType* type;
        // Null for the home screen, which the stack starts with.
        std::function<std::shared_ptr<BaseContext>()> open;
    };
    const Row rows[] = {
        {"HomeView", &UIType::HomeView, nullptr},
        {"GameView", &UIType::GameView, [] { return std::make_shared<GameViewContext>(); }},
        {"WinView", &UIType::WinView, [] { return std::make_shared<WinViewContext>(); }},
        {"LoseView", &UIType::LoseView, [] { return std::make_shared<LoseViewContext>(); }},
        {"OfflineMoneyView", &UIType::OfflineMoneyView,
         [] { return std::make_shared<OfflineMoneyViewContext>(5); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScreenHarness game;
        if (row.open) {
            game.stack().Push(row.open());
        }
        game.Seconds(1.0);
        auto state = [&] {
            return Singleton<UIManager>::Instance()
                ->GetSingleUI(*row.type)
                .GetComponent<engine::ScreenAnimator>()
                ->state();
        };
        ASSERT_EQ(state(), State::Shown);

        // Any screen over it will do; the lose screen over the others, the win screen over it.
        if (row.type == &UIType::LoseView) {
            game.stack().Push(std::make_shared<WinViewContext>());
        } else {
            game.stack().Push(std::make_shared<LoseViewContext>());
        }
        game.Frames(1);
        EXPECT_EQ(state(), State::Exiting);
        game.Seconds(1.0);
        EXPECT_EQ(state(), State::Hidden);

        game.stack().Pop();
        game.Frames(1);
        EXPECT_EQ(state(), State::Entering);
    }
}

} // namespace
} // namespace game::test
