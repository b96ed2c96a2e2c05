/*
 * Runs the in-level screen: it shows the move button for a while on entering and pushes the win,
 * lose and pause contexts onto the screen stack. Buttons, named control handlers and screen keys
 * all end in the same Click methods.
 */
#include "ui/screens/GameView.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/input/Controls.h"
#include "ui/framework/ContextManager.h"
#include "ui/framework/Singleton.h"
#include "ui/screens/LoseViewContext.h"
#include "ui/screens/PauseViewContext.h"
#include "ui/screens/WinViewContext.h"

namespace game {
namespace {
// Shared by OnCreate and OnDestroy, so that the handler removed is the one that was set.
constexpr const char* kWinHandler = "GameView.ClickWinViewBtn";
constexpr const char* kLoseHandler = "GameView.ClickLoseViewBtn";
// How long the move button shows. [s]
constexpr float kMoveButtonSeconds = 2.0f;
} // namespace

void GameView::Describe(engine::FieldTable& table) {
    AnimateView::Describe(table);
    table.Ref("moveBtn", &GameView::moveBtn).Optional();
    table.Ref("pauseBtn", &GameView::pauseBtn).Optional();
}

void GameView::OnCreate() {
    if (engine::Button* button = pauseBtn.Get()) {
        button->controlName = "GameView.pauseBtn";
        button->AddListener([this] { ClickPauseBtn(); });
    }
    if (engine::Controls* controls = engine::Service<engine::Controls>::TryGet()) {
        controls->SetHandler(kWinHandler, [this] { ClickWinViewBtn(); });
        controls->SetHandler(kLoseHandler, [this] { ClickLoseViewBtn(); });
    }
}

// The handlers capture this, so they have to go before the object does.
void GameView::OnDestroy() {
    if (engine::Controls* controls = engine::Service<engine::Controls>::TryGet()) {
        controls->RemoveHandler(kWinHandler);
        controls->RemoveHandler(kLoseHandler);
    }
}

void GameView::OnEnter(BaseContext& context) {
    AnimateView::OnEnter(context);
    InitView();
}

void GameView::InitView() {
    if (engine::Button* button = moveBtn.Get()) {
        button->gameObject().SetActive(true);
    }
    // A timer of its own for each opening, not tied to the screen's state: the first one to
    // run out hides the button.
    scene().tweens().FloatTo(gameObject(), 0.0f, 1.0f, kMoveButtonSeconds, [](float) {}).OnComplete([this] {
        // The tween serves only as a clock: its step callback is empty and its completion does the
        // work.
        HideMoveBtn();
    });
}

void GameView::HideMoveBtn() {
    if (engine::Button* button = moveBtn.Get()) {
        button->gameObject().SetActive(false);
    }
}

// Needs a screen stack that already exists. There is no check of the screen in front, so each call
// pushes another context.
void GameView::ClickWinViewBtn() {
    Singleton<ContextManager>::Instance()->Push(std::make_shared<WinViewContext>());
}

void GameView::ClickLoseViewBtn() {
    Singleton<ContextManager>::Instance()->Push(std::make_shared<LoseViewContext>());
}

// The key's value is not looked at: each key handed to this screen asks for the pause.
void GameView::OnScreenKey(ScreenKey) {
    ClickPauseBtn();
}

void GameView::ClickPauseBtn() {
    ContextManager* stack = Singleton<ContextManager>::Instance().get();
    BaseContext* top = stack ? stack->PeekOrNull() : nullptr;
    // Compares descriptor addresses. Once the pause panel or a result is on top the test fails, so
    // repeated presses do not pile up panels.
    if (top && top->ViewType == &UIType::GameView) {
        stack->Push(std::make_shared<PauseViewContext>());
    }
}

} // namespace game
