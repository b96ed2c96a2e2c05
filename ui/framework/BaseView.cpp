#include "ui/framework/BaseView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace game {

void BaseView::OnEnter(BaseContext&) {}
void BaseView::OnExit(BaseContext&) {}
void BaseView::OnPause(BaseContext&) {}
void BaseView::OnResume(BaseContext&) {}
void BaseView::OnScreenKey(ScreenKey) {}

void BaseView::DestroySelf() {
    scene().Destroy(gameObject());
}

} // namespace game
