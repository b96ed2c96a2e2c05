/*
 * Each update turns the shake's age into a fading two-axis offset and writes it to the main
 * camera's drawOffset. When the time runs out, or the component is disabled midway, a zero offset
 * is written once so the picture does not stay displaced.
 */
#include "engine/render/CameraShake.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"

namespace engine {

glm::vec2 CameraShake::Offset(float age, float amplitude, float seconds) {
    if (age < 0.0f || age >= seconds || seconds <= 0.0f) {
        return glm::vec2(0.0f);
    }
    // Two unrelated wobbles, so the picture shakes in a small knot rather than along a line.
    float fade = 1.0f - age / seconds;
    return amplitude * fade * glm::vec2(std::sin(age * 53.0f), std::sin(age * 41.0f + 1.3f));
}

void CameraShake::OnUpdate() {
    if (age_ >= seconds) {
        // The flag limits the reset to one write, so a finished shake no longer touches drawOffset
        // while another one may be using it.
        if (shaking_) {
            Apply(glm::vec2(0.0f));
            shaking_ = false;
        }
        return;
    }
    shaking_ = true;
    Apply(Offset(age_, amplitude, seconds));
    age_ += time().deltaTime;
}

void CameraShake::OnDisable() {
    if (shaking_) {
        Apply(glm::vec2(0.0f));
        shaking_ = false;
    }
}

void CameraShake::Apply(const glm::vec2& offset) {
    if (Camera* camera = Camera::main(scene())) {
        const Transform& t = camera->transform();
        camera->drawOffset = t.right() * offset.x + t.up() * offset.y;
    }
}

} // namespace engine
