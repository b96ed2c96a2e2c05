#pragma once

#include <glm/glm.hpp>

#include "engine/physics/Collider.h"

namespace engine {

// A box collider: ground tiles, walls, gates, the finish volume. Scene data sets its fields; the
// PhysicsWorld reads them at every step.
class BoxCollider : public Collider {
public:
    // Full size along the local axes before the object's scale, world units. [Limit: > 0]
    glm::vec3 size{1.0f};

    // isTrigger, center and size, all optional.
    static void Describe(FieldTable& table);

    Shape shape() const override;
};

} // namespace engine
