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
    SetTrigger(triggers_.enter);
}

void AnimateView::OnExit(BaseContext&) {
    SetTrigger(triggers_.exit);
}

void AnimateView::OnPause(BaseContext&) {
    SetTrigger(triggers_.pause);
}

void AnimateView::OnResume(BaseContext&) {
    SetTrigger(triggers_.resume);
}

} // namespace game
