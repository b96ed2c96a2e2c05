#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A sphere collider. The object's largest world scale factor scales the radius. Scene data sets
// its fields; the PhysicsWorld reads them at every step.
class SphereCollider : public Collider {
public:
    // Radius before the object's scale, world units. [Limit: > 0]
    float radius = 0.5f;

    // isTrigger, center and radius, all optional.
    static void Describe(FieldTable& table);

    Shape shape() const override;
};

} // namespace engine
