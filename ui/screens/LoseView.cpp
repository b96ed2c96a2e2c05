/*
 * Runs the lost-level screen as two timed sequences. Entering resets and hides the widgets, then
 * starts the reveal; a tap on the button starts the payout, which credits the reward, logs the
 * failure and reloads the scene. Both sequences are routines of this view, and payoutStarted_ ties
 * them together by letting one tap per opening through.
 */
#include "ui/screens/LoseView.h"

#include <string>

#include "analytics/PublishSDKManager.h"
#include "engine/core/Scene.h"
#include "engine/ui/TextTable.h"
#include "feedback/HapticsManager.h"
#include "feedback/MyAudioHelper.h"
#include "level/LevelScreens.h"
#include "progress/Constants.h"
#include "ui/screens/ScreenWidgets.h"

namespace game {

void LoseView::Describe(engine::FieldTable& table) {
    AnimateView::Describe(table);
    table.Ref("topBg", &LoseView::topBg);
    table.Ref("completeText", &LoseView::completeText);
    table.Ref("causeText", &LoseView::causeText).Optional();
    table.Ref("coinText", &LoseView::coinText);
    table.Ref("getCoinBg", &LoseView::getCoinBg);
    table.Ref("getCoinText", &LoseView::getCoinText);
    table.Ref("tryAgainBtn", &LoseView::tryAgainBtn);
}

void LoseView::OnCreate() {
    if (engine::Button* button = tryAgainBtn.Get()) {
        button->controlName = "LoseView.tryAgainBtn";
        button->AddListener([this] { ClickTryAgainBtn(); });
    }
}

void LoseView::OnEnter(BaseContext& context) {
    AnimateView::OnEnter(context);
    InitView();
}

void LoseView::InitView() {
    // Reset on entry along with the button's interactable flag, since a tap sets the one and
    // clears the other.
    payoutStarted_ = false;
    if (engine::Button* button = tryAgainBtn.Get()) {
        button->interactable = true;
    }
    Hide(ObjectOf(topBg));
    Hide(ObjectOf(completeText));
    if (engine::Text* label = causeText.Get()) {
        // The cause is read at entry and written while the label is still to be hidden, so the
        // reveal only has to grow it in.
        label->text = CauseLine(LevelScreens::loseCause());
    }
    Hide(ObjectOf(causeText));
    Hide(getCoinBg.Get());
    if (engine::Text* label = getCoinText.Get()) {
        // Placeholder until ShowWinView writes the reward, just before the panel grows in.
        label->text = "0";
    }
    Hide(ObjectOf(tryAgainBtn));
    UpdateCoinText();
    MyAudioHelper::Sound(&MyAudioHelper::PlayLevelLoseAudio);
    StartRoutine(ShowWinView());
}

std::string LoseView::CauseLine(LoseCause cause) {
    switch (cause) {
    case LoseCause::Gunmen:
        return engine::TextTable::Text("lose.cause.gunmen");
    case LoseCause::Ladder:
        return engine::TextTable::Text("lose.cause.ladder");
    // Leaves the switch for the return below, so a value outside the listed causes also gets the
    // time line and every path returns a text.
    case LoseCause::Time:
        break;
    }
    return engine::TextTable::Text("lose.cause.time");
}

void LoseView::UpdateCoinText() {
    if (engine::Text* label = coinText.Get()) {
        label->text = std::to_string(Constants::GetMoneyCount());
    }
}

engine::Routine LoseView::ShowWinView() {
    if (engine::GameObject* banner = ObjectOf(topBg)) {
        GrowIn(*banner, 0.5f);
    }
    co_await engine::WaitForSeconds(0.5);
    if (engine::GameObject* caption = ObjectOf(completeText)) {
        GrowIn(*caption, 0.5f);
    }
    if (engine::GameObject* cause = ObjectOf(causeText)) {
        GrowIn(*cause, 0.5f);
    }
    co_await engine::WaitForSeconds(0.5);
    if (engine::Text* label = getCoinText.Get()) {
        label->text = std::to_string(kReward);
    }
    if (engine::GameObject* panel = getCoinBg.Get()) {
        GrowIn(*panel, 0.6f);
    }
    MyAudioHelper::Sound(&MyAudioHelper::PlayClickRewardBoxAudio);
    if (engine::GameObject* button = ObjectOf(tryAgainBtn)) {
        GrowIn(*button, 1.0f);
    }
}

void LoseView::ClickTryAgainBtn() {
    if (payoutStarted_) {
        return;
    }
    // Set before the burst and the routine start, so a second call in the same frame returns
    // above.
    payoutStarted_ = true;
    if (engine::Button* button = tryAgainBtn.Get()) {
        button->interactable = false;
    }
    FlyCoinsTo(coinText.Get());
    StartRoutine(WinViewToHomeView(kReward));
    HapticsManager::Vibrate(ImpactFeedback::Light);
}

engine::Routine LoseView::WinViewToHomeView(std::int32_t moneyCount) {
    // The coins are in flight.
    co_await engine::WaitForSeconds(0.6);
    // The balance must change before the label is refreshed, because UpdateCoinText reads it back:
    // 130 coins become 150 here.
    Constants::AddMoneyCount(moneyCount);
    UpdateCoinText();
    if (MyAudioHelper* audio = MyAudioHelper::instance()) {
        audio->PlayGetCoinAudio();
    }
    PublishSDKManager::Log_level_fail(Constants::GetGameLevel());
    // Leaves the new balance on view briefly; the scene loads about 0.9 s after the tap.
    co_await engine::WaitForSeconds(0.3);
    scene().LoadScene("MyGame");
}

} // namespace game
