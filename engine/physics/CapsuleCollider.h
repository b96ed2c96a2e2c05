#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A capsule collider standing along the object's local Y axis: the shape of crowd members and
// of the lead character. The object's Y scale scales the height, the larger of its X and Z
// scales the radius. Scene data sets its fields; the PhysicsWorld reads them at every step.
class CapsuleCollider : public Collider {
public:
    // Radius of the cylinder and of both caps before the object's scale, world units.
    // [Limit: > 0]
    float radius = 0.5f;
    // Full height along local Y, both caps included, before the object's scale, world units.
    // A height below 2 * radius makes a sphere. [Limit: > 0]
    float height = 2.0f;

    // isTrigger, center, radius and height, all optional.
    static void Describe(FieldTable& table);

    Shape shape() const override;
};

} // namespace engine
