#pragma once

#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/data/FieldTable.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

// The animation state machine of a screen: four triggers move it between being in view and
// being out of view, each with a tween of its RectTransform's anchoredPosition.
//
//   "OnEnter"   -> Entering -> Shown    slides in from exitOffset to its place
//   "OnResume"  -> Entering -> Shown    slides in from where it is (after a pause)
//   "OnExit"    -> Exiting  -> Hidden   slides out to exitOffset
//   "OnPause"   -> Pausing  -> Paused   slides out to pauseOffset
//
// Leaving (Exiting, Pausing) takes the screen out of reach of taps at the moment the trigger
// is set, through the CanvasGroup on the screen's object (added when there is none); entering
// gives taps back at once. A trigger that arrives mid-tween starts its tween from where the
// screen is. A screen starts Hidden (out of view, not tappable) until its first trigger, or
// Shown when startShown is set (a screen that is part of the scene and in view from its load).
class ScreenAnimator : public Component {
public:
    enum class State { Hidden, Entering, Shown, Exiting, Pausing, Paused };

    glm::vec2 exitOffset{0.0f, -2400.0f};  ///< canvas units from the screen's place when out of view
    glm::vec2 pauseOffset{0.0f, -2400.0f}; ///< canvas units from its place when paused
    float enterSeconds = 0.3f;             ///< [s] [Limit: >= 0]
    float exitSeconds = 0.25f;             ///< [s] [Limit: >= 0]
    bool startShown = false;               ///< in view and tappable before the first trigger

    static void Describe(FieldTable& table);

    // Sets one of the four triggers; any other name is ignored.
    void SetTrigger(std::string_view trigger);
    State state() const { return state_; }
    // In view or coming into view.
    bool IsShowing() const { return state_ == State::Entering || state_ == State::Shown; }
    // In view and still.
    bool IsAtRest() const { return state_ == State::Shown; }
    // Sliding out of view (exit or pause), no longer tappable.
    bool IsLeaving() const { return state_ == State::Exiting || state_ == State::Pausing; }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void Go(State moving, State resting, glm::vec2 offset, float seconds, bool tappable);

    State state_ = State::Hidden;
    // The screen's place, its anchoredPosition in data.
    glm::vec2 home_{0.0f};
    TweenHandle tween_;
};

} // namespace engine
