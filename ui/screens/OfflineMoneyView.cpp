/*
 * Offers the offline earnings once or tripled and pays them into the balance. OnEnter copies the
 * amount out of the context; either button, or Back, then goes through the choiceTaken_ guard to a
 * payout that credits the coins, starts the burst and pops the dialog. The home screen is looked
 * up each time it is needed instead of being held, and its label is refreshed by a timer that
 * outlasts the closing.
 */
#include "ui/screens/OfflineMoneyView.h"

#include <limits>

#include "engine/core/Scene.h"
#include "engine/tween/Ease.h"
#include "feedback/HapticsManager.h"
#include "feedback/MyAudioHelper.h"
#include "progress/Constants.h"
#include "ui/framework/ContextManager.h"
#include "ui/framework/Singleton.h"
#include "ui/framework/UIManager.h"
#include "ui/screens/HomeView.h"
#include "ui/screens/OfflineMoneyViewContext.h"
#include "ui/screens/ScreenWidgets.h"

namespace game {
namespace {

// Null when there is no UI registry or no HomeView component is found, so callers must check the
// result.
HomeView* TheHomeView() {
    const std::shared_ptr<UIManager>& registry = Singleton<UIManager>::Instance();
    return registry ? registry->GetSingleUI(UIType::HomeView).GetComponent<HomeView>() : nullptr;
}

// Three times an amount, held to the balance's 32-bit range.
std::int32_t Triple(std::int32_t amount) {
    // Widened before multiplying, as the product may not fit 32 bits: 1,000,000,000 gives
    // 3,000,000,000, which is then held to 2,147,483,647.
    std::int64_t tripled = static_cast<std::int64_t>(amount) * 3;
    tripled = std::min<std::int64_t>(tripled, std::numeric_limits<std::int32_t>::max());
    tripled = std::max<std::int64_t>(tripled, std::numeric_limits<std::int32_t>::min());
    return static_cast<std::int32_t>(tripled);
}

} // namespace

void OfflineMoneyView::Describe(engine::FieldTable& table) {
    AnimateView::Describe(table);
    table.Ref("coinText", &OfflineMoneyView::coinText);
    table.Ref("lightImg", &OfflineMoneyView::lightImg);
    table.Ref("closeBtn", &OfflineMoneyView::closeBtn);
    table.Ref("getBtn", &OfflineMoneyView::getBtn);
}

void OfflineMoneyView::OnCreate() {
    if (engine::Button* button = closeBtn.Get()) {
        button->controlName = "OfflineMoneyView.closeBtn";
        button->AddListener([this] { ClickClose(); });
    }
    if (engine::Button* button = getBtn.Get()) {
        button->controlName = "OfflineMoneyView.getBtn";
        button->AddListener([this] { ClickGetBtn(); });
    }
}

void OfflineMoneyView::OnEnter(BaseContext& context) {
    AnimateView::OnEnter(context);
    auto& offer = dynamic_cast<OfflineMoneyViewContext&>(context);
    // Kept as the plain number, since both payouts compute from it and the label holds only
    // formatted text.
    moneyCount = offer.moneyCount;
    if (engine::Text* label = coinText.Get()) {
        label->text = Constants::FormatBigMoney(static_cast<std::int64_t>(moneyCount));
    }
    MyAudioHelper::Sound(&MyAudioHelper::PlayClickOpenViewAudio);
    InitView();
}

void OfflineMoneyView::OnExit(BaseContext& context) {
    AnimateView::OnExit(context);
    StopAllRoutines();
}

void OfflineMoneyView::InitView() {
    choiceTaken_ = false;
    if (engine::Button* button = closeBtn.Get()) {
        // Undoes the disabling that ClickClose did in an earlier opening.
        button->SetEnabled(true);
    }
    // The rays turn steadily for as long as the dialog exists, also after it closes.
    if (engine::Image* rays = lightImg.Get()) {
        scene()
            .tweens()
            .LocalRotateTo(rays->gameObject(), glm::vec3(0.0f, 0.0f, 30.0f), 1.0f)
            .SetRelative()
            .SetEase(engine::Ease::Linear)
            .SetLoops(-1, engine::LoopType::Incremental);
    }
}

// Changes the label only: moneyCount, and so what either button pays, stays as OnEnter set it.
void OfflineMoneyView::InitTitleAndMoney(const std::string&, std::int64_t amount) {
    if (engine::Text* label = coinText.Get()) {
        label->text = Constants::FormatBigMoney(amount);
    }
}

void OfflineMoneyView::ClickGetBtn() {
    if (choiceTaken_) {
        return;
    }
    // Taken before the payout, so a tap on the other button or a Back key that follows finds the
    // choice made and cannot pay again.
    choiceTaken_ = true;
    AdsBackMoneySucc();
    HapticsManager::Vibrate(ImpactFeedback::Light);
}

void OfflineMoneyView::ClickClose() {
    if (choiceTaken_) {
        return;
    }
    choiceTaken_ = true;
    if (engine::Button* button = closeBtn.Get()) {
        button->SetEnabled(false);
    }
    MyAudioHelper::Sound(&MyAudioHelper::PlayClickCloseViewAudio);
    AdsBackMoneyFail();
    HapticsManager::Vibrate(ImpactFeedback::Light);
}

void OfflineMoneyView::OnScreenKey(ScreenKey key) {
    if (key == ScreenKey::Back) {
        // Goes through the same guard as the button, so Back after a choice does nothing.
        ClickClose();
    }
}

void OfflineMoneyView::AdsBackMoneySucc() {
    // The credit comes before the pop, so that the home screen, whose upgrade rows follow the
    // balance when it is back in front, already sees the new amount. With 50 coins on offer this
    // pays 150.
    AddMoneyCount(Triple(moneyCount));
    ShowCoinEffect();
    Singleton<ContextManager>::Instance()->Pop();
}

void OfflineMoneyView::AdsBackMoneyFail() {
    // Same order as the triple choice, with the amount as it stands: 50 on offer pays 50.
    AddMoneyCount(moneyCount);
    ShowCoinEffect();
    Singleton<ContextManager>::Instance()->Pop();
}

void OfflineMoneyView::AddMoneyCount(std::int32_t count) {
    // The balance changes at once; only the home label waits the second, while the coins fly to
    // it.
    Constants::AddMoneyCount(count);
    // A timer of its own, not a timed step, so that closing the dialog does not cancel it.
    scene().tweens().FloatTo(gameObject(), 0.0f, 1.0f, 1.0f, [](float) {}).OnComplete([this] {
        RefreshHomeView();
    });
    if (MyAudioHelper* audio = MyAudioHelper::instance()) {
        audio->PlayGetCoinAudio();
    }
}

void OfflineMoneyView::ShowCoinEffect() {
    // Without a home screen there is no target and the burst is left out; the coins are already
    // credited by then.
    if (HomeView* home = TheHomeView()) {
        FlyCoinsTo(home->coinText.Get());
    }
}

void OfflineMoneyView::RefreshHomeView() {
    // Looked up afresh, because this runs a second after the choice. The call updates the upgrade
    // rows along with the label.
    if (HomeView* home = TheHomeView()) {
        home->UpdateCoinText();
    }
}

} // namespace game
