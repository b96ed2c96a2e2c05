/*
 * Ties a collider to the scene's physics world while it is enabled, and works out its body and its
 * world box. A set world_ means there is a registration to undo. The body and the box are computed
 * from the transforms at every call, with nothing cached.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/data/FieldTable.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ScaledShape.h"

namespace engine {

Collider::~Collider() {
    // Normally OnDisable has taken the collider out already; this covers a world that outlives
    // a collider destroyed without its moments.
    if (world_) {
        world_->RemoveCollider(*this);
    }
}

void Collider::Describe(FieldTable& table) {
    table.Bool("isTrigger", &Collider::isTrigger).Optional();
    table.Vec3("center", &Collider::center).Optional();
}

void Collider::OnEnable() {
    if (PhysicsWorld* world = scene().GetSystem<PhysicsWorld>()) {
        world->AddCollider(*this);
    }
}

void Collider::OnDisable() {
    if (world_) {
        world_->RemoveCollider(*this);
    }
}

Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t != nullptr; t = t->parent()) {
        for (const auto& component : t->gameObject().components()) {
            // A disabled body is passed over and the walk goes on upward, so an ancestor's body
            // can take its place.
            if (auto* body = dynamic_cast<Rigidbody*>(component.get()); body && body->isActiveAndEnabled()) {
                return body;
            }
        }
    }
    return nullptr;
}

Bounds Collider::bounds() const {
    const Transform& t = transform();
    ScaledShape scaled = ScaleShape(shape(), t.lossyScale());
    glm::mat3 rotation = glm::mat3_cast(t.rotation());
    Bounds box;
    box.center = t.TransformPoint(center);
    switch (scaled.kind) {
    case Shape::Kind::Box: {
        // Absolute axes add up each side's reach: half extents (2, 1, 1) turned 90 degrees about Y
        // give (1, 1, 2).
        glm::mat3 spread(glm::abs(rotation[0]), glm::abs(rotation[1]), glm::abs(rotation[2]));
        box.extents = spread * scaled.halfExtents;
        break;
    }
    case Shape::Kind::Sphere:
        box.extents = glm::vec3(scaled.radius);
        break;
    case Shape::Kind::Capsule:
        // The segment reaches along local Y only, the caps equally every way.
        box.extents = glm::abs(rotation[1]) * scaled.halfSegment + glm::vec3(scaled.radius);
        break;
    }
    return box;
}

} // namespace engine
