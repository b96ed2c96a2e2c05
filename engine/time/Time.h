#pragma once

#include <cstdint>

namespace engine {

// Game time, as the frame loop keeps it. Headless runs step it by the fixed frame time of
// --fps, never by the wall clock, so a run depends only on its inputs.
struct Time {
    // Game seconds at the start of the current frame (0 before the first frame).
    double time = 0.0;
    // Seconds that the current frame covers. [Limit: > 0 once frames run]
    float deltaTime = 0.0f;
    // Seconds of one physics step; steps run while the frame's accumulated time holds one.
    float fixedDeltaTime = 0.02f;
    // Game seconds at the start of the current physics step.
    double fixedTime = 0.0;
    // Frames begun so far; the first frame is frame 1.
    std::uint64_t frameCount = 0;
    // Physics steps run so far.
    std::uint64_t physicsStepCount = 0;
    // True while the physics steps of a frame run (OnPhysicsStep, trigger callbacks).
    bool inPhysicsStep = false;
    // True in a frame in which game time stands still (the player paused the game): deltaTime
    // is 0, no physics step runs and `time` does not move; the frame's own length is
    // unscaledDeltaTime, which the interface runs on.
    bool paused = false;
    // Seconds of the current frame whether or not game time moves, and their sum over the
    // frames before it. [Limit: >= 0] [Units: s]
    float unscaledDeltaTime = 0.0f;
    double unscaledTime = 0.0;
};

} // namespace engine
