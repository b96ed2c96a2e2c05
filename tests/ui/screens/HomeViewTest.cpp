#include "ui/screens/HomeView.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/SceneDrawList.h"
#include "level/MyCharacterController.h"
#include "progress/Constants.h"
#include "progress/GameData.h"
#include "tests/ui/screens/ScreenHarness.h"
#include "ui/screens/GameView.h"
#include "ui/screens/OfflineMoneyView.h"

namespace game::test {
namespace {

// The returned function keeps its own copy of the amount. The harness runs it before the host
// starts, so the balance is already in place when the scene loads.
std::function<void(engine::MemoryPrefs&)> Coins(int coins) {
    return [coins](engine::MemoryPrefs& prefs) { prefs.SetInt("PREF_ALL_MONEY_COUNT", coins); };
}

// Waiting for the button can run up to a second of frames, so a call may move game time on. A
// button that never appears is recorded as a failure here; without that, the false returned for it
// would satisfy a test that expects a disabled button.
bool Interactable(ScreenHarness& game, int i) {
    auto button = game.WaitListed("HomeView.upgradeBtns[" + std::to_string(i) + "]");
    EXPECT_NE(button, nullptr);
    return button && button->interactable;
}

int Members(ScreenHarness& game) {
    return game.host.Snapshot()["members"].get<int>();
}

// The words a switch shows: the texts drawn in its subtree, in order.
std::vector<std::string> Words(const engine::GameObject& object) {
    std::vector<std::string> words;
    if (!object.activeInHierarchy()) {
        return words;
    }
    if (const engine::Text* text = object.GetComponent<engine::Text>(); text && text->isActiveAndEnabled()) {
        words.push_back(text->text);
    }
    for (const engine::Transform* child : object.transform().children()) {
        for (std::string& word : Words(child->gameObject())) {
            words.push_back(std::move(word));
        }
    }
    return words;
}

TEST(HomeViewTest, UpgradeButtonsAreTappableOnlyWhileTheBalanceCoversThePrice) {
    // The first upgrade costs 100 at level 1, so 99 is the largest balance that must still be
    // refused.
    for (int coins : {0, 99}) {
        SCOPED_TRACE(coins);
        ScreenHarness game(Coins(coins));
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(Interactable(game, i));
        }
        game.Clear();
        // Tap needs the button to be on screen, not interactable, so the finger does land on the
        // disabled button. Level 1 and an empty trace afterwards show that the press did not reach
        // the purchase.
        game.Tap("HomeView.upgradeBtns[0]");
        EXPECT_EQ(GameData::GetUpgradeLevel(0), 1);
        EXPECT_TRUE(game.Of("haptic").empty());
        EXPECT_TRUE(game.Sounds().empty());

        // Called all the same, the purchase is refused with a pulse and a click.
        game.View<HomeView>(UIType::HomeView).ClickUpgrade(0);
        EXPECT_EQ(GameData::GetUpgradeLevel(0), 1);
        EXPECT_EQ(Constants::GetMoneyCount(), coins);
        EXPECT_EQ(game.Sounds(), std::vector<std::string>{"clickNoResponse"});
        EXPECT_EQ(game.Of("haptic").size(), 1u);
    }
}

TEST(HomeViewTest, BuyingUpgradeZeroPaysThePriceRefreshesTheRowsAndGrowsTheCrowdAtOnce) {
    ScreenHarness game(Coins(100));
    HomeView& home = game.View<HomeView>(UIType::HomeView);
    int before = Members(game);
    EXPECT_TRUE(Interactable(game, 0));
    game.Clear();
    game.Tap("HomeView.upgradeBtns[0]");
    EXPECT_EQ(GameData::GetUpgradeLevel(0), 2);
    EXPECT_EQ(Constants::GetMoneyCount(), 0);
    // Tap has run two frames by now, one for the finger down and one for up, so the new member has
    // to appear within them, without a reload.
    EXPECT_EQ(Members(game), before + 1);
    EXPECT_EQ(game.Sounds(), std::vector<std::string>{"clickUpgrade"});
    ASSERT_EQ(game.Of("haptic").size(), 1u);
    EXPECT_EQ(game.Of("haptic")[0]["strength"], "Light");
    EXPECT_EQ(home.levelText[0]->text, "Lv.2");
    // The row already offers the next level's price, 120, which the emptied balance no longer
    // covers.
    EXPECT_EQ(home.moneyText[0]->text, "120");
    EXPECT_EQ(home.coinText->text, "0");
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Interactable(game, i));
    }
}

// Both upgrades cost 100 at level 1, so 250 pays for the two and leaves 50.
TEST(HomeViewTest, BuyingTheOtherUpgradesLeavesTheCrowdAlone) {
    ScreenHarness game(Coins(250));
    int before = Members(game);
    game.Tap("HomeView.upgradeBtns[1]");
    game.Tap("HomeView.upgradeBtns[2]");
    EXPECT_EQ(GameData::GetUpgradeLevel(1), 2);
    EXPECT_EQ(GameData::GetUpgradeLevel(2), 2);
    EXPECT_EQ(Constants::GetMoneyCount(), 50);
    EXPECT_EQ(Members(game), before);
}

// Each card says what its next level gives, and says it again after a purchase.
TEST(HomeViewTest, EachUpgradeCardSaysWhatItsNextLevelGives) {
    ScreenHarness game(Coins(120));
    HomeView& home = game.View<HomeView>(UIType::HomeView);
    ASSERT_EQ(home.effectText.size(), 3u);
    EXPECT_EQ(home.effectText[0]->text, "+1 member");
    EXPECT_EQ(home.effectText[1]->text, "doors x1.2");
    EXPECT_EQ(home.effectText[2]->text, "+10 %/h");
    game.Tap("HomeView.upgradeBtns[1]");
    EXPECT_EQ(home.effectText[1]->text, "doors x1.4");
    EXPECT_EQ(HomeView::NextLevelText(1, 5), "doors x2");
    EXPECT_EQ(HomeView::NextLevelText(2, 7), "+10 %/h");
    EXPECT_EQ(HomeView::NextLevelText(0, 9), "+1 member");
}

// The relative luminance of an sRGB colour, and the contrast ratio of two (1:1 to 21:1).
double Luminance(glm::vec4 c) {
    auto channel = [](float v) {
        return v <= 0.04045f ? v / 12.92 : std::pow((static_cast<double>(v) + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}
double Contrast(glm::vec4 a, glm::vec4 b) {
    double la = Luminance(a);
    double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every text on an upgrade card reads on the card at 4.5:1 or more, whether the card can be
// bought (its colours) or not yet (its grey), as the screen draws them.
TEST(HomeViewTest, UpgradeCardTextsReadAtFourAndAHalfToOne) {
    for (int coins : {0, 1000}) {
        SCOPED_TRACE(coins);
        ScreenHarness game(Coins(coins));
        game.Seconds(0.5);
        std::vector<glm::vec4> cards;
        for (int i = 0; i < 3; ++i) {
            auto button = game.WaitListed("HomeView.upgradeBtns[" + std::to_string(i) + "]");
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->interactable, coins > 0);
            cards.push_back(button->rect);
        }
        engine::SceneDrawList list;
        list.Collect(game.scene());
        int checked = 0;
        for (std::size_t i = 0; i < list.ui.size(); ++i) {
            const engine::UiDraw& text = list.ui[i];
            glm::vec2 centre{text.rect.x + text.rect.z * 0.5f, text.rect.y + text.rect.w * 0.5f};
            auto inside = [&](const glm::vec4& r) {
                return centre.x >= r.x && centre.x <= r.x + r.z && centre.y >= r.y && centre.y <= r.y + r.w;
            };
            if (text.kind != engine::UiDraw::Kind::Text || std::none_of(cards.begin(), cards.end(), inside)) {
                continue;
            }
            // What it is drawn on: the last opaque image under its middle drawn before it.
            const engine::UiDraw* under = nullptr;
            for (std::size_t k = 0; k < i; ++k) {
                if (list.ui[k].kind == engine::UiDraw::Kind::Image && list.ui[k].color.a > 0.99f &&
                    inside(list.ui[k].rect)) {
                    under = &list.ui[k];
                }
            }
            ASSERT_NE(under, nullptr) << text.text;
            EXPECT_GE(Contrast(text.color, under->color), 4.5) << "\"" << text.text << "\"";
            ++checked;
        }
        EXPECT_GE(checked, 12); // title, level, effect and price of each card
    }
}

TEST(HomeViewTest, TheSoundSwitchIsSavedAndShowsItsMarkFromTheNextLoadOn) {
    ScreenHarness game;
    HomeView& home = game.View<HomeView>(UIType::HomeView);
    EXPECT_NE(game.WaitListed("HomeView.settingsBtn"), nullptr);
    EXPECT_EQ(game.Listed("HomeView.audioBtn"), nullptr); // the panel is closed
    game.Tap("HomeView.settingsBtn");
    EXPECT_TRUE(home.settingsView->enabled());
    game.Tap("HomeView.audioBtn");
    game.Tap("HomeView.shockBtn");
    EXPECT_FALSE(Constants::IsUseAudio());
    EXPECT_FALSE(Constants::IsUseViber());
    EXPECT_TRUE(home.audioCloseTrn->activeSelf());
    // The settings tap itself pulsed; the switches do not, and vibration is off now.
    EXPECT_EQ(game.Of("haptic").size(), 1u);

    // The reload makes a new home screen; its address may be the old one's, its id never is.
    engine::ObjectId before = home.Id();
    // The store belongs to the harness and not to the scene, so the switches saved above outlive
    // this load. The view has to be fetched again afterwards, since the old reference points at
    // the replaced screen.
    game.scene().LoadScene("MyGame");
    game.Frames(2);
    HomeView& reloaded = game.View<HomeView>(UIType::HomeView);
    EXPECT_FALSE(reloaded.Id() == before);
    EXPECT_TRUE(reloaded.audioCloseTrn->activeSelf());
    EXPECT_TRUE(reloaded.shockCloseTrn->activeSelf());
    EXPECT_FALSE(reloaded.IsOpenSettings());
}

// Each switch says its state in words (and colour), not only by a small cross that is there or
// not; the words follow every tap.
TEST(HomeViewTest, EachSettingsSwitchSaysWhetherItIsOnOrOff) {
    ScreenHarness game;
    HomeView& home = game.View<HomeView>(UIType::HomeView);
    game.Tap("HomeView.settingsBtn");
    const engine::GameObject& sound = home.audioCloseTrn->transform().parent()->gameObject();
    const engine::GameObject& vibration = home.shockCloseTrn->transform().parent()->gameObject();
    using Words_ = std::vector<std::string>;
    EXPECT_EQ(Words(sound), (Words_{"Sound", "ON"}));
    EXPECT_EQ(Words(vibration), (Words_{"Vibrate", "ON"}));
    game.Tap("HomeView.audioBtn");
    EXPECT_EQ(Words(sound), (Words_{"Sound", "OFF"}));
    EXPECT_EQ(Words(vibration), (Words_{"Vibrate", "ON"}));
    game.Tap("HomeView.shockBtn");
    game.Tap("HomeView.audioBtn");
    EXPECT_EQ(Words(sound), (Words_{"Sound", "ON"}));
    EXPECT_EQ(Words(vibration), (Words_{"Vibrate", "OFF"}));
}

TEST(HomeViewTest, APurchaseWithThePanelOpenHidesItsBackgroundButKeepsTheSwitches) {
    ScreenHarness game(Coins(100));
    HomeView& home = game.View<HomeView>(UIType::HomeView);
    game.Tap("HomeView.settingsBtn");
    game.Tap("HomeView.upgradeBtns[0]");
    EXPECT_FALSE(home.settingsView->enabled());
    EXPECT_NE(game.Listed("HomeView.audioBtn"), nullptr);
    // This tap takes the switches away instead of opening the panel again, and the background that
    // the purchase hid stays hidden.
    game.Tap("HomeView.settingsBtn");
    EXPECT_EQ(game.Listed("HomeView.audioBtn"), nullptr);
    EXPECT_FALSE(home.settingsView->enabled());
}

TEST(HomeViewTest, StartOpensTheInLevelScreenWhoseMoveButtonHidesAfterTwoSeconds) {
    ScreenHarness game;
    HomeView& home = game.View<HomeView>(UIType::HomeView);
    game.Tap("HomeView.startBtn");
    EXPECT_EQ(game.stack().ScreenNames(), (std::vector<std::string>{"HomeView", "GameView"}));
    EXPECT_FALSE(home.startBtn->enabled());
    EXPECT_EQ(game.Listed("HomeView.startBtn"), nullptr);
    engine::Button* move = game.View<GameView>(UIType::GameView).moveBtn.Get();
    // 1.9 s is 114 frames; even with the two frames of the tap that makes 116, or 1.93 s, still
    // short of two seconds. The further 12 frames carry it past 2.1 s.
    game.Seconds(1.9);
    EXPECT_TRUE(move->gameObject().activeSelf());
    game.Seconds(0.2);
    EXPECT_FALSE(move->gameObject().activeSelf());
}

// Nothing of the level plays behind the home screen: a press on the free play area starts the
// level as the start button does, and the same finger, dragged, steers from where it went down.
TEST(HomeViewTest, APressOnThePlayAreaStartsTheLevelAndItsDragSteers) {
    ScreenHarness game;
    auto& leader = *game.scene().FindComponent<MyCharacterController>();
    const glm::vec3 start = leader.transform().position();
    game.host.input().FingerDown(0, {270, 300});
    game.Frames(1);
    EXPECT_EQ(game.stack().ScreenNames(), (std::vector<std::string>{"HomeView", "GameView"}));
    EXPECT_EQ(game.Of("haptic").size(), 1u);
    for (int i = 1; i <= 10; ++i) {
        // Ten moves of 10 pixels take the finger from y 300 to y 400, one move per frame.
        game.host.input().FingerMove(0, {270, 300 + 10.0f * static_cast<float>(i)});
        game.Frames(1);
    }
    // The press point must still be the original one after the moves; it would differ if the drag
    // were measured from where the finger was once the level screen had opened.
    EXPECT_EQ(leader.touchDownPoint, glm::vec3(270, 300, 0));
    game.Seconds(1.0);
    EXPECT_GT(leader.transform().position().z, start.z + 3.0f) << "the first drag steers";
    game.host.input().FingerUp(0);
    game.Frames(1);
    // Later presses are on the level: the stack stays as it is.
    game.host.input().FingerDown(0, {270, 300});
    game.Frames(1);
    EXPECT_EQ(game.stack().ScreenNames(), (std::vector<std::string>{"HomeView", "GameView"}));
}

TEST(HomeViewTest, OfflineEarningsOpenTheDialogHalfASecondAfterLoad) {
    ScreenHarness game([](engine::MemoryPrefs& prefs) {
        // Puts the last visit one hour, 3600 seconds, before the harness clock, which is what
        // makes the load offer earnings.
        prefs.SetString("LAST_OPEN_TIMESTAMP",
                        std::to_string(static_cast<long long>(ScreenHarness::kClock) - 3600));
    });
    // 27 frames here and one in the constructor make 28, about 0.47 s. The next 6 bring it to 34,
    // about 0.57 s, so the two checks bracket the half second.
    game.Seconds(0.45);
    EXPECT_EQ(game.stack().ScreenNames(), std::vector<std::string>{"HomeView"});
    game.Seconds(0.1);
    EXPECT_EQ(game.stack().ScreenNames(), (std::vector<std::string>{"HomeView", "OfflineMoneyView"}));
    EXPECT_EQ(game.View<OfflineMoneyView>(UIType::OfflineMoneyView).moneyCount, 207);
}

// Coins collected from the offline dialog are coins to spend: the upgrade rows follow the
// balance as soon as the dialog has paid.
TEST(HomeViewTest, OfflineEarningsUnlockTheUpgradesTheyPayFor) {
    ScreenHarness game([](engine::MemoryPrefs& prefs) {
        prefs.SetString("LAST_OPEN_TIMESTAMP",
                        std::to_string(static_cast<long long>(ScreenHarness::kClock) - 3600));
    });
    // Has to be read before the dialog opens and pays: with no coins the price of 100 is out of
    // reach.
    EXPECT_FALSE(Interactable(game, 0));
    game.WaitFor("OfflineMoneyView.closeBtn", 1.0);
    game.Tap("OfflineMoneyView.closeBtn");
    ASSERT_EQ(Constants::GetMoneyCount(), 207);
    // 207 covers a first upgrade in each row, but the purchase below takes 100 and leaves 107.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Interactable(game, i)) << i;
    }
    game.Tap("HomeView.upgradeBtns[1]");
    EXPECT_EQ(GameData::GetUpgradeLevel(1), 2);
    EXPECT_EQ(Constants::GetMoneyCount(), 107);
}

} // namespace
} // namespace game::test
