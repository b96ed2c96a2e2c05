/*
 * Turns key reports that arrive at any time into key states that hold still for a whole frame,
 * plus two smoothed axes. SetKey and ReleaseAll only record what happened; BeginFrame passes each
 * key through Show, which settles held, down and up, and then moves the axes from those settled
 * keys. The getters read just that frame state, so a report has no effect on them until the next
 * BeginFrame. Names given to the axis and button getters are matched exactly, while key names
 * ignore case.
 */
#include "engine/input/Keyboard.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/input/Input.h"

namespace engine {

namespace {

struct NamedKey {
    std::string_view name;
    Key key;
};
// Order matters where a key has several names: KeyName returns the first match, so Key::Return
// gives "return", not "enter".
constexpr NamedKey kKeyNames[] = {
    {"left", Key::LeftArrow},
    {"right", Key::RightArrow},
    {"up", Key::UpArrow},
    {"down", Key::DownArrow},
    {"a", Key::A},
    {"d", Key::D},
    {"s", Key::S},
    {"w", Key::W},
    {"space", Key::Space},
    {"c", Key::C},
    {"n", Key::N},
    {"escape", Key::Escape},
    {"p", Key::P},
    {"back", Key::Back},
    {"ac back", Key::Back},
    {"return", Key::Return},
    {"enter", Key::Return},
    {"keypad enter", Key::Return},
};

// The sizes are compared first because std::equal takes its length from `a` alone and would read
// past a shorter `b`. The casts keep negative char values out of std::tolower, where they are
// undefined.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Lands exactly on the target once it is within one step, so it never overshoots: 0.9 toward 1
// with a step of 0.3 gives 1.
float Toward(float value, float target, float maxStep) {
    if (std::abs(target - value) <= maxStep) {
        return target;
    }
    return value + (target > value ? maxStep : -maxStep);
}

} // namespace

void Keyboard::SetKey(Key key, bool down) {
    if (observer_) {
        observer_(key, down);
    }
    KeyState& k = keys_[static_cast<std::size_t>(key)];
    // Compared with the last report, not the shown state, so a repeat of a held key latches no
    // second press.
    if (down && !k.physical) {
        k.pressedSince = true;
    }
    if (!down && k.physical) {
        k.releasedSince = true;
    }
    k.physical = down;
}

void Keyboard::ReleaseAll() {
    if (observer_) {
        observer_(std::nullopt, false);
    }
    // A press not yet shown stays latched, so it still gets its frame.
    for (KeyState& k : keys_) {
        k.physical = false;
    }
}

std::optional<Key> Keyboard::KeyFromName(std::string_view name) {
    for (const NamedKey& named : kKeyNames) {
        if (SameIgnoringCase(named.name, name)) {
            return named.key;
        }
    }
    return std::nullopt;
}

std::string_view Keyboard::KeyName(Key key) {
    for (const NamedKey& named : kKeyNames) {
        if (named.key == key) {
            return named.name;
        }
    }
    return "?";
}

void Keyboard::Show(KeyState& k) {
    bool wasShown = k.shown;
    if (wasShown && k.releasedSince && k.pressedSince) {
        // Let go and pressed again since the last frame: the let-go shows now and the new press
        // in the next frame, so neither is lost.
        k.shown = false;
        // pressedSince stays set: the next call finds the key not shown, takes the other branch
        // and reports the press.
        k.releasedSince = false;
    } else {
        // A press since the last frame shows even when the key is already up again.
        k.shown = k.physical || k.pressedSince;
        k.pressedSince = false;
        k.releasedSince = false;
    }
    k.down = k.shown && !wasShown;
    k.up = !k.shown && wasShown;
}

void Keyboard::BeginFrame(float deltaSeconds, const Input* mouse) {
    for (KeyState& k : keys_) {
        Show(k);
    }
    if (mouse) {
        bool held = mouse->GetMouseButton(kFire2MouseButton);
        // Must come before `physical` is overwritten, since the press is found by comparing with
        // the previous frame's button.
        fire2_.pressedSince = held && !fire2_.physical;
        fire2_.physical = held;
    }
    Show(fire2_);

    // A negative step would make Toward move away from its target.
    float dt = std::max(0.0f, deltaSeconds);
    for (Axis axis : {Axis::Horizontal, Axis::Vertical}) {
        float& value = smoothed_[static_cast<std::size_t>(axis)];
        float raw = Raw(axis);
        if (raw == 0.0f) {
            value = Toward(value, 0.0f, kAxisGravity * dt);
            continue;
        }
        // On a reversal from 0.6 to raw -1 the value restarts at 0, so a frame of 0.1 s ends at
        // -0.3 instead of 0.3.
        if (value * raw < 0.0f) {
            value = 0.0f;
        }
        value = Toward(value, raw, kAxisSensitivity * dt);
    }
}

std::optional<Keyboard::Axis> Keyboard::FindAxis(std::string_view name) {
    if (name == "Horizontal") {
        return Axis::Horizontal;
    }
    if (name == "Vertical") {
        return Axis::Vertical;
    }
    return std::nullopt;
}

const Keyboard::KeyState* Keyboard::FindButton(std::string_view name) const {
    if (name == "Jump") {
        return &state(Key::Space);
    }
    if (name == "Fire2") {
        return &fire2_;
    }
    return nullptr;
}

bool Keyboard::HasAxis(std::string_view name) {
    return FindAxis(name).has_value();
}

bool Keyboard::HasButton(std::string_view name) {
    return name == "Jump" || name == "Fire2";
}

float Keyboard::Raw(Axis axis) const {
    bool positive = axis == Axis::Horizontal ? GetKey(Key::RightArrow) || GetKey(Key::D)
                                             : GetKey(Key::UpArrow) || GetKey(Key::W);
    bool negative = axis == Axis::Horizontal ? GetKey(Key::LeftArrow) || GetKey(Key::A)
                                             : GetKey(Key::DownArrow) || GetKey(Key::S);
    return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
}

float Keyboard::GetAxisRaw(std::string_view name) const {
    std::optional<Axis> axis = FindAxis(name);
    return axis ? Raw(*axis) : 0.0f;
}

float Keyboard::GetAxis(std::string_view name) const {
    std::optional<Axis> axis = FindAxis(name);
    return axis ? smoothed_[static_cast<std::size_t>(*axis)] : 0.0f;
}

bool Keyboard::GetButton(std::string_view name) const {
    const KeyState* button = FindButton(name);
    return button && button->shown;
}

bool Keyboard::GetButtonDown(std::string_view name) const {
    const KeyState* button = FindButton(name);
    return button && button->down;
}

bool Keyboard::GetButtonUp(std::string_view name) const {
    const KeyState* button = FindButton(name);
    return button && button->up;
}

} // namespace engine
