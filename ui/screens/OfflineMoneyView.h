#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/framework/AnimateView.h"

namespace game {

// The offline earnings dialog, pushed by the home screen's offline check with the coins earned.
// It shows the amount under turning light rays and offers two choices: take three times the
// amount (OfflineMoneyView.getBtn) or close and take it once (OfflineMoneyView.closeBtn). Either
// choice saves the coins at once, plays the coin sound, sends a coin burst to the home screen's
// coin label, closes the dialog, gives a light pulse, and a second later refreshes that label.
//
// One opening takes one choice: after the first tap on either button both do nothing until the
// dialog opens again, whether or not its exit animation has taken it out of reach.
class OfflineMoneyView : public AnimateView {
public:
    OfflineMoneyView() : AnimateView(kLeaveOnPause) {}
    static void Describe(engine::FieldTable& table);

    engine::Ref<engine::Text> coinText;   ///< the amount on offer
    engine::Ref<engine::Image> lightImg;  ///< light rays, turning 30 degrees per second
    engine::Ref<engine::Button> closeBtn; ///< the close choice: the amount once
    engine::Ref<engine::Button> getBtn;   ///< the triple choice
    // The amount taken from the context when the dialog opens.
    std::int32_t moneyCount = 0;

    // Takes the amount from the context, which must be an OfflineMoneyViewContext (any other
    // throws std::bad_cast, and the context stays pushed).
    void OnEnter(BaseContext& context) override;
    // Also stops the dialog's timed steps.
    void OnExit(BaseContext& context) override;

    void InitView();
    // Sets the amount label from a 64-bit amount as OnEnter does; the title is not shown.
    void InitTitleAndMoney(const std::string& titleStr, std::int64_t amount);
    void ClickGetBtn();
    void ClickClose();
    // Back (Escape, a phone's back key) closes the dialog as its close button does.
    void OnScreenKey(ScreenKey key) override;
    // Enter and a controller's A button take the triple amount, the dialog's better choice.
    engine::Button* MainButton() override { return getBtn.Get(); }
    void AdsBackMoneySucc();
    void AdsBackMoneyFail();
    // Saves `count` coins, plays the coin sound and refreshes the home label a second later.
    void AddMoneyCount(std::int32_t count);
    void ShowCoinEffect();
    void RefreshHomeView();

protected:
    void OnCreate() override;

private:
    // True from the first choice of an opening until the next opening.
    bool choiceTaken_ = false;
};

} // namespace game
