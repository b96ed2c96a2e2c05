#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldTable.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/RectTransform.h"

namespace game {

// The world-space cousin of ParticleTarget, placed directly in a scene: at start it moves its
// object half a unit in front of the main camera's view centre, and 0.21 s later steers every
// particle of its particle system at once towards the world point behind a UI element,
// following that element if it moves, with a light pulse per arrival. It logs "Over" and
// switches its object off when every particle has arrived. Nothing in the game creates it.
class CoinEffect3DPartical : public engine::Component {
public:
    struct particleObj {
        float speed = 1.0f;    ///< flight rate, per second [Limit: > 0]
        float moveTime = 0.0f; ///< progress [0 .. 0.9 on arrival]
        bool isStart = true;   ///< every record flies from the start
    };

    // The UI element to aim at.
    engine::Ref<engine::RectTransform> targetTransform;
    // Declared for the designers' data; not read.
    engine::Ref<engine::GameObject> targetTrn;
    float speed = 0.0f;
    float waitTime = 0.0f;
    // The destination in this object's local space, refreshed every step.
    glm::vec3 targetPosition{0.0f};
    engine::Ref<engine::ParticleSystem> particleSys;
    std::vector<engine::Particle> particles;
    std::vector<particleObj> particleObjs;

    static void Describe(engine::FieldTable& table);

protected:
    void OnStart() override;

private:
    engine::Routine Flight();
    // The world point half a unit behind the target element, in this object's local space.
    glm::vec3 Destination() const;
};

} // namespace game
