/*
 * Drives tweens through scene frames of 1/60 s and checks values, callbacks and handles at exact
 * frame counts, so a one-second tween must be alive after 59 frames and over after the 60th. A
 * tween is started from the scene's tween system, set up by chained calls on the returned handle,
 * and moved on by RunFrame; Kill and From act without waiting for a frame. The fixture supplies a
 * scene, a target and a completion counter, and tests that need separate counts add their own.
 */
#include "engine/tween/TweenSystem.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"

namespace {

using engine::Ease;
using engine::EulerToQuat;
using engine::GameObject;
using engine::LoopType;
using engine::Scene;
using engine::TweenHandle;

constexpr float k60Fps = 1.0f / 60.0f;
constexpr float kTolerance = 1e-4f;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(actual[i], expected[i], kTolerance) << "component " << i;
    }
}

// q and -q are the same rotation, so the sign of the dot product is dropped. The dot is the cosine
// of half the angle between the two, so the tolerance lets rotations about 1.6 degrees apart pass.
void ExpectSameRotation(const glm::quat& actual, const glm::quat& expected) {
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, kTolerance);
}

class TweenSystemTest : public ::testing::Test {
protected:
    Scene scene;
    // Initialised from scene, so it must stay declared after it.
    GameObject& target = scene.CreateObject("Target");
    int completions = 0;

    std::function<void()> CountCompletion() {
        return [this] { ++completions; };
    }
    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) {
            scene.RunFrame(k60Fps);
        }
    }
    float X() const { return target.transform().localPosition().x; }
};

// A row starts its tween with one function and reads the property that tween drives with the
// other. The shared loop checks that the callback runs once, in the 60th frame, and that the
// system is then empty.
TEST_F(TweenSystemTest, EachKindEndsOnItsEndValueAfterItsDuration) {
    struct Case {
        const char* name;
        std::function<TweenHandle(Scene&, GameObject&, float&)> start;
        std::function<void(const GameObject&, float)> expectEnd;
    };
    const Case cases[] = {
        {"MoveTo",
         [](Scene& s, GameObject& o, float&) {
             return s.tweens().MoveTo(o, {1, 2, 3}, 1.0f);
         },
         [](const GameObject& o, float) {
             ExpectNear(o.transform().position(), {1, 2, 3});
         }},
        {"LocalMoveTo",
         [](Scene& s, GameObject& o, float&) {
             return s.tweens().LocalMoveTo(o, {1, 2, 3}, 1.0f);
         },
         [](const GameObject& o, float) {
             ExpectNear(o.transform().localPosition(), {1, 2, 3});
         }},
        {"ScaleTo",
         [](Scene& s, GameObject& o, float&) {
             return s.tweens().ScaleTo(o, {2, 3, 4}, 1.0f);
         },
         [](const GameObject& o, float) {
             ExpectNear(o.transform().localScale(), {2, 3, 4});
         }},
        {"RotateTo",
         [](Scene& s, GameObject& o, float&) {
             return s.tweens().RotateTo(o, {0, 90, 0}, 1.0f);
         },
         [](const GameObject& o, float) {
             ExpectSameRotation(o.transform().rotation(), EulerToQuat({0, 90, 0}));
         }},
        {"LocalRotateTo",
         [](Scene& s, GameObject& o, float&) {
             return s.tweens().LocalRotateTo(o, {30, 0, 0}, 1.0f);
         },
         [](const GameObject& o, float) {
             ExpectSameRotation(o.transform().localRotation(), EulerToQuat({30, 0, 0}));
         }},
        {"FloatTo",
         [](Scene& s, GameObject& o, float& value) {
             // The object just owns this tween: the values go to the callback, and the start, 2,
             // is given here instead of being read from the object.
             return s.tweens().FloatTo(o, 2.0f, 10.0f, 1.0f, [&value](float v) { value = v; });
         },
         [](const GameObject&, float value) { EXPECT_FLOAT_EQ(value, 10.0f); }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A scene per row keeps the final count free of other rows' tweens.
        Scene local;
        // Under a moved and turned parent, so that world and local tweens differ.
        GameObject& parent = local.CreateObject("Parent");
        parent.transform().SetLocalPosition({10, 0, 0});
        parent.transform().SetLocalEulerAngles({0, 45, 0});
        GameObject& object = local.CreateObject("Object", &parent.transform());
        float value = 0.0f;
        int done = 0;
        TweenHandle tween = row.start(local, object, value).OnComplete([&done] { ++done; });
        for (int i = 0; i < 59; ++i) {
            local.RunFrame(k60Fps);
        }
        EXPECT_TRUE(tween.IsActive());
        EXPECT_EQ(done, 0);
        local.RunFrame(k60Fps);
        EXPECT_FALSE(tween.IsActive());
        EXPECT_EQ(done, 1);
        row.expectEnd(object, value);
        EXPECT_EQ(local.tweens().ActiveCount(), 0u);
    }
}

// The delay takes 30 frames and the move 60, so the tween ends in the 90th.
TEST_F(TweenSystemTest, DelayWaitsThenTakesTheStartValueOfThatMoment) {
    TweenHandle tween = scene.tweens()
                            .LocalMoveTo(target, {1, 0, 0}, 1.0f)
                            .SetDelay(0.5f)
                            .SetEase(Ease::Linear)
                            .OnComplete(CountCompletion());
    RunFrames(10);
    // Moved by something else during the delay: the tween starts from there.
    target.transform().SetLocalPosition({5, 0, 0});
    RunFrames(20);
    EXPECT_FLOAT_EQ(X(), 5.0f);
    // Frame 60, halfway through the move: 5 + (1 - 5) * 0.5 = 3. A start read when the tween was
    // made would give 0.5.
    RunFrames(30);
    EXPECT_NEAR(X(), 3.0f, kTolerance);
    RunFrames(29);
    EXPECT_TRUE(tween.IsActive());
    RunFrames(1);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FLOAT_EQ(X(), 1.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenSystemTest, RelativeAndFrom) {
    target.transform().SetLocalPosition({2, 0, 0});
    target.transform().SetLocalEulerAngles({0, 45, 0});
    GameObject& other = scene.CreateObject("Other");
    other.transform().SetLocalPosition({1, 0, 0});
    GameObject& third = scene.CreateObject("Third");
    third.transform().SetLocalPosition({1, 0, 0});
    float value = 0.0f;

    // Relative ends are added to the start: x 2 + 1 = 3, yaw 45 + 90 = 135, and the float's given
    // start 2 + 3 = 5. All three run on one target without ending one another.
    scene.tweens().LocalMoveTo(target, {1, 0, 0}, 0.5f).SetRelative();
    scene.tweens().LocalRotateTo(target, {0, 90, 0}, 0.5f).SetRelative();
    scene.tweens().FloatTo(target, 2.0f, 3.0f, 0.5f, [&](float v) { value = v; }).SetRelative();
    // From: at the given value at once, back to the current one.
    scene.tweens().LocalMoveTo(other, {0, 5, 0}, 0.5f).From();
    ExpectNear(other.transform().localPosition(), {0, 5, 0});
    // SetRelative goes before From, since From places the object at once: the start is (1, 0, 0) +
    // (0, 5, 0) = (1, 5, 0), and the end is where the object stood.
    scene.tweens().LocalMoveTo(third, {0, 5, 0}, 0.5f).SetRelative().From();
    ExpectNear(third.transform().localPosition(), {1, 5, 0});

    RunFrames(30);
    ExpectNear(target.transform().localPosition(), {3, 0, 0});
    ExpectSameRotation(target.transform().localRotation(), EulerToQuat({0, 135, 0}));
    EXPECT_FLOAT_EQ(value, 5.0f);
    ExpectNear(other.transform().localPosition(), {1, 0, 0});
    ExpectNear(third.transform().localPosition(), {1, 0, 0});
}

// Out-quad is 1 - (1 - t)^2, so at half time it gives 0.75, where linear gives 0.5. The kill
// test's 0.75 after 30 frames rests on this default.
TEST_F(TweenSystemTest, DefaultEaseIsOutQuad) {
    GameObject& linear = scene.CreateObject("Linear");
    scene.tweens().LocalMoveTo(target, {1, 0, 0}, 1.0f);
    scene.tweens().LocalMoveTo(linear, {1, 0, 0}, 1.0f).SetEase(Ease::Linear);
    RunFrames(30);
    EXPECT_NEAR(X(), 0.75f, kTolerance);
    EXPECT_NEAR(linear.transform().localPosition().x, 0.5f, kTolerance);
}

// A yaw of 360 is the same rotation as a yaw of 0, so the shortest way between the two would not
// turn at all. This mode interpolates the angles themselves, which the checks at half time tell
// apart.
TEST_F(TweenSystemTest, Beyond360TurnsThroughTheEulerAnglesAndEndsOnTheEndRotation) {
    GameObject& tilted = scene.CreateObject("Tilted");
    tilted.transform().SetLocalEulerAngles({20, 0, 0});
    GameObject& from = scene.CreateObject("From");
    from.transform().SetLocalEulerAngles({0, 90, 0});
    scene.tweens()
        .LocalRotateTo(target, {0, 360, 0}, 1.0f)
        .SetEase(Ease::Linear)
        .SetRotateMode(engine::RotateMode::Beyond360);
    scene.tweens()
        .LocalRotateTo(tilted, {0, 90, 0}, 1.0f)
        .SetEase(Ease::Linear)
        .SetRotateMode(engine::RotateMode::Beyond360);
    // From swaps the ends: this tween starts at pitch 30 and finishes at yaw 90, the rotation the
    // object had.
    scene.tweens().LocalRotateTo(from, {30, 0, 0}, 1.0f).SetRotateMode(engine::RotateMode::Beyond360).From();
    ExpectSameRotation(from.transform().localRotation(), EulerToQuat({30, 0, 0}));
    RunFrames(30);
    // A full turn passes through half of one, and pitch and yaw go halfway together.
    ExpectSameRotation(target.transform().localRotation(), EulerToQuat({0, 180, 0}));
    ExpectSameRotation(tilted.transform().localRotation(), EulerToQuat({10, 45, 0}));
    RunFrames(30);
    ExpectSameRotation(target.transform().localRotation(), glm::quat(1, 0, 0, 0));
    ExpectSameRotation(tilted.transform().localRotation(), EulerToQuat({0, 90, 0}));
    ExpectSameRotation(from.transform().localRotation(), EulerToQuat({0, 90, 0}));
}

// Each pass takes 60 frames. Yoyo runs its second pass backwards, restart jumps back to the start,
// and incremental adds its step on top of where the last pass ended.
TEST_F(TweenSystemTest, LoopsYoyoRestartAndEndlessIncremental) {
    GameObject& restart = scene.CreateObject("Restart");
    GameObject& endless = scene.CreateObject("Endless");
    TweenHandle yoyo = scene.tweens()
                           .LocalMoveTo(target, {1, 0, 0}, 1.0f)
                           .SetEase(Ease::Linear)
                           .SetLoops(2, LoopType::Yoyo)
                           .OnComplete(CountCompletion());
    scene.tweens().LocalMoveTo(restart, {1, 0, 0}, 1.0f).SetEase(Ease::Linear).SetLoops(2);
    int endlessCompletions = 0;
    TweenHandle incremental = scene.tweens()
                                  .LocalMoveTo(endless, {1, 0, 0}, 1.0f)
                                  .SetRelative()
                                  .SetEase(Ease::Linear)
                                  .SetLoops(-1, LoopType::Incremental)
                                  .OnComplete([&] { ++endlessCompletions; });

    // At frame 60 yoyo is at its far end, 1, while restart already stands at the start of its
    // second pass, 0. After the last pass, at frame 120, restart rests on its end value instead.
    const float yoyoAt[] = {0.5f, 1.0f, 0.5f};
    const float restartAt[] = {0.5f, 0.0f, 0.5f};
    for (int quarter = 0; quarter < 3; ++quarter) {
        SCOPED_TRACE("after " + std::to_string(30 * (quarter + 1)) + " frames");
        RunFrames(30);
        EXPECT_NEAR(X(), yoyoAt[quarter], kTolerance);
        EXPECT_NEAR(restart.transform().localPosition().x, restartAt[quarter], kTolerance);
    }
    EXPECT_EQ(completions, 0);
    RunFrames(30);
    EXPECT_NEAR(X(), 0.0f, kTolerance);
    EXPECT_NEAR(restart.transform().localPosition().x, 1.0f, kTolerance);
    EXPECT_FALSE(yoyo.IsActive());
    EXPECT_EQ(completions, 1);

    // 120 + 180 = 300 frames make five passes of +1 each, so x is 5.
    RunFrames(180);
    EXPECT_NEAR(endless.transform().localPosition().x, 5.0f, kTolerance);
    EXPECT_TRUE(incremental.IsActive());
    // An endless tween killed with complete just stops.
    incremental.Kill(true);
    EXPECT_FALSE(incremental.IsActive());
    EXPECT_NEAR(endless.transform().localPosition().x, 5.0f, kTolerance);
    EXPECT_EQ(endlessCompletions, 0);
}

// Kill leaves the value where it is and runs no callback; Kill(true) jumps to the end and runs it,
// even for a tween still in its delay that has not moved yet.
TEST_F(TweenSystemTest, KillWithAndWithoutComplete) {
    GameObject& other = scene.CreateObject("Other");
    GameObject& waiting = scene.CreateObject("Waiting");
    int otherCompletions = 0;
    int waitingCompletions = 0;
    TweenHandle stopped = scene.tweens().LocalMoveTo(target, {1, 0, 0}, 1.0f).OnComplete(CountCompletion());
    TweenHandle completed =
        scene.tweens().LocalMoveTo(other, {1, 0, 0}, 1.0f).OnComplete([&] { ++otherCompletions; });
    TweenHandle delayed = scene.tweens().LocalMoveTo(waiting, {1, 0, 0}, 1.0f).SetDelay(2.0f).OnComplete([&] {
        ++waitingCompletions;
    });
    RunFrames(30);

    stopped.Kill();
    completed.Kill(true);
    delayed.Kill(true);
    EXPECT_NEAR(X(), 0.75f, kTolerance);
    EXPECT_EQ(completions, 0);
    EXPECT_FLOAT_EQ(other.transform().localPosition().x, 1.0f);
    EXPECT_EQ(otherCompletions, 1);
    EXPECT_FLOAT_EQ(waiting.transform().localPosition().x, 1.0f);
    EXPECT_EQ(waitingCompletions, 1);
    EXPECT_EQ(scene.tweens().ActiveCount(), 0u);

    // Dead handles do nothing.
    completed.Kill(true);
    // The setters can still be chained on a dead handle, but they revive nothing: x and the
    // counters stay the same through the next 60 frames.
    stopped.SetDelay(1.0f).OnComplete(CountCompletion());
    RunFrames(60);
    EXPECT_NEAR(X(), 0.75f, kTolerance);
    EXPECT_EQ(otherCompletions, 1);
    EXPECT_EQ(completions, 0);
}

// The kill goes by target, whatever the tween drives: move, scale and rotation complete in one
// call, and the other object's tween is the one left in the count.
TEST_F(TweenSystemTest, KillTweensOfKillsEveryTweenOfItsTarget) {
    GameObject& other = scene.CreateObject("Other");
    scene.tweens().LocalMoveTo(target, {1, 0, 0}, 1.0f).OnComplete(CountCompletion());
    scene.tweens().ScaleTo(target, {2, 2, 2}, 1.0f).OnComplete(CountCompletion());
    scene.tweens().LocalRotateTo(target, {0, 90, 0}, 1.0f).OnComplete(CountCompletion());
    TweenHandle untouched = scene.tweens().LocalMoveTo(other, {1, 0, 0}, 1.0f);
    RunFrames(10);

    scene.tweens().KillTweensOf(target, true);
    EXPECT_EQ(completions, 3);
    ExpectNear(target.transform().localPosition(), {1, 0, 0});
    ExpectNear(target.transform().localScale(), {2, 2, 2});
    EXPECT_EQ(scene.tweens().ActiveCount(), 1u);
    EXPECT_TRUE(untouched.IsActive());

    // A completion callback that starts the next tween of the target: that one runs on.
    TweenHandle next;
    // Completing this tween runs its callback inside KillTweensOf, which starts a new tween on the
    // same target in the middle of the call. The call must leave that one alone, or it would run
    // on to x = 3.
    scene.tweens().LocalMoveTo(target, {2, 0, 0}, 1.0f).OnComplete([&] {
        next = scene.tweens().LocalMoveTo(target, {3, 0, 0}, 1.0f).OnComplete([&] {
            scene.tweens().LocalMoveTo(target, {4, 0, 0}, 1.0f);
        });
    });
    scene.tweens().KillTweensOf(target, true);
    EXPECT_FLOAT_EQ(X(), 2.0f);
    EXPECT_TRUE(next.IsActive());
    // A plain kill runs no callback, so the move to 4 is not started; if it were, the count below
    // would be 2.
    scene.tweens().KillTweensOf(target);
    EXPECT_FALSE(next.IsActive());
    EXPECT_EQ(scene.tweens().ActiveCount(), 1u);
}

// Losing the target is not a completion: the callback stays unrun, whether the object goes halfway
// or just before the last step.
TEST_F(TweenSystemTest, ADestroyedTargetEndsSilently) {
    GameObject& late = scene.CreateObject("Late");
    int lateCompletions = 0;
    TweenHandle tween = scene.tweens().LocalMoveTo(target, {1, 0, 0}, 1.0f).OnComplete(CountCompletion());
    scene.tweens().LocalMoveTo(late, {1, 0, 0}, 1.0f).OnComplete([&] { ++lateCompletions; });
    RunFrames(30);
    scene.Destroy(target);
    RunFrames(1);
    EXPECT_FALSE(tween.IsActive());
    RunFrames(28);
    // Destroyed in the frame its tween ends (the 60th): the callback would run on a destroyed object.
    scene.Destroy(late);
    RunFrames(40);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(lateCompletions, 0);
    EXPECT_EQ(scene.tweens().ActiveCount(), 0u);
}

// The setter writes a variable of the test, not the object, yet it stops with its owner: value
// keeps the 0.5 of frame 30.
TEST_F(TweenSystemTest, AFloatTweenEndsWithTheObjectThatOwnsIt) {
    float value = 0.0f;
    TweenHandle tween = scene.tweens()
                            .FloatTo(target, 0.0f, 1.0f, 1.0f, [&](float v) { value = v; })
                            .SetEase(Ease::Linear)
                            .OnComplete(CountCompletion());
    RunFrames(30);
    scene.Destroy(target);
    RunFrames(60);
    EXPECT_NEAR(value, 0.5f, kTolerance);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(completions, 0);
}

// The second tween starts inside frame 60. It must not take that frame's time as well, or x would
// be past 1 at once; its own 60 frames are 61 to 120.
TEST_F(TweenSystemTest, ACallbackThatStartsATweenStepsItFromTheNextFrame) {
    TweenHandle second;
    scene.tweens().LocalMoveTo(target, {1, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] {
        second = scene.tweens()
                     .LocalMoveTo(target, {2, 0, 0}, 1.0f)
                     .SetEase(Ease::Linear)
                     .OnComplete(CountCompletion());
    });
    RunFrames(60);
    EXPECT_FLOAT_EQ(X(), 1.0f);
    EXPECT_TRUE(second.IsActive());
    RunFrames(1);
    EXPECT_NEAR(X(), 1.0f + 1.0f / 60.0f, kTolerance);
    RunFrames(58);
    EXPECT_TRUE(second.IsActive());
    RunFrames(1);
    EXPECT_FLOAT_EQ(X(), 2.0f);
    EXPECT_EQ(completions, 1);
}

} // namespace

namespace {

// An ended tween's state serves the next tween: the next one starts from nothing of the old one
// (its ease, delay, loops, relative end and callback), and the old handle reaches nothing.
TEST_F(TweenSystemTest, ATweenAfterAnEndedOneTakesNothingOfItAndTheOldHandleIsDead) {
    // A delay of 0.05 s and three passes of 0.1 s make 0.35 s, about 21 frames, so it is over long
    // before 60 have run.
    TweenHandle old = scene.tweens()
                          .MoveTo(target, {1, 0, 0}, 0.1f)
                          .SetRelative()
                          .SetDelay(0.05f)
                          .SetLoops(3, LoopType::Yoyo)
                          .SetEase(Ease::InQuad)
                          .OnComplete(CountCompletion());
    RunFrames(60);
    EXPECT_FALSE(old.IsActive());
    EXPECT_EQ(completions, 1);
    // Three yoyo passes end at the far side, so the target is put back before the next tween takes
    // its start.
    target.transform().SetLocalPosition({0, 0, 0});

    TweenHandle next = scene.tweens().MoveTo(target, {2, 0, 0}, 0.5f).SetEase(Ease::Linear);
    EXPECT_FALSE(old.IsActive());
    // If the old handle still reached the reused state, this would complete the new tween and put
    // x at 2.
    old.Kill(true);
    EXPECT_TRUE(next.IsActive());
    RunFrames(15);
    // Frame 15 of 30 is half of 2. A frame moves x by about 0.067, more than the margin, so a
    // leftover delay of three frames would give 0.8 and fail.
    EXPECT_NEAR(X(), 1.0f, 0.05f);
    // This goes five frames past the end; leftover loops would still be running.
    RunFrames(20);
    EXPECT_FALSE(next.IsActive());
    ExpectNear(target.transform().localPosition(), {2, 0, 0});
    EXPECT_EQ(completions, 1);
}

} // namespace
