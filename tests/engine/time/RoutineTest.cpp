/*
 * Drives coroutines through a scene frame by frame and checks when they resume and what stops
 * them. Routines, recorder callbacks and probe destructors append to one shared log, so a single
 * list comparison proves both the order and the frame of each event. A test starts a routine on a
 * recorder, runs frames of a chosen length, then takes the log, which empties it for the next
 * check. Frame numbers in the expected lines depend on the frames already run in that scene.
 */
#include "engine/time/Routine.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "tests/engine/core/Recorder.h"

namespace {

using engine::GameObject;
using engine::Routine;
using engine::Scene;
using enginetest::AddRecorder;
using enginetest::Recorder;
using Log = std::vector<std::string>;

constexpr float k60Fps = 1.0f / 60.0f;

void Write(Recorder* owner, std::string line) {
    owner->log->push_back(std::move(line));
}

// Reads the counter at the moment of the call, so a line built after a co_await carries the frame
// the routine resumed in, not the one it was started in.
std::string Frame(const Recorder* owner) {
    return std::to_string(owner->time().frameCount);
}

// A local of a routine; its destructor shows that the routine's frame was destroyed.
struct Probe {
    Recorder* owner;
    ~Probe() { Write(owner, "locals destroyed"); }
};

Routine WaitThenLog(Recorder* owner, double seconds) {
    co_await engine::WaitForSeconds(seconds);
    Write(owner, "resumed " + Frame(owner));
}

Routine TwoWaits(Recorder* owner) {
    co_await engine::WaitForSeconds(0.25);
    Write(owner, "first " + Frame(owner));
    co_await engine::WaitForSeconds(0.25);
    Write(owner, "second " + Frame(owner));
}

// The flag comes as a pointer because the routine outlives the call that started it. The condition
// lambda copies only that pointer, so the bool must live until the wait ends.
Routine FrameAndCondition(Recorder* owner, const bool* flag) {
    Write(owner, "begins");
    co_await engine::NextFrame();
    Write(owner, "next frame " + Frame(owner));
    co_await engine::WaitUntil([flag] { return *flag; });
    Write(owner, "flag " + Frame(owner));
    // True already, but a wait never ends in the frame it began.
    co_await engine::WaitUntil([] { return true; });
    Write(owner, "true " + Frame(owner));
}

Routine PhysicsSteps(Recorder* owner) {
    // A wait begun during one physics step ends at the next step, even within the same frame,
    // which is how steps 2 and 3 share a frame in the test.
    for (int i = 1; i <= 3; ++i) {
        co_await engine::NextPhysicsStep();
        Write(owner, "step " + std::to_string(i));
    }
}

// Endless on purpose: it can end only by being stopped from outside, so a "locals destroyed" line
// proves that the stop destroyed the suspended coroutine.
Routine Ticker(Recorder* owner) {
    Probe probe{owner};
    for (;;) {
        co_await engine::NextFrame();
        Write(owner, "tick " + Frame(owner));
    }
}

// Disables its owner from inside its own body. A coroutine cannot be destroyed while it is
// executing, so the code up to the next co_await still runs and "never" must not appear.
Routine SwitchesItsOwnerOff(Recorder* owner) {
    Probe probe{owner};
    co_await engine::NextFrame();
    owner->SetEnabled(false);
    Write(owner, "after SetEnabled");
    co_await engine::NextFrame();
    Write(owner, "never");
}

// With true the exception leaves while the routine is being started; with false it leaves during
// the frame that resumes it. The probe shows that locals are unwound either way.
Routine Throws(Recorder* owner, bool beforeItsFirstWait) {
    Probe probe{owner};
    if (!beforeItsFirstWait) {
        co_await engine::NextFrame();
    }
    throw std::runtime_error("broken routine");
}

class RoutineTest : public ::testing::Test {
protected:
    // Must stay declared before the scene: members are destroyed in reverse order, so recorders
    // and routines that write while the scene goes away still have a log to write to.
    Log log;
    Scene scene;
    Recorder* host = nullptr;

    // A host object "H" that logs its per-frame moments and runs `onUpdate` in its update.
    Recorder& MakeHost(std::function<void(Recorder&)> onUpdate = {}, bool logFrames = true) {
        std::map<std::string, std::function<void(Recorder&)>> actions;
        if (onUpdate) {
            actions["update"] = std::move(onUpdate);
        }
        host = &AddRecorder(scene.CreateObject("H"), log, {}, std::move(actions));
        // Turning this off drops the physics, update and late lines only; start, enable, disable
        // and destroy are still logged.
        host->logFrames = logFrames;
        // Discards what setup logged. "H.start" still shows up in the tests because it is written
        // during the first frame, not here.
        log.clear();
        return *host;
    }
    // Hands over the collected lines and leaves an empty log, so each expectation covers only what
    // happened since the previous call.
    Log Take() { return std::exchange(log, {}); }
    void RunFrames(int count, float frameTime = k60Fps) {
        for (int i = 0; i < count; ++i) {
            scene.RunFrame(frameTime);
        }
    }
};

TEST_F(RoutineTest, WaitForSecondsAt60FpsResumesInTheFrameThatReachesIt) {
    // Frame k starts at (k - 1) / 60 s; a wait counts from the start of the frame it began in.
    struct Case {
        std::uint64_t startFrame;
        double seconds;
        std::string resumed;
    };
    // Traced for {10, 0.05}: frame 10 starts at 9/60 s, adding 3/60 s gives 12/60 s, which is the
    // start of frame 13. Waits of 0 and 0.001 s both end in frame 11, since the next frame is the
    // earliest one possible.
    const Case cases[] = {
        {1, 1.0, "resumed 61"},  {10, 0.5, "resumed 40"},   {10, 0.05, "resumed 13"},
        {10, 0.0, "resumed 11"}, {10, 0.001, "resumed 11"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::to_string(row.startFrame) + " + " + std::to_string(row.seconds) + " s");
        Log lines;
        Scene local;
        Recorder& owner = AddRecorder(local.CreateObject("H"), lines, {},
                                      {{"update", [&](Recorder& self) {
                                            // Updates run every frame, so this equality is what
                                            // starts the routine exactly once.
                                            if (self.time().frameCount == row.startFrame) {
                                                self.StartRoutine(WaitThenLog(&self, row.seconds));
                                            }
                                        }}});
        owner.logFrames = false;
        lines.clear();
        // The latest expected resume is in frame 61, so 70 frames also leave room to catch a
        // second, unwanted one.
        for (int i = 0; i < 70; ++i) {
            local.RunFrame(k60Fps);
        }
        EXPECT_EQ(lines, (Log{"H.start", row.resumed}));
        EXPECT_EQ(local.routines().RunningCount(), 0u);
    }

    // Waits in a row each count from the frame the previous one ended in: 1 + 15 + 15.
    MakeHost({}, false);
    scene.RunFrame(k60Fps);
    host->StartRoutine(TwoWaits(host));
    RunFrames(40);
    EXPECT_EQ(Take(), (Log{"H.start", "first 16", "second 31"}));
}

TEST_F(RoutineTest, NextFrameAndWaitUntilResumeAfterTheUpdates) {
    bool flag = false;
    // Frame 1 starts the routine, which logs "begins" inside the update, and frame 2 ends its
    // NextFrame wait. The flag set in frame 4's update is seen in that same frame because
    // conditions are tested after the updates. The last wait, although true at once, ends in frame
    // 5.
    MakeHost([&](Recorder& self) {
        if (self.time().frameCount == 1) {
            self.StartRoutine(FrameAndCondition(&self, &flag));
        }
        if (self.time().frameCount == 4) {
            flag = true;
        }
    });
    // At 0.02 s each frame holds exactly one physics step, which keeps the expected lines regular.
    RunFrames(2, 0.02f);
    EXPECT_EQ(Take(), (Log{"H.start", "H.physics", "H.update", "begins", "H.late", "H.physics", "H.update",
                           "next frame 2", "H.late"}));
    RunFrames(3, 0.02f);
    EXPECT_EQ(Take(), (Log{"H.physics", "H.update", "H.late", "H.physics", "H.update", "flag 4", "H.late",
                           "H.physics", "H.update", "true 5", "H.late"}));
}

// Marks the moment of the world step in the shared log, so a routine's line can be placed before
// or after it.
class WorldStep : public engine::SceneSystem {
public:
    explicit WorldStep(Log& log) : log_(log) {}
    void OnPhysicsWorldStep(float) override { log_.push_back("world"); }

private:
    Log& log_;
};

TEST_F(RoutineTest, NextPhysicsStepResumesBetweenOnPhysicsStepAndTheWorldStep) {
    WorldStep world(log);
    scene.AddSystem(world);
    MakeHost([](Recorder& self) {
        if (self.time().frameCount == 1) {
            self.StartRoutine(PhysicsSteps(&self));
        }
    });
    // 1/60 s holds no step yet; the next frame holds one, and 0.04 s after that holds two.
    scene.RunFrame(k60Fps);
    EXPECT_EQ(Take(), (Log{"H.start", "H.update", "H.late"}));
    scene.RunFrame(k60Fps);
    EXPECT_EQ(Take(), (Log{"H.physics", "step 1", "world", "H.update", "H.late"}));
    scene.RunFrame(0.04f);
    EXPECT_EQ(Take(),
              (Log{"H.physics", "step 2", "world", "H.physics", "step 3", "world", "H.update", "H.late"}));
    // The system is a local and is destroyed before the fixture's scene, so it has to be taken out
    // while both still exist.
    scene.RemoveSystem(world);
}

TEST_F(RoutineTest, StopsWhenItsOwnerIsDisabledDeactivatedOrDestroyed) {
    MakeHost({}, false);
    host->StartRoutine(Ticker(host));
    scene.RunFrame(k60Fps);
    EXPECT_EQ(Take(), (Log{"H.start", "tick 1"}));
    host->SetEnabled(false);
    // The coroutine is destroyed before the owner's disable callback runs, so its locals are
    // already gone when that callback is called.
    EXPECT_EQ(Take(), (Log{"locals destroyed", "H.disable"}));
    host->SetEnabled(true);
    RunFrames(2);
    // Enabling again does not bring the routine back.
    EXPECT_EQ(Take(), Log{"H.enable"});

    host->StartRoutine(Ticker(host));
    scene.RunFrame(k60Fps);
    host->gameObject().SetActive(false);
    EXPECT_EQ(Take(), (Log{"tick 4", "locals destroyed", "H.disable"}));
    host->gameObject().SetActive(true);
    // Drops the lines from reactivation, which this test does not check.
    Take();

    // Destroyed during an update, it does not resume in the rest of that frame.
    host->StartRoutine(Ticker(host));
    // The killer's update runs again in any later frame, so it goes through a Ref and tests the
    // result instead of keeping a raw pointer to an object that may be gone.
    engine::Ref<GameObject> hostObject = &host->gameObject();
    AddRecorder(scene.CreateObject("Killer"), log, {},
                {{"update",
                  [&](Recorder&) {
                      if (GameObject* object = hostObject.Get()) {
                          scene.Destroy(*object);
                      }
                  }}})
        .logFrames = false;
    Take();
    scene.RunFrame(k60Fps);
    // The absent "tick 5" is the point: the routine was due in this frame, but its owner was
    // destroyed before routines resumed.
    EXPECT_EQ(Take(), (Log{"Killer.start", "locals destroyed", "H.disable", "H.destroy"}));
    EXPECT_EQ(scene.routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, ARoutineThatDisablesItsOwnerStopsAtItsNextWait) {
    MakeHost();
    host->StartRoutine(SwitchesItsOwnerOff(host));
    // Frame 1 holds all the expected lines. "H.late" is missing because the owner is already
    // disabled by then, and frames 2 and 3 must add nothing.
    RunFrames(3, 0.02f);
    EXPECT_EQ(Take(),
              (Log{"H.start", "H.physics", "H.update", "H.disable", "after SetEnabled", "locals destroyed"}));
    EXPECT_EQ(scene.routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, AnExceptionInARoutineStopsItAndReachesTheCaller) {
    MakeHost({}, false);
    EXPECT_THROW(host->StartRoutine(Throws(host, true)), std::runtime_error);
    EXPECT_EQ(Take(), Log{"locals destroyed"});
    EXPECT_EQ(scene.routines().RunningCount(), 0u);

    // The ticker is started first so that it resumes before the throwing routine; "tick 1"
    // therefore precedes the exception.
    host->StartRoutine(Ticker(host));
    host->StartRoutine(Throws(host, false));
    EXPECT_THROW(scene.RunFrame(k60Fps), std::runtime_error);
    EXPECT_EQ(Take(), (Log{"H.start", "tick 1", "locals destroyed"}));
    // The one left is the ticker: a failing routine is removed alone and does not take others on
    // the same owner with it.
    EXPECT_EQ(scene.routines().RunningCount(), 1u);
    // The next frame runs as usual.
    scene.RunFrame(k60Fps);
    EXPECT_EQ(Take(), Log{"tick 2"});
}

} // namespace
