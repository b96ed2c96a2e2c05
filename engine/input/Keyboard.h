#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

namespace engine {

class Input;

// The keys the game reads. Only these are tracked; the platform drops every other key.
// Escape, P and Back (a phone's back key) are the screens' keys: pause, resume, close a dialog;
// Return (Enter, and a game controller's A button) presses the screen's main button. The arrows
// and W, A, S, D also steer the lead character in the game scene (the touch hub).
enum class Key {
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    A,
    D,
    S,
    W,
    Space,
    C,
    N,
    Escape,
    P,
    Back,
    Return
};

// The keyboard of the current frame, with the named axes and buttons that desktop movers read:
//
// - axis "Horizontal": Right arrow or D is +1, Left arrow or A is -1;
// - axis "Vertical": Up arrow or W is +1, Down arrow or S is -1;
// - button "Jump": the space bar; button "Fire2": the secondary (right) mouse button.
//
// The platform layer reports key changes as they arrive with SetKey (and ReleaseAll when the
// window loses the focus); the program calls BeginFrame before every frame, which turns the
// reports into this frame's state; game code reads it. A key pressed and released between two
// frames still shows as down for one frame and up in the next, and one let go and pressed again
// between two frames shows up, then down, so no tap is lost.
// Headless runs report only the script's `key` lines: every other key is up.
//
// Raw axes are -1, 0 or 1 (opposite keys cancel). Smoothed axes move toward the raw value at
// kAxisSensitivity units per second, fall back to 0 at kAxisGravity units per second once the
// keys are let go, and jump to 0 first when the direction reverses, so a mover turns at once.
class Keyboard {
public:
    static constexpr std::size_t kKeyCount = 15;
    // Axis units per second toward a held direction, and back to 0. [Limit: > 0]
    static constexpr float kAxisSensitivity = 3.0f;
    static constexpr float kAxisGravity = 3.0f;
    // The Input mouse button that is "Fire2".
    static constexpr int kFire2MouseButton = 1;

    // ---- the platform's side ----
    // A key went down or up. Repeats of a held key change nothing.
    void SetKey(Key key, bool down);
    // Lets every key go (the window lost the focus: the key-up events will never come).
    void ReleaseAll();
    // The key of a platform key name ("Left", "Right", "Up", "Down", "A", "D", "S", "W",
    // "Space", "C", "N", "Escape", "P", "AC Back" or "Back", "Return", "Enter" or "Keypad Enter";
    // letters in either case), or none
    // for a key the game does not read.
    static std::optional<Key> KeyFromName(std::string_view name);
    // The key's name as KeyFromName reads it, in lower case ("left", "space").
    static std::string_view KeyName(Key key);
    // Told every report SetKey and ReleaseAll take, as they come (a recording writes them down):
    // a key and whether it went down, or no key for ReleaseAll.
    using ReportObserver = std::function<void(std::optional<Key> key, bool down)>;
    void SetReportObserver(ReportObserver observer) { observer_ = std::move(observer); }
    // Turns the reports since the last frame into this frame's state. `deltaSeconds` is the
    // frame's length (for the smoothed axes); the mouse buttons are read from `mouse` when given.
    void BeginFrame(float deltaSeconds, const Input* mouse = nullptr);

    // ---- the game's side ----
    // Held in this frame.
    bool GetKey(Key key) const { return state(key).shown; }
    // Went down / up in this frame.
    bool GetKeyDown(Key key) const { return state(key).down; }
    bool GetKeyUp(Key key) const { return state(key).up; }

    // Whether a name is one of the axes or buttons above (unknown names read as 0 and up).
    static bool HasAxis(std::string_view name);
    static bool HasButton(std::string_view name);
    // -1, 0 or 1.
    float GetAxisRaw(std::string_view name) const;
    // -1 .. 1, smoothed as described above.
    float GetAxis(std::string_view name) const;
    bool GetButton(std::string_view name) const;
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;

private:
    struct KeyState {
        bool physical = false;      // as the platform last reported it
        bool pressedSince = false;  // went down since the last frame began
        bool releasedSince = false; // went up since the last frame began
        bool shown = false;         // held in this frame
        bool down = false;
        bool up = false;
    };
    enum class Axis { Horizontal, Vertical };

    const KeyState& state(Key key) const { return keys_[static_cast<std::size_t>(key)]; }
    static void Show(KeyState& key);
    static std::optional<Axis> FindAxis(std::string_view name);
    const KeyState* FindButton(std::string_view name) const;
    float Raw(Axis axis) const;

    std::array<KeyState, kKeyCount> keys_{};
    KeyState fire2_;
    std::array<float, 2> smoothed_{0.0f, 0.0f};
    ReportObserver observer_;
};

} // namespace engine
