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
};

} // namespace engine
