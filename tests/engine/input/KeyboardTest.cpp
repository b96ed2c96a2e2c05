/*
 * Checks how key and mouse button reports, which can come at any moment between frames, turn into
 * per-frame state: went down, held, went up, and the axes built from them. Reports are queued up
 * first with SetKey, ReleaseAll or the Input object, and BeginFrame then makes them visible, so
 * each check reads the keyboard after a BeginFrame. The frame length passed to it matters to the
 * smoothed axes, which move by time. The name lookups for axes, buttons and keys need no frame at
 * all.
 */
#include "engine/input/Keyboard.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/Input.h"

namespace {

using engine::Key;
using engine::Keyboard;

constexpr float kFrame = 1.0f / 60.0f;

// What a key showed in each of the frames run, as "d" (went down), "h" (held), "u" (went up)
// and "." (up).
std::string Frames(Keyboard& keys, Key key, const std::vector<std::vector<bool>>& reportsPerFrame) {
    // One letter is added per frame, and an empty inner list is a frame without reports, in which
    // the key keeps its state.
    std::string shown;
    for (const std::vector<bool>& reports : reportsPerFrame) {
        for (bool down : reports) {
            keys.SetKey(key, down);
        }
        keys.BeginFrame(kFrame);
        // Held is asked last, so a frame in which the key went down reads "d" even if GetKey is
        // true in it as well.
        shown += keys.GetKeyDown(key) ? 'd' : keys.GetKeyUp(key) ? 'u' : keys.GetKey(key) ? 'h' : '.';
    }
    return shown;
}

TEST(KeyboardTest, KeysGoDownOncePerPressAndATapBetweenFramesIsNotLost) {
    struct Case {
        const char* name;
        std::vector<std::vector<bool>> reports;
        const char* shown;
    };
    // A frame shows one change at most. For {true, false} the first frame shows "d" and the
    // release waits for the next, "u". For a held key reported {false, true}, the release shows
    // first and the new press one frame later: "dudu".
    for (const Case& c : {
             Case{"held for three frames", {{true}, {}, {}, {false}, {}}, "dhhu."},
             Case{"repeats of a held key", {{true}, {true}, {true}, {false}}, "dhhu"},
             Case{"tap between two frames", {{true, false}, {}, {}}, "du."},
             Case{"two taps with a frame between", {{true, false}, {}, {true, false}, {}}, "dudu"},
             Case{"let go and pressed again between frames", {{true}, {false, true}, {}, {false}}, "dudu"},
         }) {
        SCOPED_TRACE(c.name);
        Keyboard keys;
        EXPECT_EQ(Frames(keys, Key::Space, c.reports), c.shown);
    }

    // "Jump" is the space bar.
    Keyboard jump;
    jump.SetKey(Key::Space, true);
    jump.BeginFrame(kFrame);
    EXPECT_TRUE(jump.GetButtonDown("Jump"));
    // No new report comes in, so this frame ends the press but leaves the button held.
    jump.BeginFrame(kFrame);
    EXPECT_TRUE(jump.GetButton("Jump"));
    EXPECT_FALSE(jump.GetButtonDown("Jump"));

    // Losing the focus lets every key go: it shows up in the next frame.
    Keyboard keys;
    keys.SetKey(Key::W, true);
    keys.SetKey(Key::C, true);
    keys.BeginFrame(kFrame);
    keys.ReleaseAll();
    keys.BeginFrame(kFrame);
    EXPECT_TRUE(keys.GetKeyUp(Key::W));
    EXPECT_TRUE(keys.GetKeyUp(Key::C));
    EXPECT_FALSE(keys.GetKey(Key::C));
}

TEST(KeyboardTest, RawAxesComeFromTheArrowsAndWasdAndOppositeKeysCancel) {
    struct Case {
        const char* name;
        std::vector<Key> held;
        float horizontal;
        float vertical;
    };
    // Two keys for the same direction still give 1, not 2, and opposite keys give 0 even when one
    // is an arrow and the other a letter.
    for (const Case& c : {
             Case{"nothing", {}, 0, 0},
             Case{"right arrow", {Key::RightArrow}, 1, 0},
             Case{"A", {Key::A}, -1, 0},
             Case{"up arrow and D", {Key::UpArrow, Key::D}, 1, 1},
             Case{"S", {Key::S}, 0, -1},
             Case{"left and right", {Key::LeftArrow, Key::RightArrow}, 0, 0},
             Case{"W and down arrow", {Key::W, Key::DownArrow}, 0, 0},
             Case{"right arrow and D", {Key::RightArrow, Key::D}, 1, 0},
             Case{"space, C and N are no axis", {Key::Space, Key::C, Key::N}, 0, 0},
         }) {
        SCOPED_TRACE(c.name);
        Keyboard keys;
        for (Key key : c.held) {
            keys.SetKey(key, true);
        }
        keys.BeginFrame(kFrame);
        EXPECT_EQ(keys.GetAxisRaw("Horizontal"), c.horizontal);
        EXPECT_EQ(keys.GetAxisRaw("Vertical"), c.vertical);
    }
    Keyboard keys;
    keys.SetKey(Key::RightArrow, true);
    keys.BeginFrame(kFrame);
    // The right arrow is still held here, so the 0 comes from the name's lower-case h and not from
    // a lack of input.
    EXPECT_EQ(keys.GetAxisRaw("horizontal"), 0.0f) << "names are exact";
    EXPECT_FALSE(Keyboard::HasAxis("Mouse X"));
    EXPECT_TRUE(Keyboard::HasButton("Fire2"));
    EXPECT_FALSE(keys.GetButton("Fire1"));
}

TEST(KeyboardTest, SmoothedAxesRiseFallAndSnapBackWhenTheDirectionTurns) {
    Keyboard keys;
    // 0.1 s frames: the axis rises by 0.3 a frame up to 1.
    keys.SetKey(Key::RightArrow, true);
    std::vector<float> seen;
    for (int i = 0; i < 5; ++i) {
        // The values run 0.3, 0.6, 0.9, and the fourth step would reach 1.2 but is cut to 1, which
        // is why the last two are compared exactly.
        keys.BeginFrame(0.1f);
        seen.push_back(keys.GetAxis("Horizontal"));
    }
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_NEAR(seen[0], 0.3f, 1e-5f);
    EXPECT_NEAR(seen[2], 0.9f, 1e-5f);
    EXPECT_EQ(seen[3], 1.0f);
    EXPECT_EQ(seen[4], 1.0f);

    // Let go: it falls back by 0.3 a frame.
    keys.SetKey(Key::RightArrow, false);
    keys.BeginFrame(0.1f);
    EXPECT_NEAR(keys.GetAxis("Horizontal"), 0.7f, 1e-5f);

    // The other way: it jumps to 0 first, then heads for -1.
    keys.SetKey(Key::LeftArrow, true);
    keys.BeginFrame(0.1f);
    // Without the jump to 0 this would read 0.7 - 0.3 = 0.4. The jump and the first step of 0.3
    // happen in the same frame.
    EXPECT_NEAR(keys.GetAxis("Horizontal"), -0.3f, 1e-5f);
    EXPECT_EQ(keys.GetAxis("Vertical"), 0.0f);
}

TEST(KeyboardTest, Fire2IsTheSecondaryMouseButtonAndNamesMapToKeys) {
    engine::Input input;
    Keyboard keys;
    input.SetMouseButton(0, true);
    keys.BeginFrame(kFrame, &input);
    EXPECT_FALSE(keys.GetButton("Fire2")) << "the primary button is the finger";
    input.SetMouseButton(1, true);
    keys.BeginFrame(kFrame, &input);
    EXPECT_TRUE(keys.GetButtonDown("Fire2"));
    // The mouse button is unchanged in the input, so a second frame turns went down into held.
    keys.BeginFrame(kFrame, &input);
    EXPECT_TRUE(keys.GetButton("Fire2"));
    EXPECT_FALSE(keys.GetButtonDown("Fire2"));
    input.SetMouseButton(1, false);
    keys.BeginFrame(kFrame, &input);
    EXPECT_TRUE(keys.GetButtonUp("Fire2"));

    EXPECT_EQ(Keyboard::KeyFromName("Left"), Key::LeftArrow);
    EXPECT_EQ(Keyboard::KeyFromName("Up"), Key::UpArrow);
    EXPECT_EQ(Keyboard::KeyFromName("Space"), Key::Space);
    EXPECT_EQ(Keyboard::KeyFromName("w"), Key::W);
    EXPECT_EQ(Keyboard::KeyFromName("N"), Key::N);
    // The screens' keys: SDL names a phone's back key "AC Back".
    EXPECT_EQ(Keyboard::KeyFromName("Escape"), Key::Escape);
    EXPECT_EQ(Keyboard::KeyFromName("p"), Key::P);
    EXPECT_EQ(Keyboard::KeyFromName("AC Back"), Key::Back);
    // Enter, on the main keys and on the keypad, presses the screen's main button.
    EXPECT_EQ(Keyboard::KeyFromName("Return"), Key::Return);
    // Several names may share one key, so a name can't be recovered from its key.
    EXPECT_EQ(Keyboard::KeyFromName("Keypad Enter"), Key::Return);
    // An unknown name gives no key instead of a default one, so a caller has to test the result
    // before using it.
    EXPECT_EQ(Keyboard::KeyFromName("F1"), std::nullopt);
    EXPECT_EQ(Keyboard::KeyFromName(""), std::nullopt);
}

} // namespace
