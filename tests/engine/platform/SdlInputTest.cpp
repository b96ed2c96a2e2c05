#include "engine/platform/SdlInput.h"

#include <functional>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/Keyboard.h"

namespace {

using engine::SdlInput;
using engine::TouchPhase;

// SDL's event queue without any window: events are pushed as the window system would send them.
class SdlInputTest : public ::testing::Test {
protected:
    // A fatal failure here makes the test framework skip the test body, so no test runs without a
    // working queue.
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    // Quitting also drops events still queued, so none of them reaches the next test.
    void TearDown() override { SDL_Quit(); }

    // The which argument names the mouse; SDL_TOUCH_MOUSEID there marks a click that SDL made from
    // a touch.
    static void Button(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    static void Motion(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    }
    static void Wheel(float notches) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.preciseY = notches;
        // The cast drops the fraction, so part of a notch is found only in preciseY.
        e.wheel.y = static_cast<Sint32>(notches);
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        SDL_PushEvent(&e);
    }

    // Reads the events and begins a frame at `now` seconds; false when the window closed.
    bool Frame(double now, glm::ivec2 window = {540, 960}, glm::ivec2 drawable = {540, 960}) {
        // Pump comes first, so that its events show up in the frame begun here; the checks after
        // each call rely on it.
        bool open = sdl.Pump(window, drawable, now);
        input.BeginFrame();
        return open;
    }

    static void Key(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }

    engine::Input input;
    engine::Keyboard keyboard;
    // Refers to the two objects above, so they must stay declared before it. The fixture is built
    // before SetUp runs, so creating an SdlInput has to work before SDL is started.
    SdlInput sdl{input, &keyboard};
};

TEST_F(SdlInputTest, LeftButtonIsTheFirstFingerInPixelsFromTheBottom) {
    Button(SDL_MOUSEBUTTONDOWN, 100, 200);
    Frame(0.0);
    ASSERT_EQ(input.touchCount(), 1u);
    EXPECT_EQ(input.touches()[0].fingerId, SdlInput::kMouseFinger);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(input.touches()[0].position, glm::vec2(100, 760));
    EXPECT_TRUE(input.GetMouseButton(0));

    // Going from 200 to 180 is upwards in the window, hence a rise of 20 counted from the bottom.
    Motion(130, 180);
    Frame(0.1);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(input.touches()[0].deltaPosition, glm::vec2(30, 20));
    Frame(0.2);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Stationary);

    Button(SDL_MOUSEBUTTONUP, 130, 180);
    Frame(0.3);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);
    EXPECT_FALSE(input.GetMouseButton(0));
    // A lifted finger is still listed in the frame it ends in and is gone from the next.
    Frame(0.4);
    EXPECT_EQ(input.touchCount(), 0u);

    // A moving mouse with no button held is no finger; the right button is only a button.
    Motion(300, 300);
    Button(SDL_MOUSEBUTTONDOWN, 300, 300, SDL_BUTTON_RIGHT);
    Frame(0.5);
    EXPECT_EQ(input.touchCount(), 0u);
    EXPECT_TRUE(input.GetMouseButton(1));
}

TEST_F(SdlInputTest, HighDensityWindowsScaleToDrawablePixels) {
    Button(SDL_MOUSEBUTTONDOWN, 100, 200);
    // Two pixels to each window unit: x 100 becomes 200, and y 200 becomes 400 from the top, which
    // is 960 - 400 = 560 from the bottom.
    Frame(0.0, {270, 480}, {540, 960});
    ASSERT_EQ(input.touchCount(), 1u);
    EXPECT_EQ(input.touches()[0].position, glm::vec2(200, 560));
}

TEST_F(SdlInputTest, RealTouchesAreFingersAndTheMouseCopiesOfThemAreIgnored) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.touchId = 3;
    e.tfinger.fingerId = 77;
    // Finger positions are fractions of the window: 0.5 of 540 is 270, and 0.25 of 960 is 240 from
    // the top, or 720 from the bottom.
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    SDL_PushEvent(&e);
    // The mouse copy of the same touch, at the same spot. If it counted, there would be a second
    // finger and a held left button.
    Button(SDL_MOUSEBUTTONDOWN, 270, 240, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    Frame(0.0);
    ASSERT_EQ(input.touchCount(), 1u);
    EXPECT_GE(input.touches()[0].fingerId, SdlInput::kFirstTouchFinger);
    EXPECT_EQ(input.touches()[0].position, glm::vec2(270, 720));
    EXPECT_FALSE(input.GetMouseButton(0));

    // SDL_PushEvent copies the event, so the variable can be used again. Its unchanged ids make
    // this the lift of the finger above.
    e.type = SDL_FINGERUP;
    SDL_PushEvent(&e);
    Frame(0.1);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);
}

TEST_F(SdlInputTest, WheelPinchesWithTwoVirtualFingersThatComeAndGoTogether) {
    // The Wheel helper sets no position, so the pointer is first put in the middle of the window.
    Motion(270, 480);
    Wheel(1);
    Frame(0.0);
    ASSERT_EQ(input.touchCount(), 2u);
    for (const engine::Touch& touch : input.touches()) {
        EXPECT_EQ(touch.phase, TouchPhase::Began);
    }
    auto spread = [&] { return glm::distance(input.touches()[0].position, input.touches()[1].position); };
    EXPECT_FLOAT_EQ(spread(), SdlInput::kWheelPinchStart);

    // Up spreads the fingers (zooms in), down brings them together, never closer than the least.
    Wheel(1);
    Frame(0.1);
    EXPECT_FLOAT_EQ(spread(), SdlInput::kWheelPinchStart + SdlInput::kWheelPinchStep);
    Wheel(-30);
    Frame(0.2);
    EXPECT_FLOAT_EQ(spread(), SdlInput::kWheelPinchMin);

    // Still there just before the idle time, both lifted together after it.
    Frame(0.2 + SdlInput::kWheelPinchIdle * 0.9);
    EXPECT_EQ(input.touchCount(), 2u);
    // The idle time runs from the last notch, at 0.2, and not from the start of the pinch.
    Frame(0.2 + SdlInput::kWheelPinchIdle * 1.1);
    ASSERT_EQ(input.touchCount(), 2u);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(input.touches()[1].phase, TouchPhase::Ended);
    Frame(1.0);
    EXPECT_EQ(input.touchCount(), 0u);
}

TEST_F(SdlInputTest, PressDuringAWheelPinchWaitsForThePinchToLift) {
    Motion(270, 480);
    Wheel(1);
    Frame(0.0);
    Button(SDL_MOUSEBUTTONDOWN, 100, 100);
    Frame(0.05);
    // The pinch ends this frame; the press is not among the ending fingers.
    ASSERT_EQ(input.touchCount(), 2u);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);
    // Nothing new is pushed here: the press was held back from the frame before and begins now.
    Frame(0.1);
    ASSERT_EQ(input.touchCount(), 1u);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(input.touches()[0].position, glm::vec2(100, 860));

    // With the button held, the wheel adds only a second finger, which follows the drag.
    Wheel(1);
    Frame(0.15);
    ASSERT_EQ(input.touchCount(), 2u);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(input.touches()[1].phase, TouchPhase::Began);
    // The held finger moves 50 to the right; an unchanged distance shows that the second one went
    // with it.
    Motion(150, 100);
    Frame(0.2);
    EXPECT_FLOAT_EQ(glm::distance(input.touches()[0].position, input.touches()[1].position),
                    SdlInput::kWheelPinchStart);
}

TEST_F(SdlInputTest, LosingFocusCancelsAndClosingEndsTheRun) {
    Button(SDL_MOUSEBUTTONDOWN, 100, 200);
    Frame(0.0);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    // Losing focus does not close the window, so the run goes on. The press ends as Canceled,
    // which tells it from a real release.
    EXPECT_TRUE(Frame(0.1));
    ASSERT_EQ(input.touchCount(), 1u);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Canceled);
    EXPECT_FALSE(input.GetMouseButton(0));

    // Cleared before reuse, because the event is a union and would keep bytes of the window event.
    e = SDL_Event{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    EXPECT_FALSE(Frame(0.2));
}

TEST_F(SdlInputTest, KeysTheGameReadsReachTheKeyboardAndTheMouseMovesThePointer) {
    Key(SDL_KEYDOWN, SDLK_LEFT);
    Key(SDL_KEYDOWN, SDLK_w);
    Key(SDL_KEYDOWN, SDLK_q); // not one of the game's keys
    Motion(40, 60);
    Frame(0.0);
    // The keyboard has a frame of its own, begun after Frame has delivered the key events.
    keyboard.BeginFrame(1.0f / 60.0f, &input);
    EXPECT_TRUE(keyboard.GetKey(engine::Key::LeftArrow));
    EXPECT_EQ(keyboard.GetAxisRaw("Horizontal"), -1.0f);
    EXPECT_EQ(keyboard.GetAxisRaw("Vertical"), 1.0f);
    // No button held: no finger, but the pointer follows.
    EXPECT_EQ(input.touchCount(), 0u);
    EXPECT_EQ(input.pointerPosition(), glm::vec2(40, 900));

    Key(SDL_KEYUP, SDLK_LEFT);
    Frame(0.1);
    keyboard.BeginFrame(1.0f / 60.0f, &input);
    EXPECT_FALSE(keyboard.GetKey(engine::Key::LeftArrow));
    // No event for W came in this frame; a key counts as held until something releases it.
    EXPECT_TRUE(keyboard.GetKey(engine::Key::W));

    // A lost focus lets the held key go.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    // No key-up for W was pushed, as a window without focus may not get one; the key would
    // otherwise stay held.
    Frame(0.2);
    keyboard.BeginFrame(1.0f / 60.0f, &input);
    EXPECT_FALSE(keyboard.GetKey(engine::Key::W));
}

TEST_F(SdlInputTest, TheWindowsOwnKeysActOnTheWindowAndTheFocusIsReported) {
    auto key = [](Uint32 type, SDL_Keycode code, Uint16 mod, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = code;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        SDL_PushEvent(&e);
    };
    // F11 and Alt+Enter each ask once (a held key's repeats do not); the game sees neither.
    key(SDL_KEYDOWN, SDLK_F11, KMOD_NONE);
    key(SDL_KEYDOWN, SDLK_F11, KMOD_NONE, 1);
    Frame(0.0);
    EXPECT_TRUE(sdl.TakeFullscreenToggle());
    EXPECT_FALSE(sdl.TakeFullscreenToggle());
    key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT);
    Frame(0.1);
    keyboard.BeginFrame(1.0f / 60.0f, &input);
    EXPECT_TRUE(sdl.TakeFullscreenToggle());
    EXPECT_FALSE(keyboard.GetKey(engine::Key::Return));
    // Enter alone is the game's.
    key(SDL_KEYDOWN, SDLK_KP_ENTER, KMOD_NONE);
    Frame(0.2);
    keyboard.BeginFrame(1.0f / 60.0f, &input);
    EXPECT_FALSE(sdl.TakeFullscreenToggle());
    EXPECT_TRUE(keyboard.GetKeyDown(engine::Key::Return));

    // The focus, both ways: a loss shows for one frame.
    auto focus = [](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    };
    focus(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(Frame(0.3));
    EXPECT_FALSE(input.focused());
    EXPECT_TRUE(input.focusLost());
    focus(SDL_WINDOWEVENT_FOCUS_GAINED);
    Frame(0.4);
    EXPECT_TRUE(input.focused());
    EXPECT_FALSE(input.focusLost());

    // Q alone is nothing; Ctrl+Q closes the game as the close button does.
    key(SDL_KEYDOWN, SDLK_q, KMOD_NONE);
    EXPECT_TRUE(Frame(0.5));
    key(SDL_KEYDOWN, SDLK_q, KMOD_RCTRL);
    EXPECT_FALSE(Frame(0.6));
}

// A game controller made by SDL's virtual joystick driver, with a controller's buttons and axes.
TEST_F(SdlInputTest, AControllerPluggedInSteersPressesAndLetsGoWhenUnplugged) {
    std::string error;
    ASSERT_TRUE(sdl.OpenControllers(error)) << error;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    int device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(device));
    Frame(0.0);
    ASSERT_EQ(sdl.controllerCount(), 1u);
    SDL_Joystick* pad = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(pad, nullptr);
    auto set = [&](std::function<void()> change) {
        change();
        SDL_JoystickUpdate();
        Frame(0.1);
        keyboard.BeginFrame(1.0f / 60.0f, &input);
    };

    // Inside the dead zone the stick rests; beyond it, it steers (up is up the screen).
    set([&] { SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 4000); });
    EXPECT_EQ(input.stick(), glm::vec2(0.0f));
    set([&] {
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32767);
    });
    EXPECT_FLOAT_EQ(input.stick().x, 1.0f);
    EXPECT_FLOAT_EQ(input.stick().y, 1.0f);

    // Leaving the window lets the stick go (its events stop until the focus is back).
    set([&] {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&e);
    });
    EXPECT_EQ(input.stick(), glm::vec2(0.0f));
    set([&] { SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -32767); });
    EXPECT_FLOAT_EQ(input.stick().x, -1.0f);

    // A is Enter, B is Escape; unplugging lets the held A and the stick go.
    set([&] { SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED); });
    EXPECT_TRUE(keyboard.GetKeyDown(engine::Key::Return));
    set([&] { SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_B, SDL_PRESSED); });
    EXPECT_TRUE(keyboard.GetKeyDown(engine::Key::Escape));
    set([&] { SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_B, SDL_RELEASED); });
    set([&] { ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError(); });
    EXPECT_EQ(sdl.controllerCount(), 0u);
    EXPECT_EQ(input.stick(), glm::vec2(0.0f));
    EXPECT_FALSE(keyboard.GetKey(engine::Key::Return));

    // Plugged in again while the game runs, it is read again.
    device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    Frame(0.2);
    EXPECT_EQ(sdl.controllerCount(), 1u);
    SDL_JoystickDetachVirtual(device);
    Frame(0.3);
    EXPECT_EQ(sdl.controllerCount(), 0u);
}

} // namespace
