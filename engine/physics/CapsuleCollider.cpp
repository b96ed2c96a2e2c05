/*
 * Adds radius and height to the shared collider fields and reports them unscaled in a fresh Shape,
 * so a change shows at the next read.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/data/FieldTable.h"

namespace engine {

void CapsuleCollider::Describe(FieldTable& table) {
    Collider::Describe(table);
    table.Float("radius", &CapsuleCollider::radius).Optional();
    table.Float("height", &CapsuleCollider::height).Optional();
}

Collider::Shape CapsuleCollider::shape() const {
    Shape capsule;
    capsule.kind = Shape::Kind::Capsule;
    capsule.radius = radius;
    capsule.height = height;
    return capsule;
}

} // namespace engine
