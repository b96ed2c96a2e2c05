/*
 * Registers a sphere collider's data fields and hands out its radius unscaled, for ScaleShape to
 * apply the object's scale.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/data/FieldTable.h"

namespace engine {

void SphereCollider::Describe(FieldTable& table) {
    Collider::Describe(table);
    table.Float("radius", &SphereCollider::radius).Optional();
}

Collider::Shape SphereCollider::shape() const {
    Shape sphere;
    sphere.kind = Shape::Kind::Sphere;
    sphere.radius = radius;
    return sphere;
}

} // namespace engine
