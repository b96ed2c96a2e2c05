/*
 * Checks the parameter store and the clock of an Animator. Float parameters are set either damped
 * over time or exactly, triggers stay set until one consumer takes them, and the cycle position
 * moves only when the AnimationSystem registered with the scene runs in a frame.
 */
#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

TEST(AnimatorTest, DampedFloatsApproachWithoutOvershootAndDirectSetsAreExact) {
    Scene scene;
    auto* animator = scene.CreateObject("A").AddComponent<Animator>();
    // Damped over 0.2 s at 60 fps: most of the way after 0.2 s, there after a second, never past.
    float previous = 0.0f;
    // Each call moves the value part of the way, so the damped set has to be repeated every frame
    // with that frame's time.
    for (int frame = 1; frame <= 60; ++frame) {
        animator->SetFloat("Forward", 1.6f, 0.2f, 1.0f / 60.0f);
        float value = animator->GetFloat("Forward");
        EXPECT_GE(value, previous);
        EXPECT_LE(value, 1.6f);
        previous = value;
        // Frame 12 at 60 fps is 0.2 s, the damping time itself.
        if (frame == 12) {
            EXPECT_GT(value, 1.6f * 0.5f);
        }
    }
    EXPECT_NEAR(previous, 1.6f, 0.01f);
    animator->SetFloat("Forward", 0.0f);
    EXPECT_EQ(animator->GetFloat("Forward"), 0.0f);
    EXPECT_EQ(animator->GetFloat("Unknown"), 0.0f);
}

TEST(AnimatorTest, TriggersStayUntilConsumedAndTheCycleAdvancesInTheFrame) {
    Scene scene;
    AnimationSystem system;
    scene.AddSystem(system);
    auto* animator = scene.CreateObject("A").AddComponent<Animator>();
    animator->cycleSeconds = 0.5f;
    animator->SetTrigger("OnEnter");
    EXPECT_TRUE(animator->GetTrigger("OnEnter"));
    EXPECT_TRUE(animator->ConsumeTrigger("OnEnter"));
    EXPECT_FALSE(animator->ConsumeTrigger("OnEnter"));
    // Thirty frames of 1/60 s make 0.5 s, one full cycle. The position then reads 1 and does not
    // wrap to 0.
    for (int i = 0; i < 30; ++i) {
        scene.RunFrame(1.0f / 60.0f);
    }
    EXPECT_NEAR(animator->normalizedTime(), 1.0f, 1e-4f);
    // A disabled animator stands still.
    animator->SetEnabled(false);
    scene.RunFrame(1.0f / 60.0f);
    EXPECT_NEAR(animator->normalizedTime(), 1.0f, 1e-4f);
}

} // namespace
} // namespace engine
