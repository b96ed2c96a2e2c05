#include "ui/framework/AnimateView.h"

namespace game {

void AnimateView::Describe(engine::FieldTable& table) {
    // A screen without an animator still works: it stays where the template puts it.
    table.Ref("_animator", &AnimateView::_animator).Optional();
}

void AnimateView::SetTrigger(std::string_view trigger) {
    if (engine::ScreenAnimator* animator = _animator.Get()) {
        animator->SetTrigger(trigger);
    }
}

void AnimateView::OnEnter(BaseContext&) {
    SetTrigger("OnEnter");
}

void AnimateView::OnExit(BaseContext&) {
    SetTrigger("OnExit");
}

void AnimateView::OnPause(BaseContext&) {
    SetTrigger("OnPause");
}

void AnimateView::OnResume(BaseContext&) {
    SetTrigger("OnResume");
}

} // namespace game
