/*
 * Adds the box's size to the shared collider fields and reports it unscaled; callers apply the
 * object's scale.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/data/FieldTable.h"

namespace engine {

void BoxCollider::Describe(FieldTable& table) {
    Collider::Describe(table);
    table.Vec3("size", &BoxCollider::size).Optional();
}

Collider::Shape BoxCollider::shape() const {
    Shape box;
    box.kind = Shape::Kind::Box;
    box.size = size;
    return box;
}

} // namespace engine
