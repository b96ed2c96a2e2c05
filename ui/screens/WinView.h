#pragma once

#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/framework/AnimateView.h"

namespace game {

// The win screen, over the in-level screen after a won level. It reveals itself in timed steps
// (banner, caption, turning light rays), fills the unlock progress bar by a random gain, then
// shows the reward of 60 coins and the next-level button (WinView.nextLevelBtn). The button pays
// the reward, reports the completed level, advances the level (after the last level the assets
// hold, back to 1) and reloads the game scene. The payout runs once per opening, however many
// taps reach the button.
class WinView : public AnimateView {
public:
    WinView() : AnimateView(kLeaveOnPause) {}
    static constexpr std::int32_t kReward = 60; ///< coins for a won level

    static void Describe(engine::FieldTable& table);

    engine::Ref<engine::Image> topBg;          ///< banner, revealed first
    engine::Ref<engine::Text> completeText;    ///< caption, revealed second
    engine::Ref<engine::Text> coinText;        ///< balance; target of the coin burst
    engine::Ref<engine::Image> lightImg;       ///< light rays, turning 30 degrees per second
    engine::Ref<engine::Image> progressBg;     ///< background of the unlock bar
    engine::Ref<engine::Image> progressFill;   ///< the bar's fill (a Filled image, fraction 0..1)
    engine::Ref<engine::Text> progressText;    ///< the progress in percent
    engine::Ref<engine::GameObject> getCoinBg; ///< panel of the reward amount
    engine::Ref<engine::Text> getCoinText;     ///< the reward amount
    engine::Ref<engine::Button> nextLevelBtn;
    // Number of the bar's pair of sprites; 1 once the bar is revealed.
    std::int32_t progressImgNum = 0;

    void OnEnter(BaseContext& context) override;

    void InitView();
    void UpdateCoinText();
    void ShowCoinImg();
    void ClickNextLevelBtn();
    // Enter and a controller's A button go on to the next level, once the button shows.
    engine::Button* MainButton() override { return nextLevelBtn.Get(); }
    // Timed steps: the bar from `start` to `end` percent, 0.1 s apart (start with StartRoutine).
    // `end` is stored as the unlock progress at once, as it is, and 0 once the bar is full.
    engine::Routine ShowProgress(float start, float end);

protected:
    void OnCreate() override;

private:
    engine::Routine ShowWinView();
    engine::Routine WinViewToHomeView(std::int32_t moneyCount);

    // Set by the first tap of an opening, so that a second one (even in the same frame) pays nothing.
    bool payoutStarted_ = false;
};

} // namespace game
