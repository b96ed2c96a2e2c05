/*
 * Slides a screen in and out through its anchoredPosition and switches its taps along the way.
 * OnCreate records the screen's place and puts it in its starting state; SetTrigger then turns a
 * trigger name into a target, and Go starts the tween towards it. The resting state is set when
 * that tween completes, or at once when there is nothing to move.
 */
#include "engine/ui/ScreenAnimator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ScreenAnimator::Describe(FieldTable& table) {
    table.Vec2("exitOffset", &ScreenAnimator::exitOffset).Optional();
    table.Vec2("pauseOffset", &ScreenAnimator::pauseOffset).Optional();
    table.Float("enterSeconds", &ScreenAnimator::enterSeconds).Optional();
    table.Float("exitSeconds", &ScreenAnimator::exitSeconds).Optional();
    table.Bool("startShown", &ScreenAnimator::startShown).Optional();
}

void ScreenAnimator::OnCreate() {
    state_ = startShown ? State::Shown : State::Hidden;
    if (RectTransform* rect = gameObject().GetComponent<RectTransform>()) {
        // Read before the offset is added: Go measures its targets from home_, so repeated slides
        // do not drift.
        home_ = rect->anchoredPosition;
        if (!startShown) {
            rect->anchoredPosition = home_ + exitOffset;
        }
    }
    CanvasGroup* group = gameObject().GetComponent<CanvasGroup>();
    if (group == nullptr) {
        group = gameObject().AddComponent<CanvasGroup>();
    }
    group->interactable = startShown;
    group->blocksRaycasts = startShown;
}

void ScreenAnimator::OnDestroy() {
    // The completion callback holds a bare this, so the tween must not outlive the component.
    tween_.Kill();
}

void ScreenAnimator::SetTrigger(std::string_view trigger) {
    if (trigger == "OnEnter" || trigger == "OnResume") {
        Go(State::Entering, State::Shown, glm::vec2(0.0f), enterSeconds, true);
    } else if (trigger == "OnExit") {
        Go(State::Exiting, State::Hidden, exitOffset, exitSeconds, false);
    } else if (trigger == "OnPause") {
        Go(State::Pausing, State::Paused, pauseOffset, exitSeconds, false);
    }
}

void ScreenAnimator::Go(State moving, State resting, glm::vec2 offset, float seconds, bool tappable) {
    // Must come first: an older tween left running would keep writing the position, and its
    // completion would overwrite the new state.
    tween_.Kill();
    state_ = moving;
    // Taps follow the trigger at once: a leaving screen can no longer be tapped while it slides.
    if (CanvasGroup* group = gameObject().GetComponent<CanvasGroup>()) {
        group->interactable = tappable;
        group->blocksRaycasts = tappable;
    }
    RectTransform* rect = gameObject().GetComponent<RectTransform>();
    if (rect == nullptr) {
        state_ = resting;
        return;
    }
    glm::vec2 from = rect->anchoredPosition;
    glm::vec2 to = home_ + offset;
    // Already there (the home screen entered while in view): nothing to animate.
    if (from == to) {
        state_ = resting;
        return;
    }
    // The callback checks this Ref each step, since the RectTransform may be gone before the tween
    // ends.
    Ref<RectTransform> target = rect;
    tween_ = scene()
                 .tweens()
                 .FloatTo(gameObject(), 0.0f, 1.0f, seconds,
                          [target, from, to](float t) {
                              if (RectTransform* moved = target.Get()) {
                                  // For an exit from y 0 to -2400, t = 0.5 gives -1200.
                                  moved->anchoredPosition = from + (to - from) * t;
                              }
                          })
                 .SetUnscaled()
                 .OnComplete([this, resting] { state_ = resting; });
}

} // namespace engine
