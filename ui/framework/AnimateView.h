#pragma once

#include <string_view>

#include "engine/core/Ref.h"
#include "engine/data/FieldTable.h"
#include "engine/ui/ScreenAnimator.h"
#include "ui/framework/BaseView.h"

namespace game {

// A screen with an animation state machine: each of the four stack operations sets the trigger
// of the same name ("OnEnter", "OnExit", "OnPause", "OnResume") and does nothing else. The
// animations behind the triggers take the screen out of view and out of reach of taps, and
// bring it back; nothing hides, deactivates or destroys a paused or popped screen.
class AnimateView : public BaseView {
public:
    static void Describe(engine::FieldTable& table);

    void OnEnter(BaseContext& context) override;
    void OnExit(BaseContext& context) override;
    void OnPause(BaseContext& context) override;
    void OnResume(BaseContext& context) override;

protected:
    // Sets a trigger of the screen's animator; without an animator, nothing.
    void SetTrigger(std::string_view trigger);

    // The screen's animation state machine, set in the screen template; optional (a screen
    // without one never moves).
    engine::Ref<engine::ScreenAnimator> _animator;
};

} // namespace game
