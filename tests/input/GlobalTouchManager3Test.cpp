#include "input/GlobalTouchManager3.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/input/Input.h"
#include "engine/input/Keyboard.h"

namespace game {
namespace {

// Records the hub's events as text, in the order they arrive.
class Listener : public engine::Component {
public:
    // Not owned, and the handlers use it unchecked, so it must be set before the first event
    // arrives.
    std::vector<std::string>* log = nullptr;
    void Down(glm::vec3 p) {
        log->push_back("down " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
    }
    void Up() { log->push_back("up"); }
    void Move(glm::vec3 d) {
        log->push_back("move " + std::to_string(int(d.x)) + "," + std::to_string(int(d.y)));
    }
    // Takes a position where Move takes a difference: a finger going from 100,200 to 103,204 logs
    // "move 3,4" and then "move2 103,204".
    void Move2(glm::vec3 p) {
        log->push_back("move2 " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
    }
    void Subscribe() {
        GlobalTouchManager3::TouchDownEvent.Subscribe(*this, &Listener::Down);
        GlobalTouchManager3::TouchUpEvent.Subscribe(*this, &Listener::Up);
        GlobalTouchManager3::TouchMoveEvent.Subscribe(*this, &Listener::Move);
        GlobalTouchManager3::TouchMoveEvent2.Subscribe(*this, &Listener::Move2);
    }
};

class TouchHubTest : public ::testing::Test {
protected:
    static void ClearEvents() {
        GlobalTouchManager3::TouchDownEvent.Clear();
        GlobalTouchManager3::TouchUpEvent.Clear();
        GlobalTouchManager3::TouchMoveEvent.Clear();
        GlobalTouchManager3::TouchMoveEvent2.Clear();
    }
    void SetUp() override {
        ClearEvents();
        hub = scene.CreateObject("Hub").AddComponent<GlobalTouchManager3>();
        listener = scene.CreateObject("Listener").AddComponent<Listener>();
        listener->log = &log;
        listener->Subscribe();
    }
    // Runs before the fixture's members are destroyed, so no handler stays in the static events
    // once the listener's scene is gone.
    void TearDown() override { ClearEvents(); }

    void Frame() {
        // Must come before the scene runs, so that the hub sees the finger changes reported since
        // the last frame.
        input.BeginFrame();
        scene.RunFrame(1.0f / 60.0f);
    }

    engine::Input input;
    // Declared before the scene, so the input is still installed while the scene and the hub are
    // destroyed.
    engine::Service<engine::Input>::Scoped installInput{input};
    engine::Scene scene;
    GlobalTouchManager3* hub = nullptr;
    Listener* listener = nullptr;
    std::vector<std::string> log;
};

TEST_F(TouchHubTest, TapGivesDownAndUpOnly) {
    input.FingerDown(0, {100, 200});
    Frame();
    input.FingerUp(0);
    Frame();
    // A further frame with no finger shows that the up is not repeated.
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"down 100,200", "up"}));
}

// The move from 100,200 to 103,204 gives the delta 3,4. The two resting frames after it repeat
// that delta, which makes three "move" entries in all, while the position is logged once.
TEST_F(TouchHubTest, RestingFingerRepeatsItsLastDeltaButNotItsPosition) {
    input.FingerDown(0, {100, 200});
    Frame();
    Frame(); // resting before any move: nothing
    input.FingerMove(0, {103, 204});
    Frame();
    Frame(); // resting after a move: the last delta again
    Frame();
    input.FingerUp(0);
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"down 100,200", "move 3,4", "move2 103,204", "move 3,4",
                                             "move 3,4", "up"}));
}

TEST_F(TouchHubTest, TouchOverTheUiRaisesNothing) {
    input.SetUiHitTest([](glm::vec2 p) { return p.y > 800.0f; });
    input.FingerDown(0, {100, 900});
    Frame();
    input.FingerMove(0, {100, 910});
    Frame();
    input.FingerUp(0);
    Frame();
    EXPECT_TRUE(log.empty());
}

// Touches that cross the interface (y above 800 here): lifting always ends the steering, and a
// touch that did not begin on the play area steers only once it is lifted and pressed again.
TEST_F(TouchHubTest, TouchesThatCrossTheUi) {
    // One change to the input, after which the loop runs a frame. Frame changes nothing and so is
    // a frame of rest; finger defaults to 0, so a bare Up lifts the first finger.
    struct Step {
        enum Kind { Down, Move, Up, Frame } kind;
        int finger = 0;
        glm::vec2 at{0.0f};
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> log;
    };
    using S = Step;
    // In the first case the drag from y 200 to 500 logs "move 0,300". At 900 the finger is over
    // the interface, so neither that move nor the resting frame logs anything, yet the lift still
    // gives "up".
    const std::vector<Case> cases = {
        {"a drag lifted over a button ends",
         {{S::Down, 0, {100, 200}}, {S::Move, 0, {100, 500}}, {S::Move, 0, {100, 900}}, {S::Frame}, {S::Up}},
         {"down 100,200", "move 0,300", "move2 100,500", "up"}},
        {"a touch that began on a button does not steer until pressed again",
         {{S::Down, 0, {100, 900}},
          {S::Move, 0, {100, 500}},
          {S::Move, 0, {100, 400}},
          {S::Frame},
          {S::Up},
          {S::Down, 0, {100, 300}},
          {S::Move, 0, {110, 300}},
          {S::Up}},
         {"down 100,300", "move 10,0", "move2 110,300", "up"}},
        {"the second finger left behind by the first does not steer",
         {{S::Down, 0, {100, 200}},
          {S::Down, 1, {300, 300}},
          {S::Up, 0},
          {S::Move, 1, {320, 300}},
          {S::Move, 1, {340, 300}},
          {S::Up, 1}},
         {"down 100,200", "up"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The hub and the log are shared by the cases, so the log starts empty for each.
        log.clear();
        input.SetUiHitTest([](glm::vec2 p) { return p.y > 800.0f; });
        for (const Step& step : c.steps) {
            switch (step.kind) {
            case Step::Down:
                input.FingerDown(step.finger, step.at);
                break;
            case Step::Move:
                input.FingerMove(step.finger, step.at);
                break;
            case Step::Up:
                input.FingerUp(step.finger);
                break;
            case Step::Frame:
                break;
            }
            Frame();
        }
        // One more frame with no finger down leaves the hub idle for the next case, and a late
        // event would still land in this case's log.
        Frame();
        EXPECT_EQ(log, c.log);
    }
}

// A finger-up is raised once for each finger-down, whichever way the steering ends: the finger
// lifts, the touch is cancelled, every touch is gone, or the hub is disabled, in one frame or
// one after another.
TEST_F(TouchHubTest, EveryDownEndsInExactlyOneUp) {
    struct Case {
        const char* name;
        std::vector<std::function<void()>> frames;
    };
    auto down = [this] { input.FingerDown(0, {10, 10}); };
    auto lift = [this] { input.FingerUp(0); };
    auto cancel = [this] { input.CancelAll(); };
    auto disable = [this] { hub->SetEnabled(false); };
    auto liftAndDisable = [this] {
        input.FingerUp(0);
        hub->SetEnabled(false);
    };
    auto nothing = [] {};
    const std::vector<Case> cases = {
        {"lift", {down, lift, nothing, nothing}},
        {"cancel", {down, cancel, nothing, nothing}},
        {"disable while down", {down, disable, nothing}},
        {"lift, then disable", {down, lift, disable, nothing}},
        {"lift and disable in one frame", {down, liftAndDisable, nothing}},
        {"cancel, then disable", {down, cancel, disable, nothing}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        hub->SetEnabled(true);
        for (const auto& frame : c.frames) {
            frame();
            Frame();
        }
        EXPECT_EQ(log, (std::vector<std::string>{"down 10,10", "up"}));
        input.CancelAll();
        Frame();
    }
}

TEST_F(TouchHubTest, SecondFingerDoesNotDriveTheEvents) {
    input.FingerDown(0, {10, 10});
    Frame();
    input.FingerDown(1, {300, 300});
    input.FingerMove(1, {350, 300});
    Frame();
    input.FingerMove(0, {20, 10});
    Frame();
    // With two fingers down, a move of the first finger raises nothing (one touch or the
    // primary button is needed), and the second finger never does.
    EXPECT_EQ(log, (std::vector<std::string>{"down 10,10"}));
}

// The stick (a controller's, or the keys') is a finger pressed at the screen's centre (270, 480
// on the default screen) and moved 100 pixels its way, raised in every frame it is held.
TEST_F(TouchHubTest, TheStickSteersAsAFingerAtTheCentre) {
    engine::Keyboard keys;
    engine::Service<engine::Keyboard>::Scoped installKeys{keys};
    auto keyFrame = [&] {
        keys.BeginFrame(1.0f / 60.0f);
        Frame();
    };

    // Held for two frames, then let go.
    input.SetStick({1.0f, 0.0f});
    keyFrame();
    keyFrame();
    input.SetStick({0.0f, 0.0f});
    keyFrame();
    keyFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"down 270,480", "move 100,0", "move2 370,480", "move 0,0",
                                             "move2 370,480", "up"}));

    // The keys steer while the stick rests; opposite keys cancel, a diagonal is 1 long.
    log.clear();
    keys.SetKey(engine::Key::W, true);
    keys.SetKey(engine::Key::D, true);
    keyFrame();
    keys.SetKey(engine::Key::W, false);
    keys.SetKey(engine::Key::D, false);
    keyFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"down 270,480", "move 70,70", "move2 340,550", "up"}));

    // A finger takes over from the stick at once, and the stick waits until it lifts.
    log.clear();
    input.SetStick({0.0f, -1.0f});
    keyFrame();
    input.FingerDown(0, {100, 100});
    keyFrame();
    input.FingerUp(0);
    keyFrame();
    keyFrame();
    EXPECT_EQ(log,
              (std::vector<std::string>{"down 270,480", "move 0,-100", "move2 270,380", "up", "down 100,100",
                                        "up", "down 270,480", "move 0,-100", "move2 270,380"}));

    // A press at the centre that lands on the UI (a button, a dialog) does not start; its moves
    // over the UI are not raised either.
    log.clear();
    input.SetStick({0.0f, 0.0f});
    keyFrame();
    log.clear();
    input.SetUiHitTest([](glm::vec2 p) { return p.y > 400.0f && p.y < 500.0f; });
    input.SetStick({0.0f, 1.0f});
    keyFrame();
    EXPECT_TRUE(log.empty());
}

// The window has two ends. Taps 0.05, 0.3 and 0.4 s apart count as a double click, while 0.02 s is
// too soon and 0.5 s too late.
TEST_F(TouchHubTest, DoubleClickWindow) {
    struct Case {
        float first;
        float second;
        bool secondIsDouble;
    };
    for (const Case& c : {Case{10.0f, 10.3f, true}, Case{10.0f, 10.5f, false}, Case{10.0f, 10.02f, false},
                          Case{10.0f, 10.05f, true}, Case{10.0f, 10.4f, true}}) {
        SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
        // IsDoubleClick reads game time: run the scene's clock to each tap.
        engine::Scene clock;
        auto* probe = clock.CreateObject("Hub").AddComponent<GlobalTouchManager3>();
        auto runTo = [&](float t) {
            // Summed steps of 0.01 miss the exact time by a little. Without the tolerance, a sum
            // just short of 10.4 would run one more frame and make the tap late by 0.01 s.
            while (clock.time().time + 1e-4 < t) {
                clock.RunFrame(0.01f);
            }
        };
        runTo(c.first);
        // The call also notes the time of the tap, so it must be made exactly once per tap; the
        // second call is measured against this one.
        EXPECT_FALSE(probe->IsDoubleClick());
        runTo(c.second);
        EXPECT_EQ(probe->IsDoubleClick(), c.secondIsDouble);
    }
}

// The same handler may be subscribed twice and then runs twice. From a, b, a, the first removal
// takes one of the two a entries and the second takes b, which leaves a single a.
TEST(TouchEventTest, HandlersRunInOrderAndUnsubscribeRemovesTheLatestEqualOne) {
    engine::Scene scene;
    std::vector<std::string> log;
    auto* a = scene.CreateObject("A").AddComponent<Listener>();
    auto* b = scene.CreateObject("B").AddComponent<Listener>();
    a->log = &log;
    b->log = &log;
    TouchEvent<> event;
    event.Subscribe(*a, &Listener::Up);
    event.Subscribe(*b, &Listener::Up);
    event.Subscribe(*a, &Listener::Up);
    event.Raise();
    EXPECT_EQ(log.size(), 3u);
    event.Unsubscribe(*a, &Listener::Up);
    event.Unsubscribe(*b, &Listener::Up);
    event.Unsubscribe(*b, &Listener::Up); // none left: nothing happens
    EXPECT_EQ(event.Count(), 1u);
    // A handler whose object is gone is skipped.
    scene.Destroy(a->gameObject());
    // Destruction is completed by running a frame, and the log is cleared after it so that it
    // holds just what the next Raise writes.
    scene.RunFrame(0.01f);
    log.clear();
    event.Raise();
    EXPECT_TRUE(log.empty());
}

} // namespace
} // namespace game
