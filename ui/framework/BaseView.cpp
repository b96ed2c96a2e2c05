/*
 * Gives screens empty stack operations to override, and lets a key press act as a tap on the main
 * button.
 */
#include "ui/framework/BaseView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"

namespace game {

void BaseView::OnEnter(BaseContext&) {}
void BaseView::OnExit(BaseContext&) {}
void BaseView::OnPause(BaseContext&) {}
void BaseView::OnResume(BaseContext&) {}
void BaseView::OnScreenKey(ScreenKey) {}

bool BaseView::PressMainButton() {
    engine::Button* button = MainButton();
    // Reports false without clicking when there is no main button.
    if (button == nullptr || !button->IsClickable()) {
        return false;
    }
    button->Click();
    return true;
}

void BaseView::DestroySelf() {
    scene().Destroy(gameObject());
}

} // namespace game
