#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "level/LoseCause.h"
#include "ui/framework/AnimateView.h"

namespace game {

// The lose screen, over the in-level screen when the crowd ran out. It reveals itself in timed
// steps, says why the level was lost (the cause of the lose request, LevelScreens::loseCause),
// shows a consolation reward of 20 coins and the try-again button (LoseView.tryAgainBtn),
// which pays the coins, reports the failed level and reloads the game scene at the same level.
// The payout runs once per opening, however many taps reach the button.
//
// Some operations bear the win screen's names (ShowWinView, WinViewToHomeView): they are its
// steps without the light rays, the bar and the level advance.
class LoseView : public AnimateView {
public:
    LoseView() : AnimateView(kLeaveOnPause) {}
    static constexpr std::int32_t kReward = 20; ///< coins for a lost level

    static void Describe(engine::FieldTable& table);

    engine::Ref<engine::Image> topBg;          ///< banner, revealed first
    engine::Ref<engine::Text> completeText;    ///< caption, revealed second
    engine::Ref<engine::Text> causeText;       ///< why the level was lost, under the caption (optional)
    engine::Ref<engine::Text> coinText;        ///< balance; target of the coin burst
    engine::Ref<engine::GameObject> getCoinBg; ///< panel of the reward amount
    engine::Ref<engine::Text> getCoinText;     ///< the reward amount
    engine::Ref<engine::Button> tryAgainBtn;

    void OnEnter(BaseContext& context) override;

    void InitView();
    void UpdateCoinText();
    void ClickTryAgainBtn();
    // Enter and a controller's A button try again, once the button shows.
    engine::Button* MainButton() override { return tryAgainBtn.Get(); }

    // The line under the caption for a cause: "The gunmen shot your crowd down", "Too few members
    // for the ladder", "Your crowd ran out of time at a door".
    static std::string CauseLine(LoseCause cause);

protected:
    void OnCreate() override;

private:
    engine::Routine ShowWinView();
    engine::Routine WinViewToHomeView(std::int32_t moneyCount);

    // Set by the first tap of an opening, so that a second one (even in the same frame) pays nothing.
    bool payoutStarted_ = false;
};

} // namespace game
