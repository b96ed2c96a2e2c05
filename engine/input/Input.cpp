/*
 * Collects finger reports as they arrive between frames and turns them into a touch list that
 * stays fixed until the next BeginFrame. The reports only edit the finger records; BeginFrame
 * compares each record with what it showed last to choose a phase and a movement. Stick and mouse
 * button state skips that step and changes at once.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

Input::Finger* Input::FindFinger(int fingerId) {
    for (Finger& finger : fingers_) {
        // A finger whose end was already shown no longer matches, so its id can be pressed again
        // before BeginFrame erases the old record.
        if (finger.id == fingerId && !finger.endedShown) {
            return &finger;
        }
    }
    return nullptr;
}

void Input::FingerDown(int fingerId, glm::vec2 position) {
    Observe(Report::Kind::Down, fingerId, position);
    // A repeated press of a held finger only moves it: the press position stays and no second
    // Began follows.
    if (Finger* existing = FindFinger(fingerId); existing && existing->down) {
        existing->position = position;
        return;
    }
    Finger finger;
    finger.id = fingerId;
    finger.position = position;
    finger.pressPosition = position;
    finger.lastFramePosition = position;
    fingers_.push_back(finger);
}

void Input::FingerMove(int fingerId, glm::vec2 position) {
    Observe(Report::Kind::Move, fingerId, position);
    if (Finger* finger = FindFinger(fingerId); finger && finger->down) {
        finger->position = position;
    }
}

void Input::FingerUp(int fingerId) {
    Observe(Report::Kind::Up, fingerId, glm::vec2(0.0f));
    if (Finger* finger = FindFinger(fingerId); finger && finger->down) {
        finger->down = false;
    }
}

void Input::CancelAll() {
    Observe(Report::Kind::CancelAll, 0, glm::vec2(0.0f));
    for (Finger& finger : fingers_) {
        // A finger that lifted earlier keeps its normal end and shows Ended, not Canceled.
        if (finger.down) {
            finger.down = false;
            finger.canceled = true;
        }
    }
}

void Input::SetStick(glm::vec2 direction) {
    if (direction == stick_) {
        return;
    }
    Observe(Report::Kind::Stick, 0, direction);
    stick_ = direction;
}

void Input::SetFocus(bool focused) {
    if (focused == focused_) {
        return;
    }
    Observe(focused ? Report::Kind::FocusGained : Report::Kind::FocusLost, 0, glm::vec2(0.0f));
    focused_ = focused;
    // Latches a loss until the next BeginFrame, so losing and regaining focus between two frames
    // still shows.
    focusLostSince_ = focusLostSince_ || !focused;
}

void Input::BeginFrame() {
    focusLostShown_ = focusLostSince_;
    focusLostSince_ = false;
    // Fingers whose end was shown last frame are gone now.
    std::erase_if(fingers_, [](const Finger& finger) { return finger.endedShown; });
    touches_.clear();
    for (Finger& finger : fingers_) {
        Touch touch;
        touch.fingerId = finger.id;
        touch.position = finger.position;
        touch.pressPosition = finger.pressPosition;
        if (!finger.reported) {
            // A finger always shows Began once, even when it lifted before this frame; its
            // end then shows in the next frame. Moves before this frame count from the press.
            finger.reported = true;
            touch.phase = TouchPhase::Began;
            // Pressed at (10, 10) and moved to (14, 10) before this frame, a finger shows Began
            // with a delta of (4, 0); at (20, 10) next frame the delta is (6, 0).
            touch.deltaPosition = finger.position - finger.pressPosition;
        } else {
            touch.deltaPosition = finger.position - finger.lastFramePosition;
            // Tested before movement, so a finger that moved and lifted shows its end, with the
            // last movement still in the delta.
            if (!finger.down) {
                touch.phase = finger.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
                finger.endedShown = true;
            } else if (touch.deltaPosition != glm::vec2(0.0f)) {
                touch.phase = TouchPhase::Moved;
            } else {
                touch.phase = TouchPhase::Stationary;
            }
        }
        finger.lastFramePosition = finger.position;
        touches_.push_back(touch);
        // The pointer follows the oldest finger and keeps its last position when there are no
        // touches.
        if (touches_.size() == 1) {
            pointer_ = touch.position;
        }
    }
}

void Input::SetMouseButton(int button, bool held) {
    if (button >= 0 && button < 3) {
        mouseButtons_[button] = held;
    }
}

bool Input::GetMouseButton(int button) const {
    return button >= 0 && button < 3 && mouseButtons_[button];
}

const Touch* Input::Find(int fingerId) const {
    for (const Touch& touch : touches_) {
        if (touch.fingerId == fingerId) {
            return &touch;
        }
    }
    return nullptr;
}

} // namespace engine
