#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldTable.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/RectTransform.h"

namespace game {

// Steers the coins that the particle system on the same object has just burst out into a coin
// label, one after another, with a light pulse for each coin that arrives. It sits on the coin
// flight template of the effect dispatcher, which clones it under the screens, sets
// targetTransform and activates it; from OnStart a launch routine releases one particle per
// physics step (the last slot first) and a flight routine moves the released ones every frame
// after waitTime. When every particle has arrived the object switches itself off; the
// dispatcher destroys it a second after making it in any case.
class ParticleTarget : public engine::Component {
public:
    // The flight of one buffer slot. Record i drives slot i; when a record is removed, the
    // ones behind it move down and drive the slot one lower from then on.
    struct particleObj {
        float speed = 8.0f;    ///< flight rate, per second [Limit: > 0]
        float moveTime = 0.0f; ///< progress [0 .. 0.9 on arrival]
        bool isStart = false;  ///< released by the launch routine
    };

    // The coin label the coins fly to; set before the object is activated.
    engine::Ref<engine::RectTransform> targetTransform;
    // Kept for the designers' data; the rates come from the records.
    float speed = 0.0f;
    // The destination in this object's local space: the label's pivot plus half its width,
    // taken at start and again on every flight step, so that a label that moves is followed.
    glm::vec3 targetPosition{0.0f};
    engine::Ref<engine::ParticleSystem> particleSys;
    // Sized once to the system's maximum particle count.
    std::vector<engine::Particle> particles;
    // Seconds between the start and the first movement. [Limit: >= 0]
    float waitTime = 0.2f;
    std::vector<particleObj> particleObjs;

    static void Describe(engine::FieldTable& table);

protected:
    void OnStart() override;

private:
    void AimAtTarget();
    engine::Routine Flight();
    engine::Routine Launch();
};

} // namespace game
