#pragma once

#include <string_view>

#include "engine/core/Ref.h"
#include "engine/data/FieldTable.h"
#include "engine/ui/ScreenAnimator.h"
#include "ui/framework/BaseView.h"

namespace game {

// A screen with an animation state machine: each of the four stack operations sets one trigger
// of the screen's table (Triggers) and does nothing else. The animations behind the triggers
// take the screen out of view and out of reach of taps, and bring it back; nothing hides,
// deactivates or destroys a paused or popped screen.
class AnimateView : public BaseView {
public:
    // The trigger that each stack operation sets.
    struct Triggers {
        std::string_view enter;
        std::string_view exit;
        std::string_view pause;
        std::string_view resume;
    };
    // Each operation sets the trigger of its own name.
    static constexpr Triggers kOwnTriggers{"OnEnter", "OnExit", "OnPause", "OnResume"};
    // A screen that leaves the same way for a while as for good: a pause plays its exit and a
    // resume its entry (the game's screens and the main menu).
    static constexpr Triggers kLeaveOnPause{"OnEnter", "OnExit", "OnExit", "OnEnter"};

    explicit AnimateView(const Triggers& triggers = kOwnTriggers) : triggers_(triggers) {}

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

private:
    Triggers triggers_;
};

} // namespace game
