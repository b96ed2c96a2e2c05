#include "ui/screens/LevelScreenHooks.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "level/LevelScreens.h"
#include "tests/ui/screens/ScreenHarness.h"

namespace game::test {
namespace {

std::vector<std::string> Screens(const ScreenHarness& game) {
    std::vector<std::string> ops;
    for (const auto& r : game.Of("screen")) {
        ops.push_back(r["screen"].get<std::string>() + "." + r["op"].get<std::string>());
    }
    return ops;
}

// The level's ways out belong to the game scene: they push the result screens while it runs and
// are gone once it has ended, so a scene without screens does not reach a stack it never made.
TEST(LevelScreenHooksTest, TheWaysOutToTheResultScreensEndWithTheScene) {
    ScreenHarness game;
    game.Clear();
    LevelScreens::PushLoseScreen(LoseCause::Gunmen);
    EXPECT_EQ(Screens(game), (std::vector<std::string>{"HomeView.OnPause", "LoseView.OnEnter"}));

    game.scene().LoadScene("NavTest");
    game.Frames(1);
    game.Clear();
    LevelScreens::PushWinScreen();
    LevelScreens::PushLoseScreen(LoseCause::Gunmen);
    game.Frames(1);
    EXPECT_EQ(Screens(game), std::vector<std::string>{});

    // The game scene again: its home screen installs them anew.
    game.scene().LoadScene("MyGame");
    game.Frames(2);
    game.Clear();
    LevelScreens::PushWinScreen();
    EXPECT_EQ(Screens(game), (std::vector<std::string>{"HomeView.OnPause", "WinView.OnEnter"}));
}

} // namespace
} // namespace game::test
