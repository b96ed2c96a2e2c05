/*
 * Turns SDL's events into the game's fingers, mouse buttons, keys and stick. Pump runs once per
 * frame: it stores the window's sizes, puts down a press left over from the last call, hands each
 * event to its handler and lastly ends an idle wheel pinch. The mouse acts as one finger and the
 * wheel as a second, so a wheel turn becomes a two-finger pinch; pinch_, mouseHeld_ and
 * pendingPress_ together say which of these fingers are down and who put them there. Controllers
 * feed the same keyboard as real keys, and the stick last pushed out of its dead zone steers.
 */
#include "engine/platform/SdlInput.h"

#include <algorithm>

#include <SDL.h>

#include "engine/input/Input.h"
#include "engine/input/Keyboard.h"

namespace engine {
namespace {
// The game's mouse button numbers: 0 left, 1 right, 2 middle; -1 for the others.
int ButtonIndex(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

// The keys a controller's buttons stand for; none for a button the game does not read.
std::optional<Key> ControllerKey(int button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return Key::Return;
    case SDL_CONTROLLER_BUTTON_B:
        return Key::Escape;
    case SDL_CONTROLLER_BUTTON_START:
        return Key::P;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return Key::UpArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return Key::DownArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return Key::LeftArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return Key::RightArrow;
    default:
        return std::nullopt;
    }
}

SDL_GameController* AsController(void* controller) {
    return static_cast<SDL_GameController*>(controller);
}

SdlInput::TouchChange ToChange(Uint32 type) {
    // Whatever is neither down nor motion counts as a lift; Pump passes only the three finger
    // types.
    return type == SDL_FINGERDOWN     ? SdlInput::TouchChange::Down
           : type == SDL_FINGERMOTION ? SdlInput::TouchChange::Move
                                      : SdlInput::TouchChange::Up;
}
} // namespace

glm::vec2 SdlInput::ToPixels(float x, float y) const {
    // Window units become drawable pixels with y counted from the bottom. With a window of 800 by
    // 600 and a drawable of 1600 by 1200 the scale is 2, so (100, 50) becomes (200, 1100). A
    // window size of 0 is raised to 1 to avoid dividing by zero.
    glm::vec2 scale = glm::vec2(drawableSize_) / glm::vec2(glm::max(windowSize_, glm::ivec2(1)));
    return {x * scale.x, static_cast<float>(drawableSize_.y) - y * scale.y};
}

void SdlInput::EndWheelPinch() {
    if (!pinch_) {
        return;
    }
    input_.FingerUp(kWheelFinger);
    // The first finger is lifted only if the pinch put it down; otherwise it belongs to a held
    // mouse button, which goes on dragging.
    if (pinch_->ownsFirst) {
        input_.FingerUp(kMouseFinger);
    }
    pinch_.reset();
}

SdlInput::~SdlInput() {
    // Controllers are closed while their subsystem still runs, and the subsystem is quit only if
    // OpenControllers started it.
    for (auto& [instance, controller] : controllers_) {
        SDL_GameControllerClose(AsController(controller.handle));
    }
    if (controllersStarted_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

bool SdlInput::OpenControllers(std::string& error) {
    if (controllersStarted_) {
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        error = std::string("no game controllers: ") + SDL_GetError();
        return false;
    }
    controllersStarted_ = true;
    return true;
}

bool SdlInput::TakeFullscreenToggle() {
    // Reading the request clears it, so one key press gives one toggle.
    bool toggle = fullscreenToggle_;
    fullscreenToggle_ = false;
    return toggle;
}

// True means the window took the key, and Pump then keeps it from the keyboard; `open` is only
// ever set to false here.
bool SdlInput::WindowKey(int keycode, std::uint16_t modifiers, bool down, bool repeat, bool& open) {
    const bool enter = keycode == SDLK_RETURN || keycode == SDLK_KP_ENTER;
    // Only the press is the window's: a release of Enter always reaches the game, so that an
    // Enter held before Alt never stays down.
    if (keycode == SDLK_F11 || (enter && down && (modifiers & KMOD_ALT) != 0)) {
        // Key repeats are taken as well but do not toggle, or holding the key would flip the mode
        // again and again.
        if (down && !repeat) {
            fullscreenToggle_ = true;
        }
        return true;
    }
    if (keycode == SDLK_q && (modifiers & KMOD_CTRL) != 0) {
        if (down) {
            open = false;
        }
        return true;
    }
    return false;
}

void SdlInput::ControllerAdded(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) {
        return;
    }
    // The added event carries a device index, while the later events carry an instance id, so the
    // map is keyed by the instance id. A controller announced twice is opened once.
    SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (controllers_.count(instance) != 0) {
        return;
    }
    // A controller that fails to open gets no entry, and its later events are then ignored by the
    // lookups.
    if (SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex)) {
        controllers_[instance].handle = controller;
    }
}

void SdlInput::ControllerRemoved(std::int32_t instance) {
    auto found = controllers_.find(instance);
    if (found == controllers_.end()) {
        return;
    }
    // The buttons it held and its stick let go: their releases will never come.
    for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
        // This must come before the erase, because ControllerButton finds the controller in the
        // map. It only changes `held`, so `found` stays valid.
        if ((found->second.held & (1u << button)) != 0) {
            ControllerButton(instance, button, false);
        }
    }
    SDL_GameControllerClose(AsController(found->second.handle));
    controllers_.erase(found);
    // Only the steering controller's removal centres the stick; another one's leaves the steering
    // alone.
    if (stickController_ == instance) {
        stickController_.reset();
        input_.SetStick(glm::vec2(0.0f));
    }
}

void SdlInput::ControllerButton(std::int32_t instance, int button, bool down) {
    auto found = controllers_.find(instance);
    if (found == controllers_.end() || button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX) {
        return;
    }
    const std::uint32_t bit = 1u << button;
    // Each button has its own bit, button 0 being 1 and button 3 being 8. Buttons without a key
    // are recorded too, and the range check above keeps the shift within SDL's button count.
    found->second.held = down ? found->second.held | bit : found->second.held & ~bit;
    if (std::optional<Key> key = ControllerKey(button); key && keyboard_ != nullptr) {
        keyboard_->SetKey(*key, down);
    }
}

void SdlInput::ControllerStick(std::int32_t instance) {
    auto found = controllers_.find(instance);
    if (found == controllers_.end()) {
        return;
    }
    SDL_GameController* controller = AsController(found->second.handle);
    // SDL's y axis points down the screen, the game's up.
    glm::vec2 tilt{static_cast<float>(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX)),
                   -static_cast<float>(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY))};
    // SDL's axes run from -32768 to 32767, so a full negative tilt comes to just beyond -1 and is
    // clamped. Each axis is clamped by itself.
    tilt = glm::clamp(tilt / 32767.0f, glm::vec2(-1.0f), glm::vec2(1.0f));
    if (glm::length(tilt) < kStickDeadZone) {
        // A stick that rests leaves the steering to the one that moves.
        if (stickController_ == instance) {
            input_.SetStick(glm::vec2(0.0f));
        }
        return;
    }
    // The latest stick to leave the dead zone takes over the steering, even from one that is still
    // tilted.
    stickController_ = instance;
    input_.SetStick(tilt);
}

bool SdlInput::Pump(glm::ivec2 windowSize, glm::ivec2 drawableSize, double now) {
    // The sizes are stored before any event is read, since ToPixels converts positions with them.
    windowSize_ = windowSize;
    drawableSize_ = drawableSize;
    bool open = true;
    ReleasePendingPress();

    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
        case SDL_QUIT:
            open = false;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Everything held is let go here, as the releases may go to another window.
                LoseFocus();
                input_.SetFocus(false);
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                input_.SetFocus(true);
            } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                open = false;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL's mouse copies of touches are dropped: the touches come as fingers.
            if (event.button.which != SDL_TOUCH_MOUSEID) {
                MouseButton(ButtonIndex(event.button.button), event.type == SDL_MOUSEBUTTONDOWN,
                            ToPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                MouseMotion(ToPixels(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            }
            break;
        case SDL_MOUSEWHEEL:
            if (event.wheel.which != SDL_TOUCH_MOUSEID) {
                // A flipped wheel reports its turns with the opposite sign, so the sign is turned
                // back.
                float notches = event.wheel.preciseY;
                MouseWheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches, now);
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // The window's shortcuts get the key first; only what they leave reaches the game.
            if (!WindowKey(event.key.keysym.sym, event.key.keysym.mod, event.type == SDL_KEYDOWN,
                           event.key.repeat != 0, open)) {
                KeyChange(SDL_GetKeyName(event.key.keysym.sym), event.type == SDL_KEYDOWN);
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
            ControllerAdded(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            ControllerRemoved(event.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            ControllerButton(event.cbutton.which, event.cbutton.button,
                             event.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION:
            // Either axis leads to a fresh reading of both, so the tilt is always a whole vector.
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ||
                event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                ControllerStick(event.caxis.which);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            if (event.tfinger.touchId != SDL_MOUSE_TOUCHID) {
                // SDL gives touch positions as fractions of the window: 0.5 in a window 800 wide
                // is 400, which ToPixels then scales like a mouse position.
                Touch(ToChange(event.type), event.tfinger.fingerId,
                      ToPixels(event.tfinger.x * static_cast<float>(windowSize_.x),
                               event.tfinger.y * static_cast<float>(windowSize_.y)));
            }
            break;
        default:
            break;
        }
    }

    // Checked after the events, so a wheel turn in this call has already renewed lastTurn and
    // keeps the pinch alive.
    if (pinch_ && now - pinch_->lastTurn >= kWheelPinchIdle) {
        EndWheelPinch();
    }
    return open;
}

void SdlInput::ReleasePendingPress() {
    // A press that came during a virtual pinch goes down now that the pinch has lifted.
    if (pendingPress_) {
        input_.FingerDown(kMouseFinger, *pendingPress_);
        input_.SetMouseButton(0, true);
        mouseHeld_ = true;
        pendingPress_.reset();
    }
}

void SdlInput::LoseFocus() {
    // The fingers are cancelled together first, so the pinch, the waiting press and the touches
    // are simply forgotten below instead of being lifted one by one.
    input_.CancelAll();
    for (int button = 0; button < 3; ++button) {
        input_.SetMouseButton(button, false);
    }
    mouseHeld_ = false;
    pinch_.reset();
    pendingPress_.reset();
    // Later moves and lifts of these touches find no entry and are ignored until the finger comes
    // down anew.
    touchFingers_.clear();
    if (keyboard_) {
        keyboard_->ReleaseAll();
    }
    // The controllers' events do not come while the window has no focus: their sticks and
    // buttons let go too, and count again from their next change.
    for (auto& [instance, controller] : controllers_) {
        // With the bits cleared, unplugging the controller later does not release the same keys a
        // second time.
        controller.held = 0;
    }
    stickController_.reset();
    input_.SetStick(glm::vec2(0.0f));
}

void SdlInput::MouseButton(int button, bool down, glm::vec2 at) {
    pointer_ = at;
    if (button == 1 || button == 2) {
        input_.SetMouseButton(button, down);
        return;
    }
    if (button != 0) {
        return;
    }
    if (down && pinch_ && pinch_->ownsFirst) {
        // The virtual first finger must lift before the real press begins, or the press would
        // never show as a finger going down.
        EndWheelPinch();
        // The press waits for ReleasePendingPress at the start of the next Pump, so the lift and
        // the new press fall in different frames.
        pendingPress_ = pointer_;
    } else if (down) {
        input_.FingerDown(kMouseFinger, pointer_);
        input_.SetMouseButton(0, true);
        mouseHeld_ = true;
    } else if (pendingPress_) {
        // Pressed and released before the press could show: a tap in the next frame.
        input_.FingerDown(kMouseFinger, *pendingPress_);
        input_.FingerUp(kMouseFinger);
        // mouseHeld_ was never set for this press, so there is no held button to release.
        pendingPress_.reset();
    } else if (mouseHeld_) {
        // A pinch that began during the drag ends with it, and its wheel finger lifts before the
        // mouse's own. The mouseHeld_ test makes a release that arrives after LoseFocus do
        // nothing.
        if (pinch_) {
            EndWheelPinch();
        }
        input_.FingerUp(kMouseFinger);
        input_.SetMouseButton(0, false);
        mouseHeld_ = false;
    }
}

void SdlInput::MouseMotion(glm::vec2 at) {
    pointer_ = at;
    // The pointer moves even with no button down. A pinch that owns both fingers does not follow
    // it but stays around its centre.
    input_.MovePointer(pointer_);
    if (mouseHeld_) {
        input_.FingerMove(kMouseFinger, pointer_);
        // The virtual second finger keeps its distance, so steering does not zoom.
        if (pinch_) {
            input_.FingerMove(kWheelFinger, pointer_ + glm::vec2(pinch_->distance, 0.0f));
        }
    } else if (pendingPress_) {
        // The waiting press follows the pointer, so it goes down where the pointer is by then.
        pendingPress_ = pointer_;
    }
}

void SdlInput::MouseWheel(float notches, double now) {
    // While a press waits, a turn is dropped: a new pinch would put the mouse finger down again in
    // the frame where it has just lifted.
    if (notches == 0.0f || pendingPress_) {
        return;
    }
    if (!pinch_) {
        WheelPinch start;
        // With the button up the pinch supplies both fingers, half the distance to each side of
        // the pointer. With it held, the real finger stays where it is and only the wheel finger
        // is added, a full distance to the right.
        start.ownsFirst = !mouseHeld_;
        start.centre = pointer_;
        pinch_ = start;
        if (start.ownsFirst) {
            input_.FingerDown(kMouseFinger, pointer_ - glm::vec2(start.distance * 0.5f, 0.0f));
            input_.FingerDown(kWheelFinger, pointer_ + glm::vec2(start.distance * 0.5f, 0.0f));
        } else {
            input_.FingerDown(kWheelFinger, pointer_ + glm::vec2(start.distance, 0.0f));
        }
        // The fingers' first frame only stores them; the spread starts with the next turn.
        pinch_->lastTurn = now;
        return;
    }
    pinch_->lastTurn = now;
    // The distance changes by the step for each notch and stops at kWheelPinchMin. Two notches add
    // two steps, which moves each finger of an owned pinch one step from the centre.
    pinch_->distance = std::max(kWheelPinchMin, pinch_->distance + notches * kWheelPinchStep);
    if (pinch_->ownsFirst) {
        input_.FingerMove(kMouseFinger, pinch_->centre - glm::vec2(pinch_->distance * 0.5f, 0.0f));
        input_.FingerMove(kWheelFinger, pinch_->centre + glm::vec2(pinch_->distance * 0.5f, 0.0f));
    } else {
        input_.FingerMove(kWheelFinger, pointer_ + glm::vec2(pinch_->distance, 0.0f));
    }
}

void SdlInput::KeyChange(const char* name, bool down) {
    if (!keyboard_) {
        return;
    }
    // Keys are matched by SDL's name for them, and a name the keyboard does not know is ignored.
    if (std::optional<Key> key = Keyboard::KeyFromName(name)) {
        keyboard_->SetKey(*key, down);
    }
}

void SdlInput::Touch(TouchChange change, std::int64_t touchFinger, glm::vec2 at) {
    if (change == TouchChange::Down) {
        // Each touch gets a new number, so a finger id that SDL uses again is not taken for the
        // earlier touch.
        int id = nextTouchFinger_++;
        touchFingers_[touchFinger] = id;
        input_.FingerDown(id, at);
        return;
    }
    auto found = touchFingers_.find(touchFinger);
    // A move or lift without a known press is dropped, as happens to touches that were down when
    // the focus was lost.
    if (found == touchFingers_.end()) {
        return;
    }
    if (change == TouchChange::Move) {
        input_.FingerMove(found->second, at);
    } else {
        input_.FingerUp(found->second);
        touchFingers_.erase(found);
    }
}

} // namespace engine
