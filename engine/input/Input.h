#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// The life of a finger on the screen, frame by frame.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger in the current frame. Positions are pixels from the bottom-left corner.
struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    // Where the finger went down, pixels; the same in every frame of the touch. In the frame of
    // its Began phase `position` is where the finger is at the end of the frame, which differs
    // when it moved before the frame began (a quick press and drag).
    glm::vec2 pressPosition{0.0f};
    // Movement since the previous frame, pixels; in the Began frame the movement since the press.
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

// The touch state of the current frame. The platform layer (SDL events in a window, the script
// in headless runs) reports what the fingers did between frames with FingerDown / FingerMove /
// FingerUp, then calls BeginFrame before the scene's frame; game code reads touches().
// A finger that goes down and up between two frames still shows Began for one frame and
// Ended in the next. A finger that goes down and moves between two frames shows Began with its
// press position kept apart from its latest one, so that the moves count from where it pressed.
class Input {
public:
    // One finger report as the platform made it, for a recorder.
    struct Report {
        // Stick: `position` is the new stick direction; FocusLost / FocusGained: the window's.
        enum class Kind { Down, Move, Up, CancelAll, Stick, FocusLost, FocusGained };
        Kind kind = Kind::Down;
        int fingerId = 0;
        glm::vec2 position{0.0f};
    };
    // Called with every finger report before it is taken in (--record); empty: none.
    void SetReportObserver(std::function<void(const Report&)> observer) { observer_ = std::move(observer); }

    void FingerDown(int fingerId, glm::vec2 position);
    void FingerMove(int fingerId, glm::vec2 position);
    void FingerUp(int fingerId);
    // Lifts every finger (the window lost focus).
    void CancelAll();

    // The game controller's stick as the platform reads it: x right, y up, each -1..1, zero
    // inside the stick's dead zone. The touch hub steers with it as with a finger pressed at the
    // screen's centre. Reported (and recorded) only when it changes.
    void SetStick(glm::vec2 direction);
    glm::vec2 stick() const { return stick_; }

    // The window gained or lost the keyboard focus (the player switched to another program).
    // A loss shows in focusLost() for the one frame after it.
    void SetFocus(bool focused);
    bool focused() const { return focused_; }
    bool focusLost() const { return focusLostShown_; }

    // Turns the reports since the last frame into this frame's touches.
    void BeginFrame();

    // This frame's touches, in the order the fingers went down.
    const std::vector<Touch>& touches() const { return touches_; }
    std::size_t touchCount() const { return touches_.size(); }
    const Touch* Find(int fingerId) const;

    // Whether a screen point lies over a UI element; the UI installs the test, and without one
    // nothing is over the UI.
    void SetUiHitTest(std::function<bool(glm::vec2 screenPoint)> test) { uiHitTest_ = std::move(test); }
    bool IsOverUi(const Touch& touch) const { return IsOverUi(touch.position); }
    bool IsOverUi(glm::vec2 screenPoint) const { return uiHitTest_ && uiHitTest_(screenPoint); }

    // Mouse buttons (0 primary, 1 secondary, 2 middle) as the platform reports them; the
    // primary button also drives finger 0.
    void SetMouseButton(int button, bool held);
    bool GetMouseButton(int button) const;
    // The last position of the pointer (mouse or first finger), pixels from the bottom-left.
    glm::vec2 pointerPosition() const { return pointer_; }
    // The mouse moved, with or without a button held: the platform reports every motion, so
    // that a pointer ray follows a right-button drag too. A finger's position wins at the next
    // BeginFrame while one is down.
    void MovePointer(glm::vec2 position) { pointer_ = position; }

    // Screen size in pixels (--screen, or the window's drawable size).
    glm::ivec2 screenSize() const { return screenSize_; }
    void SetScreenSize(glm::ivec2 size) { screenSize_ = size; }

private:
    struct Finger {
        int id = 0;
        glm::vec2 position{0.0f};
        glm::vec2 pressPosition{0.0f};
        glm::vec2 lastFramePosition{0.0f};
        bool down = true;      // still on the screen
        bool reported = false; // Began has been shown
        bool canceled = false;
        bool endedShown = false;
    };
    Finger* FindFinger(int fingerId);

    void Observe(Report::Kind kind, int fingerId, glm::vec2 position) const {
        if (observer_) {
            observer_({kind, fingerId, position});
        }
    }

    std::vector<Finger> fingers_;
    std::function<void(const Report&)> observer_;
    std::function<bool(glm::vec2)> uiHitTest_;
    bool mouseButtons_[3] = {false, false, false};
    glm::vec2 pointer_{0.0f};
    std::vector<Touch> touches_;
    glm::ivec2 screenSize_{540, 960};
    glm::vec2 stick_{0.0f};
    bool focused_ = true;
    bool focusLostSince_ = false;
    bool focusLostShown_ = false;
};

} // namespace engine
