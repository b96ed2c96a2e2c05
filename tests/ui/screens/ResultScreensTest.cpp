/*
 * Opens the win and lose screens inside a running game host and checks what they store, pay, show
 * and report. Level prepares the prefs a test starts from; the screen is then opened by pushing
 * its context, through LevelScreens or by invoking a GameView control, and time moves only as the
 * harness steps frames. Results come from the view's own fields, from the stored values and from
 * the trace records the harness gathers. The tests that count records call Clear once the screen
 * is up, so the totals cover only what the button handler sets off.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ScreenTexts.h"
#include "engine/particles/ParticleSystem.h"
#include "level/LevelScreens.h"
#include "progress/Constants.h"
#include "progress/GameData.h"
#include "tests/ui/screens/ScreenHarness.h"
#include "ui/screens/LoseView.h"
#include "ui/screens/WinView.h"
#include "ui/screens/WinViewContext.h"

namespace game::test {
namespace {

// Returns the callback that ScreenHarness runs on the prefs before the host starts, so the values
// are in place when the game first reads them. The arguments are captured by value because the
// callback runs after this function has returned.
std::function<void(engine::MemoryPrefs&)> Level(int level, float progress = 0.0f) {
    return [level, progress](engine::MemoryPrefs& prefs) {
        prefs.SetInt("PREF_GAME_LEVEL", level);
        prefs.SetFloat("PREF_UNLOCK_PROGRESSBAR", progress);
    };
}

// Flattens an event to its name, a space and its params as JSON, such as Level Failed {"level":3}.
// One vector comparison then checks names, params, order and count together.
std::vector<std::string> AppEvents(const ScreenHarness& game) {
    std::vector<std::string> names;
    for (const auto& r : game.Of("app_event")) {
        names.push_back(r["name"].get<std::string>() + " " + r["params"].dump());
    }
    return names;
}

TEST(WinViewTest, TheBarFillsFromStartToEndAndResetsOnceFull) {
    struct Case {
        const char* name;
        float start, end;
        float fill;
        const char* text;
        float stored;
    };
    // The bar runs to 100: an end of 37 fills 0.37 and stays stored. 95 plus 12 gives 107, which
    // shows as a full bar and is then stored as 0; the 7 above the limit is not carried over.
    const Case cases[] = {
        {"from empty", 0, 37, 0.37f, "37%", 37},
        {"95 plus 12", 95, 107, 1.0f, "100%", 0},
        {"left above full", 120, 120, 1.0f, "100%", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenHarness game;
        game.stack().Push(std::make_shared<WinViewContext>());
        WinView& win = game.View<WinView>(UIType::WinView);
        EXPECT_EQ(win.progressText->text, "0 %");
        // Stops the routines the opened view already has, so the ShowProgress started next is the
        // one that moves the bar between the chosen values.
        win.StopAllRoutines();
        win.StartRoutine(win.ShowProgress(c.start, c.end));
        // No frame has run since StartRoutine, so the value must be written in the routine's first
        // step; 107 and 120 are expected here uncapped.
        EXPECT_EQ(GameData::GetUnlockProgressBar(), c.end); // stored at once, as it is
        game.Seconds(2.5);
        EXPECT_NEAR(win.progressFill->fillAmount, c.fill, 1e-5f);
        EXPECT_EQ(win.progressText->text, c.text);
        EXPECT_EQ(GameData::GetUnlockProgressBar(), c.stored);
        EXPECT_NE(game.Listed("WinView.nextLevelBtn"), nullptr);
    }
}

TEST(WinViewTest, TheGainShrinksAsTheStoredProgressGrows) {
    struct Case {
        float stored;
        float low, high;
    };
    // The gain is checked as a range: 30 to 44 from 0, 15 to 29 from 50, and 10 to 14 from 85,
    // which ends at 99 at most and so causes no reset. A stored 120 has to come back as exactly 0.
    for (const Case& c : {Case{0, 30, 44}, Case{50, 65, 79}, Case{85, 95, 99}, Case{120, 0, 0}}) {
        SCOPED_TRACE(c.stored);
        ScreenHarness game(Level(1, c.stored));
        game.host.controls().Invoke("GameView.ClickWinViewBtn"); // no handler before start
        LevelScreens::PushWinScreen();
        game.Seconds(1.3);
        float now = GameData::GetUnlockProgressBar();
        EXPECT_GE(now, c.low);
        EXPECT_LE(now, c.high);
        EXPECT_EQ(game.View<WinView>(UIType::WinView).progressFill->sprite, "Sprite/Progress/ProgressImg1");
    }
}

TEST(WinViewTest, NextLevelPaysOnceReportsTheLevelAdvancesAndReloads) {
    // Level 1 covers the ordinary step to 2, and level 5 the wrap back to 1.
    for (int level : {1, 5}) {
        SCOPED_TRACE(level);
        ScreenHarness game(Level(level));
        game.Tap("HomeView.startBtn");
        // The control has a handler only after the start button has been tapped, so the order of
        // these two steps matters.
        ASSERT_TRUE(game.host.controls().Invoke("GameView.ClickWinViewBtn"));
        game.WaitFor("WinView.nextLevelBtn");
        WinView& win = game.View<WinView>(UIType::WinView);
        game.Clear();
        // Two taps that reach the handler in the same frame.
        win.ClickNextLevelBtn();
        // A direct call does not pass through the input, where a disabled button could stop it.
        // The single payment, scene load and sound expected below therefore depend on the handler
        // itself ignoring the second call.
        win.ClickNextLevelBtn();
        EXPECT_FALSE(win.nextLevelBtn->interactable);
        // 0.55 s is 33 frames and the next 0.1 s adds 6, so the payment has to land between frames
        // 33 and 39. The last 0.4 s leaves time for a second payment to show and for the reload.
        game.Seconds(0.55);
        EXPECT_EQ(Constants::GetMoneyCount(), 0);
        game.Seconds(0.1);
        EXPECT_EQ(Constants::GetMoneyCount(), WinView::kReward);
        EXPECT_EQ(win.coinText->text, "60");
        game.Seconds(0.4);
        EXPECT_EQ(Constants::GetMoneyCount(), WinView::kReward);
        EXPECT_EQ(Constants::GetGameLevel(), level == 5 ? 1 : level + 1);
        // The completion, then the next load's start.
        std::string next = std::to_string(level == 5 ? 1 : level + 1);
        EXPECT_EQ(AppEvents(game),
                  (std::vector<std::string>{"Level Complete {\"level\":" + std::to_string(level) + "}",
                                            "Level Started {\"level\":" + next + "}"}));
        EXPECT_EQ(game.Of("scene").size(), 1u);
        EXPECT_EQ(game.Of("sound").size(), 1u);
        // The button's pulse and one per coin of a single flight.
        const engine::GameObject* flight = game.host.scene().Find("Effects/CoinEffectObj", true);
        ASSERT_NE(flight, nullptr);
        // A second coin flight would add another burstCount of haptics, so this catches a double
        // tap that pays once but animates twice.
        EXPECT_EQ(game.Of("haptic").size(),
                  1u + static_cast<std::size_t>(flight->GetComponent<engine::ParticleSystem>()->burstCount));
    }
}

TEST(LoseViewTest, TryAgainPaysTwentyOnceReportsTheFailureAndKeepsTheLevel) {
    ScreenHarness game(Level(3));
    game.Tap("HomeView.startBtn");
    ASSERT_TRUE(game.host.controls().Invoke("GameView.ClickLoseViewBtn"));
    // The names run from the bottom of the stack to the top: the lose screen opens over the level
    // and closes neither screen below.
    EXPECT_EQ(game.stack().ScreenNames(), (std::vector<std::string>{"HomeView", "GameView", "LoseView"}));
    game.WaitFor("LoseView.tryAgainBtn");
    LoseView& lose = game.View<LoseView>(UIType::LoseView);
    game.Clear();
    lose.ClickTryAgainBtn();
    lose.ClickTryAgainBtn();
    game.Seconds(0.55);
    EXPECT_EQ(lose.coinText->text, "0");
    EXPECT_TRUE(game.Sounds().empty());
    game.Seconds(0.1);
    // The label and the coin sound change together.
    EXPECT_EQ(lose.coinText->text, "20");
    EXPECT_EQ(game.Sounds(), std::vector<std::string>{"getCoin"});
    game.Seconds(0.4);
    EXPECT_EQ(Constants::GetMoneyCount(), LoseView::kReward);
    EXPECT_EQ(Constants::GetGameLevel(), 3);
    EXPECT_EQ(AppEvents(game),
              (std::vector<std::string>{"Level Failed {\"level\":3}", "Level Started {\"level\":3}"}));
    EXPECT_EQ(game.Of("scene").size(), 1u);
}

// The lose screen says why, one line under its caption, on the screen and clear of its other
// texts at every size; the state's "texts" list shows the line where the player sees it.
TEST(LoseViewTest, SaysWhyTheLevelWasLostUnderItsCaptionAtEverySize) {
    const glm::ivec2 sizes[] = {{540, 960}, {1080, 2400}, {768, 1024}, {960, 540}, {1920, 1080}};
    for (glm::ivec2 size : sizes) {
        for (LoseCause cause : {LoseCause::Gunmen, LoseCause::Ladder, LoseCause::Time}) {
            SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y) + " " +
                         std::string(LoseCauseName(cause)));
            ScreenHarness game(Level(2), size);
            game.Tap("HomeView.startBtn");
            LevelScreens::PushLoseScreen(cause);
            game.WaitFor("LoseView.tryAgainBtn");
            // WaitFor returns as soon as the button can be tapped; the further 66 frames let the
            // opening motion end before rectangles are measured.
            game.Seconds(1.1);
            const std::string line(LoseView::CauseLine(cause));
            std::vector<app::ScreenTexts::Entry> texts = app::ScreenTexts::Collect(game.scene());
            // Matches the whole string among screen texts only. The result points into texts,
            // which must stay unchanged while cause_ and caption are in use.
            auto find = [&](const std::string& text) {
                return std::find_if(texts.begin(), texts.end(),
                                    [&](const auto& e) { return !e.world && e.text == text; });
            };
            auto cause_ = find(line);
            auto caption = find("Level Failed");
            ASSERT_NE(cause_, texts.end());
            ASSERT_NE(caption, texts.end());
            // Rectangles are x, y, width, height with y growing upwards, so the line is under the
            // caption when its top, y plus height, is no higher than the caption's y, give or take
            // a pixel.
            const glm::vec4 r = cause_->rect;
            EXPECT_LE(r.y + r.w, caption->rect.y + 1.0f) << "the line is not under the caption";
            EXPECT_GE(r.x, 0.0f);
            EXPECT_GE(r.y, 0.0f);
            EXPECT_LE(r.x + r.z, static_cast<float>(size.x));
            for (const auto& other : texts) {
                if (other.world || &other == &*cause_) {
                    continue;
                }
                // A gap on one side is enough, and touching edges count as apart: a line ending at
                // x 300 is clear of a text starting at 300.
                bool apart = r.x >= other.rect.x + other.rect.z || other.rect.x >= r.x + r.z ||
                             r.y >= other.rect.y + other.rect.w || other.rect.y >= r.y + r.w;
                EXPECT_TRUE(apart) << "the line covers \"" << other.text << "\"";
            }
            // The snapshot's "texts" entry is the same text in the same place.
            bool listed = false;
            const auto state = game.host.Snapshot();
            for (const auto& entry : state["texts"]) {
                if (entry["text"] == line) {
                    listed = true;
                    EXPECT_NEAR(entry["rect"][0].get<double>(), r.x, 0.01);
                    EXPECT_NEAR(entry["rect"][1].get<double>(), r.y, 0.01);
                    EXPECT_NEAR(entry["rect"][2].get<double>(), r.z, 0.01);
                    EXPECT_NEAR(entry["rect"][3].get<double>(), r.w, 0.01);
                }
            }
            // Without this the comparison would pass unnoticed when the snapshot has no entry with
            // that text.
            EXPECT_TRUE(listed);
        }
    }
}

} // namespace
} // namespace game::test
