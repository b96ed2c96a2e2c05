#include "ui/screens/LoseView.h"

#include <string>

#include "analytics/PublishSDKManager.h"
#include "effects/VfxHelper.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "feedback/HapticsManager.h"
#include "feedback/MyAudioHelper.h"
#include "progress/Constants.h"

namespace game {
namespace {

template <class T> engine::GameObject* ObjectOf(const engine::Ref<T>& ref) {
    T* component = ref.Get();
    return component ? &component->gameObject() : nullptr;
}

void Hide(engine::GameObject* object) {
    if (object != nullptr) {
        object->SetActive(false);
    }
}

} // namespace

void LoseView::Describe(engine::FieldTable& table) {
    AnimateView::Describe(table);
    table.Ref("topBg", &LoseView::topBg);
    table.Ref("completeText", &LoseView::completeText);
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

void LoseView::OnExit(BaseContext&) {
    SetTrigger("OnExit");
}

void LoseView::OnPause(BaseContext&) {
    SetTrigger("OnExit");
}

void LoseView::OnResume(BaseContext&) {
    SetTrigger("OnEnter");
}

void LoseView::InitView() {
    payoutStarted_ = false;
    if (engine::Button* button = tryAgainBtn.Get()) {
        button->interactable = true;
    }
    Hide(ObjectOf(topBg));
    Hide(ObjectOf(completeText));
    Hide(getCoinBg.Get());
    if (engine::Text* label = getCoinText.Get()) {
        label->text = "0";
    }
    Hide(ObjectOf(tryAgainBtn));
    UpdateCoinText();
    StartRoutine(ShowWinView());
}

void LoseView::UpdateCoinText() {
    if (engine::Text* label = coinText.Get()) {
        label->text = std::to_string(Constants::GetMoneyCount());
    }
}

void LoseView::Reveal(engine::GameObject& object, float seconds) {
    object.SetActive(true);
    scene().tweens().ScaleTo(object, glm::vec3(0.0f), seconds).From();
}

engine::Routine LoseView::ShowWinView() {
    if (engine::GameObject* banner = ObjectOf(topBg)) {
        Reveal(*banner, 0.5f);
    }
    co_await engine::WaitForSeconds(0.5);
    if (engine::GameObject* caption = ObjectOf(completeText)) {
        Reveal(*caption, 0.5f);
    }
    co_await engine::WaitForSeconds(0.5);
    if (engine::Text* label = getCoinText.Get()) {
        label->text = std::to_string(kReward);
    }
    if (engine::GameObject* panel = getCoinBg.Get()) {
        Reveal(*panel, 0.6f);
    }
    if (engine::GameObject* button = ObjectOf(tryAgainBtn)) {
        Reveal(*button, 1.0f);
    }
}

void LoseView::ClickTryAgainBtn() {
    if (payoutStarted_) {
        return;
    }
    payoutStarted_ = true;
    if (engine::Button* button = tryAgainBtn.Get()) {
        button->interactable = false;
    }
    if (engine::Text* label = coinText.Get()) {
        if (auto* rect = label->gameObject().GetComponent<engine::RectTransform>()) {
            VfxHelper::PlayCoinEffect(*rect);
        }
    }
    StartRoutine(WinViewToHomeView(kReward));
    HapticsManager::Vibrate(ImpactFeedback::Light);
}

engine::Routine LoseView::WinViewToHomeView(std::int32_t moneyCount) {
    // The coins are in flight.
    co_await engine::WaitForSeconds(0.6);
    Constants::AddMoneyCount(moneyCount);
    UpdateCoinText();
    if (MyAudioHelper* audio = MyAudioHelper::instance()) {
        audio->PlayGetCoinAudio();
    }
    PublishSDKManager::Log_level_fail(Constants::GetGameLevel());
    co_await engine::WaitForSeconds(0.3);
    scene().LoadScene("MyGame");
}

} // namespace game
