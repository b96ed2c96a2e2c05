#pragma once

#include <algorithm>
#include <vector>

#include <glm/glm.hpp>

#include "effects/EffectSpace.h"
#include "engine/core/GameObject.h"

namespace game {

// The shared pace of every fly-to-counter effect: a progress value that starts at 0 and grows
// slowly at first and faster as it goes, so that coins leave gently and snap into the counter.

// a + (b - a) * t with t clamped to [0, 1].
inline float ClampedLerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

// The progress after one step of `seconds` at rate `k` (per second, at full pace).
inline float AdvanceProgress(float progress, float k, float seconds) {
    return progress + ClampedLerp(0.1f, 1.0f, progress) * k * seconds;
}

// One step of a steered particle: it moves towards `target` by rate x progress (clamped), then
// its progress advances; it has arrived once the progress reaches 0.9.
inline bool StepParticle(glm::vec3& position, const glm::vec3& target, float rate, float& progress,
                         float seconds) {
    position = glm::mix(position, target, std::clamp(rate * progress, 0.0f, 1.0f));
    progress = AdvanceProgress(progress, rate, seconds);
    return progress >= 0.9f;
}

// Spherical interpolation of two points taken as vectors from the origin: the direction turns
// at a constant angular rate and the length changes linearly; t is clamped to [0, 1].
glm::vec3 SlerpPoints(const glm::vec3& from, const glm::vec3& to, float t);

// One flight step of a list of copies towards `end` at rate k: each moves, advances, and goes
// (deactivated, removed from both lists) at progress 1. The copy that moves into a freed place
// waits for the next step, so copies that arrive together vanish over a few steps (8 as 4, 2,
// 1 and 1). Record has moveTime and trnObj.
template <class Record>
inline void FlyCopies(std::vector<Record>& records, std::vector<glm::vec3>& offsets, const glm::vec3& end,
                      float k, float seconds) {
    for (std::size_t i = 0; i < records.size(); ++i) {
        Record& record = records[i];
        engine::GameObject* copy = record.trnObj.Get();
        if (copy) {
            SetEffectWorldPosition(
                *copy, glm::mix(EffectWorldPosition(*copy), end, std::clamp(record.moveTime, 0.0f, 1.0f)));
        }
        record.moveTime = AdvanceProgress(record.moveTime, k, seconds);
        if (record.moveTime >= 1.0f) {
            if (copy) {
                copy->SetActive(false);
            }
            records.erase(records.begin() + static_cast<std::ptrdiff_t>(i));
            if (i < offsets.size()) {
                offsets.erase(offsets.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
}

} // namespace game
