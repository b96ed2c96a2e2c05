/*
 * Applies an object's world scale to a collider's shape; fields that its kind does not use keep
 * their defaults.
 */
#include "engine/physics/ScaledShape.h"

#include <algorithm>

namespace engine {

ScaledShape ScaleShape(const Collider::Shape& shape, const glm::vec3& lossyScale) {
    glm::vec3 scale = glm::abs(lossyScale);
    ScaledShape scaled;
    scaled.kind = shape.kind;
    switch (shape.kind) {
    case Collider::Shape::Kind::Box:
        scaled.halfExtents = glm::max(glm::abs(shape.size) * scale * 0.5f, glm::vec3(kMinShapeExtent));
        break;
    case Collider::Shape::Kind::Sphere:
        scaled.radius =
            std::max(std::abs(shape.radius) * std::max({scale.x, scale.y, scale.z}), kMinShapeExtent);
        break;
    case Collider::Shape::Kind::Capsule: {
        scaled.radius = std::max(std::abs(shape.radius) * std::max(scale.x, scale.z), kMinShapeExtent);
        float halfHeight = std::abs(shape.height) * scale.y * 0.5f;
        // The height includes the caps: height 2 and radius 0.5 at scale 1 leave 1 - 0.5 = 0.5. A
        // capsule no taller than its diameter becomes a sphere.
        scaled.halfSegment = std::max(halfHeight - scaled.radius, 0.0f);
        break;
    }
    }
    return scaled;
}

} // namespace engine
