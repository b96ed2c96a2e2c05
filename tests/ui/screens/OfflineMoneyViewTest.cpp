#include "ui/screens/OfflineMoneyView.h"

#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "progress/Constants.h"
#include "tests/ui/screens/ScreenHarness.h"
#include "ui/screens/GameViewContext.h"
#include "ui/screens/HomeView.h"
#include "ui/screens/OfflineMoneyViewContext.h"

namespace game::test {
namespace {

void Offer(ScreenHarness& game, int coins) {
    game.stack().Push(std::make_shared<OfflineMoneyViewContext>(coins));
    game.WaitFor("OfflineMoneyView.closeBtn", 1.0);
}

TEST(OfflineMoneyViewTest, EachChoicePaysItsAmountOncePerOpening) {
    struct Case {
        const char* button;
        int paid;
        std::vector<std::string> sounds; // the close choice also closes with its own sound
    };
    for (const Case& c : {Case{"OfflineMoneyView.getBtn", 300, {"getCoin"}},
                          Case{"OfflineMoneyView.closeBtn", 100, {"clickCloseView", "getCoin"}}}) {
        SCOPED_TRACE(c.button);
        ScreenHarness game;
        Offer(game, 100);
        OfflineMoneyView& dialog = game.View<OfflineMoneyView>(UIType::OfflineMoneyView);
        EXPECT_EQ(dialog.coinText->text, "100");
        HomeView& home = game.View<HomeView>(UIType::HomeView);
        game.Clear();
        game.Tap(c.button);
        // Saved at once; the dialog is closed and the home screen back.
        EXPECT_EQ(Constants::GetMoneyCount(), c.paid);
        EXPECT_EQ(game.stack().ScreenNames(), std::vector<std::string>{"HomeView"});
        EXPECT_EQ(game.Sounds(), c.sounds);
        EXPECT_EQ(game.Of("haptic").size(), 1u);
        // Further choices of this opening do nothing, whichever button they come from and
        // whether or not the exit animation has taken the dialog out of reach yet.
        dialog.ClickGetBtn();
        dialog.ClickClose();
        EXPECT_EQ(Constants::GetMoneyCount(), c.paid);
        EXPECT_EQ(game.stack().ScreenNames(), std::vector<std::string>{"HomeView"});
        // The home label catches up a second after the tap.
        EXPECT_EQ(home.coinText->text, "0");
        game.Seconds(0.9);
        EXPECT_EQ(home.coinText->text, "0");
        game.Seconds(0.2);
        EXPECT_EQ(home.coinText->text, std::to_string(c.paid));

        // The next opening takes a choice again.
        Offer(game, 10);
        game.Tap("OfflineMoneyView.closeBtn");
        EXPECT_EQ(Constants::GetMoneyCount(), c.paid + 10);
    }
}

TEST(OfflineMoneyViewTest, OverTheInLevelScreenClosingResumesItAndStillRefreshesHome) {
    ScreenHarness game;
    game.Tap("HomeView.startBtn");
    Offer(game, 50);
    game.Tap("OfflineMoneyView.closeBtn");
    EXPECT_EQ(game.stack().ScreenNames(), (std::vector<std::string>{"HomeView", "GameView"}));
    auto screens = game.Of("screen");
    EXPECT_EQ(screens.back()["screen"], "GameView");
    EXPECT_EQ(screens.back()["op"], "OnResume");
    game.Seconds(1.1);
    EXPECT_EQ(game.View<HomeView>(UIType::HomeView).coinText->text, "50");
}

TEST(OfflineMoneyViewTest, AContextOfAnotherKindFailsAndStaysPushed) {
    ScreenHarness game;
    class Stray : public BaseContext {
    public:
        Stray() : BaseContext(UIType::OfflineMoneyView) {}
    };
    EXPECT_THROW(game.stack().Push(std::make_shared<Stray>()), std::bad_cast);
    EXPECT_EQ(game.stack().ScreenNames(), (std::vector<std::string>{"HomeView", "OfflineMoneyView"}));
}

} // namespace
} // namespace game::test
