#include <algorithm>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

// Simulated bodies: their compound shapes, mass, gravity, and switching between kinematic and
// dynamic.

namespace engine {
namespace {

float ShapeVolume(const ScaledShape& shape) {
    constexpr float kPi = 3.14159265f;
    switch (shape.kind) {
    case Collider::Shape::Kind::Box:
        return 8.0f * shape.halfExtents.x * shape.halfExtents.y * shape.halfExtents.z;
    case Collider::Shape::Kind::Sphere:
        return 4.0f / 3.0f * kPi * shape.radius * shape.radius * shape.radius;
    case Collider::Shape::Kind::Capsule:
        return kPi * shape.radius * shape.radius * (2.0f * shape.halfSegment + 4.0f / 3.0f * shape.radius);
    }
    return 0.0f;
}

} // namespace

std::unique_ptr<btCollisionShape> MakeShape(const ScaledShape& shape) {
    switch (shape.kind) {
    case Collider::Shape::Kind::Box: {
        auto box = std::make_unique<btBoxShape>(ToBt(shape.halfExtents));
        // Bullet keeps the margin inside the box: a box thinner than two margins gets a thinner
        // one (setMargin keeps the outer size).
        float thinnest = std::min({shape.halfExtents.x, shape.halfExtents.y, shape.halfExtents.z});
        if (thinnest * 0.5f < box->getMargin()) {
            box->setMargin(thinnest * 0.5f);
        }
        return box;
    }
    case Collider::Shape::Kind::Sphere:
        return std::make_unique<btSphereShape>(shape.radius);
    case Collider::Shape::Kind::Capsule:
        return std::make_unique<btCapsuleShape>(shape.radius, 2.0f * shape.halfSegment);
    }
    return nullptr;
}

void PhysicsWorld::Impl::ApplyGravity(BodyEntry& b) {
    b.useGravity = b.rigidbody->useGravity;
    int flags = b.sim->getFlags();
    if (b.useGravity) {
        b.sim->setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
        b.sim->setGravity(world.getGravity());
    } else {
        b.sim->setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
        b.sim->setGravity(btVector3(0.0f, 0.0f, 0.0f));
    }
}

void PhysicsWorld::Impl::SetDynamic(BodyEntry& b, bool dynamic) {
    if (b.dynamic == dynamic) {
        return;
    }
    // Switching is: out of the world, new flags and mass, back in; whatever the body moved like
    // before, it starts at rest.
    b.rigidbody->velocity_ = glm::vec3(0.0f);
    if (dynamic) {
        if (!b.sim) {
            b.compound = std::make_unique<btCompoundShape>(false);
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b.compound.get());
            b.sim = std::make_unique<btRigidBody>(info);
            b.sim->setUserPointer(static_cast<ProxyTag*>(&b));
        }
        b.dynamic = true;
        ++dynamicCount;
        b.sim->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
        b.sim->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
        b.sim->clearForces();
        RebuildBody(b);
    } else {
        WakeAround(*b.sim);
        world.removeRigidBody(b.sim.get());
        b.dynamic = false;
        --dynamicCount;
        while (b.compound->getNumChildShapes() > 0) {
            b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
        }
    }
    // Its colliders change from obstacles to followers or back.
    for (ColliderEntry* e : b.colliders) {
        Refilter(*e);
    }
}

void PhysicsWorld::Impl::RebuildBody(BodyEntry& b) {
    Rigidbody& rigidbody = *b.rigidbody;
    btRigidBody& sim = *b.sim;
    if (sim.isInWorld()) {
        world.removeRigidBody(&sim);
    }
    while (b.compound->getNumChildShapes() > 0) {
        b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
    }

    // The shapes' placements in the object's frame, from the transforms as they are now.
    Transform& t = rigidbody.transform();
    glm::vec3 origin = t.position();
    glm::quat rotation = t.rotation();
    glm::quat inverse = glm::inverse(rotation);
    glm::vec3 weighted(0.0f);
    float volume = 0.0f;
    for (ColliderEntry* e : b.colliders) {
        if (e->trigger) {
            continue;
        }
        Transform& ct = e->collider->transform();
        e->inBodyPosition = inverse * (ct.TransformPoint(e->collider->center) - origin);
        e->inBodyRotation = inverse * ct.rotation();
        float v = ShapeVolume(e->scaled);
        weighted += e->inBodyPosition * v;
        volume += v;
    }
    // The body turns about the middle of its shapes, as a solid of even density would.
    b.centerOfMass = volume > 0.0f ? weighted / volume : glm::vec3(0.0f);
    for (ColliderEntry* e : b.colliders) {
        if (!e->trigger) {
            b.compound->addChildShape(
                btTransform(ToBt(e->inBodyRotation), ToBt(e->inBodyPosition - b.centerOfMass)),
                e->shape.get());
        }
    }

    b.mass = std::max(rigidbody.mass, 1e-4f);
    b.freezeRotation = rigidbody.freezeRotation;
    b.layer = rigidbody.gameObject().layer();
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    if (!b.freezeRotation && b.compound->getNumChildShapes() > 0) {
        b.compound->calculateLocalInertia(b.mass, inertia);
    }
    sim.setCollisionShape(b.compound.get());
    sim.setMassProps(b.mass, inertia);
    sim.updateInertiaTensor();
    float turn = b.freezeRotation ? 0.0f : 1.0f;
    sim.setAngularFactor(btVector3(turn, turn, turn));
    if (b.freezeRotation) {
        sim.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    }

    btTransform placement(ToBt(rotation), ToBt(origin + rotation * b.centerOfMass));
    sim.setWorldTransform(placement);
    sim.setInterpolationWorldTransform(placement);
    b.placedPosition = origin;
    b.placedRotation = rotation;
    b.shapeDirty = false;

    // Gravity after the mass (Bullet stores it as a force) and before entering the world, which
    // overwrites it unless the body opts out.
    ApplyGravity(b);
    world.addRigidBody(&sim, static_cast<int>(LayerBit(b.layer)), -1);
    sim.activate(true);
}

void PhysicsWorld::Impl::SyncBody(BodyEntry& b) {
    Rigidbody& rigidbody = *b.rigidbody;
    if (rigidbody.isKinematic == b.dynamic) {
        SetDynamic(b, !rigidbody.isKinematic);
    }
    if (!b.dynamic) {
        return;
    }
    if (std::max(rigidbody.mass, 1e-4f) != b.mass || rigidbody.freezeRotation != b.freezeRotation) {
        MarkShapeDirty(b);
    }
    if (rigidbody.gameObject().layer() != b.layer) {
        // A new layer meets other layers: the body enters the broadphase again when rebuilt.
        MarkShapeDirty(b);
    }
    if (rigidbody.useGravity != b.useGravity) {
        ApplyGravity(b);
        b.sim->activate(true);
    }
    // A transform moved from outside places the body there; the velocity stays.
    Transform& t = rigidbody.transform();
    glm::vec3 position = t.position();
    glm::quat rotation = t.rotation();
    if (position != b.placedPosition || rotation != b.placedRotation) {
        btTransform placement(ToBt(rotation), ToBt(position + rotation * b.centerOfMass));
        b.sim->setWorldTransform(placement);
        b.sim->setInterpolationWorldTransform(placement);
        b.sim->activate(true);
        world.updateSingleAabb(b.sim.get());
        b.placedPosition = position;
        b.placedRotation = rotation;
    }
}

} // namespace engine
