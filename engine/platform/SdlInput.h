#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include <glm/glm.hpp>

namespace engine {

class Input;
class Keyboard;

// Turns SDL's events into the game's touch state (Input), once per frame before the frame runs:
//
// - the left mouse button is the first finger (id kMouseFinger): down, moves while held, up;
//   the right and middle buttons are reported as mouse buttons 1 and 2;
// - real touches are fingers of their own (ids from kFirstTouchFinger on), positions from
//   SDL's normalised touch coordinates; mouse events that SDL makes from touches are ignored;
// - the mouse wheel stands in for a two-finger pinch: the first turn puts two virtual fingers
//   down in the same frame, kWheelPinchStart pixels apart around the pointer (or adds the second
//   one beside a held left button), each notch moves them kWheelPinchStep pixels apart (up) or
//   together (down), and they lift kWheelPinchIdle seconds after the last turn;
// - the keys the game reads go to the Keyboard, when there is one;
// - every mouse motion moves the pointer (Input::MovePointer), a held button or not;
// - losing the focus lifts every finger as cancelled and lets every key go.
//
// Positions are pixels of the drawable from its bottom-left corner, like every screen position
// in the game.
class SdlInput {
public:
    static constexpr int kMouseFinger = 0;
    static constexpr int kWheelFinger = 1;
    static constexpr int kFirstTouchFinger = 10;
    static constexpr float kWheelPinchStart = 1000.0f; // pixels between the virtual fingers
    static constexpr float kWheelPinchStep = 100.0f;   // pixels per wheel notch
    static constexpr float kWheelPinchMin = 50.0f;     // closest the virtual fingers come
    static constexpr double kWheelPinchIdle = 0.3;     // seconds

    explicit SdlInput(Input& input, Keyboard* keyboard = nullptr) : input_(input), keyboard_(keyboard) {}

    // Reads every pending event. `windowSize` is in SDL's window coordinates, `drawableSize` in
    // pixels; `now` is a steady clock in seconds. False when the window was asked to close.
    bool Pump(glm::ivec2 windowSize, glm::ivec2 drawableSize, double now);

    enum class TouchChange { Down, Move, Up };

private:
    // One step per kind of event, in SDL-free terms; positions are already in pixels.
    void ReleasePendingPress();
    void LoseFocus();
    // button: 0 left, 1 right, 2 middle, anything else ignored.
    void MouseButton(int button, bool down, glm::vec2 at);
    void MouseMotion(glm::vec2 at);
    void MouseWheel(float notches, double now);
    void KeyChange(const char* name, bool down);
    void Touch(TouchChange change, std::int64_t touchFinger, glm::vec2 at);

    glm::vec2 ToPixels(float x, float y) const;
    void EndWheelPinch();

    Input& input_;
    Keyboard* keyboard_;
    glm::ivec2 windowSize_{1};
    glm::ivec2 drawableSize_{1};
    bool mouseHeld_ = false;
    glm::vec2 pointer_{0.0f};
    // A press that waits a frame for a virtual pinch to lift first.
    std::optional<glm::vec2> pendingPress_;
    struct WheelPinch {
        bool ownsFirst = false; // the first finger is virtual too (no button held)
        glm::vec2 centre{0.0f};
        float distance = kWheelPinchStart;
        double lastTurn = 0.0;
    };
    std::optional<WheelPinch> pinch_;
    std::map<std::int64_t, int> touchFingers_;
    int nextTouchFinger_ = kFirstTouchFinger;
};

} // namespace engine
