#pragma once

#include <glm/glm.hpp>

#include "engine/physics/Collider.h"

namespace engine {

// A collider's shape with the object's world scale applied: what the PhysicsWorld builds its
// collision shape from and what Collider::bounds measures. Negative scale factors count by
// their size; every dimension is kept above kMinShapeExtent so that no shape is degenerate.
struct ScaledShape {
    Collider::Shape::Kind kind = Collider::Shape::Kind::Box;
    // Box: half the size along the local axes, world units. [Limit: >= kMinShapeExtent]
    glm::vec3 halfExtents{0.5f};
    // Sphere and capsule: radius, world units. [Limit: >= kMinShapeExtent]
    float radius = 0.5f;
    // Capsule: half the distance between the centres of the caps, along local Y, world units.
    // [Limit: >= 0]
    float halfSegment = 0.5f;

    friend bool operator==(const ScaledShape&, const ScaledShape&) = default;
};

inline constexpr float kMinShapeExtent = 1e-4f;

// Sphere: the largest scale factor scales the radius. Capsule: the Y factor scales the height,
// the larger of X and Z the radius.
ScaledShape ScaleShape(const Collider::Shape& shape, const glm::vec3& lossyScale);

} // namespace engine
