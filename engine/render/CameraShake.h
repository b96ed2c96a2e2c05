#pragma once

#include "engine/core/Component.h"
#include "engine/data/FieldTable.h"

namespace engine {

// A short shake of the picture when its object starts (an explosion's template carries one): the
// main camera's drawOffset wobbles along the camera's right and up axes and dies away over
// `seconds`. Only the drawing moves; the camera's rays and screen points stay where they were.
class CameraShake : public Component {
public:
    // Largest offset, world units. [Limit: >= 0]
    float amplitude = 0.25f;
    float seconds = 0.35f; // [Units: s] [Limit: > 0]

    static void Describe(FieldTable& table) {
        table.Float("amplitude", &CameraShake::amplitude).Optional();
        table.Float("seconds", &CameraShake::seconds).Optional();
    }

    // The offset `age` seconds into a shake, along the camera's (right, up). Zero from `seconds`.
    static glm::vec2 Offset(float age, float amplitude, float seconds);

protected:
    void OnUpdate() override;
    void OnDisable() override;

private:
    void Apply(const glm::vec2& offset);

    float age_ = 0.0f;
    bool shaking_ = false;
};

} // namespace engine
