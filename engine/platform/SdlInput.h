#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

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
// - losing the focus lifts every finger as cancelled and lets every key, a controller's buttons
//   and its stick go; the focus is reported (Input::SetFocus) both ways;
// - the window's own keys act on the window and never reach the game: F11 and Alt+Enter ask for
//   full screen or back (TakeFullscreenToggle), Ctrl+Q closes the game as the window's close
//   button does;
// - game controllers (SDL's game-controller interface, once OpenControllers has run; plugged in
//   and out while the game runs too): the left stick is Input::SetStick, outside a dead zone of
//   kStickDeadZone; the A button is Enter, B is Escape, Start is P and the pad's arrows are the
//   arrow keys, reported to the Keyboard as those keys. The stick is that of the controller
//   moved last; unplugging it lets its stick and buttons go.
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
    // How far the stick must tilt before it counts, of its full travel. [Limit: 0..1]
    static constexpr float kStickDeadZone = 0.25f;

    explicit SdlInput(Input& input, Keyboard* keyboard = nullptr) : input_(input), keyboard_(keyboard) {}
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Starts SDL's game-controller subsystem: the controllers plugged in now arrive as added
    // devices at the next Pump, and so does every one plugged in later. False with the reason.
    bool OpenControllers(std::string& error);
    // The controllers open now.
    std::size_t controllerCount() const { return controllers_.size(); }
    // Whether F11 or Alt+Enter asked to toggle full screen since the last call.
    bool TakeFullscreenToggle();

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
    // The window's own keys; true when the key was one of them (the game does not see it).
    bool WindowKey(int keycode, std::uint16_t modifiers, bool down, bool repeat, bool& open);
    void ControllerAdded(int deviceIndex);
    void ControllerRemoved(std::int32_t instance);
    void ControllerButton(std::int32_t instance, int button, bool down);
    void ControllerStick(std::int32_t instance);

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
    bool fullscreenToggle_ = false;
    bool controllersStarted_ = false;
    // An open controller.
    struct Controller {
        void* handle = nullptr; // SDL_GameController*
        std::uint32_t held = 0; // the buttons it holds down, a bit per SDL button
    };
    // The open controllers by SDL's instance id, and the one whose stick steers.
    std::map<std::int32_t, Controller> controllers_;
    std::optional<std::int32_t> stickController_;
};

} // namespace engine
