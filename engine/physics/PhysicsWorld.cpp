#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

// The world and its step: placements into Bullet, the simulation, the write-back. Registration,
// bodies, ray queries and trigger moments have files of their own (PhysicsWorld*.cpp).

namespace engine {
namespace {

// Only pairs with a simulated body need Bullet's narrow phase; trigger pairs get an exact test
// of their own after the step.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const ProxyTag* a = TagOf(pair.m_pProxy0);
    const ProxyTag* b = TagOf(pair.m_pProxy1);
    if ((a && a->kind == ProxyTag::Kind::Body) || (b && b->kind == ProxyTag::Kind::Body)) {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    }
}

} // namespace

PhysicsWorld::Impl::Impl(PhysicsWorld& self) : owner(&self) {
    layerMasks.fill(~0u);
    dispatcher.setNearCallback(NearCallback);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    // Query objects sleep and are updated by hand when they move; Bullet updates only the awake.
    world.setForceUpdateAllAabbs(false);
    // Broadphase leaves stretch ahead of a moving proxy, so that a crowd running every frame
    // rebuilds its part of the tree every other step instead of every step. Looser leaves only
    // add trigger candidates, which the exact test sorts out.
    broadphase.setVelocityPrediction(1.0f);
    world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
}

PhysicsWorld::Impl::~Impl() {
    // The components stay; they only forget the world. Bullet's objects leave it before it goes.
    for (ColliderEntry* e : colliders) {
        e->collider->world_ = nullptr;
        e->collider->slot_ = -1;
        if (!e->heldOut) {
            world.removeCollisionObject(e->object.get());
        }
    }
    for (BodyEntry* b : bodies) {
        b->rigidbody->world_ = nullptr;
        b->rigidbody->slot_ = -1;
        if (b->dynamic) {
            world.removeRigidBody(b->sim.get());
        }
    }
}

bool PhysicsWorld::Impl::NeedsPair(const ProxyTag& a, const ProxyTag& b) const {
    using Kind = ProxyTag::Kind;
    if (a.kind == Kind::Body && b.kind == Kind::Body) {
        return LayersMeet(static_cast<const BodyEntry&>(a).layer, static_cast<const BodyEntry&>(b).layer);
    }
    if (a.kind == Kind::Body || b.kind == Kind::Body) {
        const auto& body = static_cast<const BodyEntry&>(a.kind == Kind::Body ? a : b);
        const auto& e = static_cast<const ColliderEntry&>(a.kind == Kind::Body ? b : a);
        return IsObstacle(e) && LayersMeet(body.layer, e.layer);
    }
    return TriggerPair(static_cast<const ColliderEntry&>(a), static_cast<const ColliderEntry&>(b));
}

void PhysicsWorld::Impl::Sync() {
    ++syncCount;
    if (refilterAll) {
        refilterAll = false;
        for (ColliderEntry* e : colliders) {
            Refilter(*e);
        }
        for (BodyEntry* b : bodies) {
            if (b->dynamic) {
                MarkShapeDirty(*b);
            }
        }
    }
    for (BodyEntry* b : bodies) {
        SyncBody(*b);
    }
    triggers.clear();
    for (ColliderEntry* e : colliders) {
        SyncCollider(*e);
        if (e->trigger) {
            triggers.push_back(e);
        }
    }
    for (BodyEntry* b : dirtyBodies) {
        if (b->shapeDirty && b->dynamic) {
            RebuildBody(*b);
        }
        b->shapeDirty = false;
    }
    dirtyBodies.clear();
    // With every body's mode and layer known: movers out of the broadphase or back, then the
    // grid of those out.
    UpdateHeldLayers();
    BuildMoverGrid();
}

void PhysicsWorld::Impl::SyncCollider(ColliderEntry& e) {
    Collider& collider = *e.collider;
    Transform& t = collider.transform();
    if (e.findBody || ParentChain(t) != e.parentChain) {
        FindBody(e);
    }
    if (collider.isTrigger != e.trigger) {
        if (e.body && e.body->compound) {
            // Out of the compound as a trigger, into it as a solid: the rebuild takes what is right.
            e.body->compound->removeChildShape(e.shape.get());
            if (e.body->dynamic) {
                MarkShapeDirty(*e.body);
            }
        }
        e.trigger = collider.isTrigger;
        e.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                    (e.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        Refilter(e);
    }
    if (int layer = collider.gameObject().layer(); layer != e.layer) {
        e.layer = layer;
        Refilter(e);
    }

    glm::vec3 scale = t.lossyScale();
    Collider::Shape shape = collider.shape();
    bool reshaped = false;
    if (shape != e.builtShape || scale != e.builtScale) {
        e.builtShape = shape;
        e.builtScale = scale;
        if (ScaledShape scaled = ScaleShape(shape, scale); scaled != e.scaled) {
            RebuildShape(e, scaled);
            reshaped = true;
        }
    }
    glm::vec3 position = t.TransformPoint(collider.center);
    glm::quat rotation = t.rotation();
    if (reshaped || position != e.position || rotation != e.rotation) {
        PlaceQueryObject(e, position, rotation);
        if (dynamicCount > 0 && IsObstacle(e) && !e.heldOut) {
            // Awake for this step, so that a moving obstacle wakes the bodies it pushes.
            e.object->forceActivationState(ACTIVE_TAG);
            wokenObstacles.push_back(e.object.get());
        }
    }

    // A solid collider that moved within its dynamic body changes the body's shape.
    if (e.body && e.body->dynamic && !e.trigger && !e.body->shapeDirty) {
        const BodyEntry& b = *e.body;
        glm::vec3 inBody = glm::inverse(b.placedRotation) * (position - b.placedPosition);
        float tolerance = 1e-4f * (1.0f + glm::length(b.placedPosition));
        float turned = std::abs(glm::dot(glm::inverse(b.placedRotation) * rotation, e.inBodyRotation));
        if (glm::length(inBody - e.inBodyPosition) > tolerance || turned < 1.0f - 1e-6f) {
            MarkShapeDirty(*e.body);
        }
    }
}

void PhysicsWorld::Impl::PlaceQueryObject(ColliderEntry& e, const glm::vec3& position,
                                          const glm::quat& rotation) {
    e.position = position;
    e.rotation = rotation;
    e.placedAt = syncCount;
    ++e.version;
    btTransform placement(ToBt(rotation), ToBt(position));
    e.object->setWorldTransform(placement);
    e.object->setInterpolationWorldTransform(placement);
    if (e.heldOut) {
        // What updateSingleAabb gives the broadphase: the shape's box with the contact margin.
        const btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold,
                               gContactBreakingThreshold);
        e.shape->getAabb(placement, e.boxMin, e.boxMax);
        e.boxMin -= margin;
        e.boxMax += margin;
    } else {
        world.updateSingleAabb(e.object.get());
    }
}

void PhysicsWorld::Impl::RebuildShape(ColliderEntry& e, const ScaledShape& scaled) {
    if (e.body && e.body->compound && !e.trigger) {
        e.body->compound->removeChildShape(e.shape.get());
        if (e.body->dynamic) {
            MarkShapeDirty(*e.body);
        }
    }
    e.scaled = scaled;
    std::unique_ptr<btCollisionShape> old = std::move(e.shape);
    e.shape = MakeShape(scaled);
    ++e.version;
    e.object->setCollisionShape(e.shape.get());
    // Pair algorithms made for the old shape must not meet the new one.
    if (btBroadphaseProxy* proxy = e.object->getBroadphaseHandle()) {
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
    }
}

// ---- phases 2 to 4: step, write back, trigger moments ----

void PhysicsWorld::Impl::Step(float stepSeconds) {
    assert(!raising && "a trigger callback cannot step the world");
    Sync();

    // What AddForce gathered since the last step acts in this one, on dynamic bodies only.
    for (BodyEntry* b : bodies) {
        Rigidbody& rigidbody = *b->rigidbody;
        glm::vec3 force = std::exchange(rigidbody.pendingForce_, glm::vec3(0.0f));
        glm::vec3 impulse = std::exchange(rigidbody.pendingImpulse_, glm::vec3(0.0f));
        if (!b->dynamic || (force == glm::vec3(0.0f) && impulse == glm::vec3(0.0f))) {
            continue;
        }
        b->sim->applyCentralForce(ToBt(force));
        b->sim->applyCentralImpulse(ToBt(impulse));
        b->sim->activate(true);
    }
    for (BodyEntry* b : bodies) {
        float drag = b->rigidbody->drag;
        if (b->dynamic && drag > 0.0f && b->sim->isActive()) {
            b->sim->setLinearVelocity(b->sim->getLinearVelocity() / (1.0f + drag * stepSeconds));
        }
    }
    // No sub-steps: the scene's fixed step is the simulation's step.
    world.stepSimulation(stepSeconds, 0, stepSeconds);
    for (btCollisionObject* object : wokenObstacles) {
        object->forceActivationState(ISLAND_SLEEPING);
    }
    wokenObstacles.clear();

    WriteBack();
    FindTriggerPairs();
    RaiseTriggerMoments();
}

void PhysicsWorld::Impl::WriteBack() {
    for (BodyEntry* b : bodies) {
        if (!b->dynamic || !b->sim->isActive()) {
            continue;
        }
        const btTransform& placement = b->sim->getWorldTransform();
        glm::quat rotation = glm::normalize(ToGlm(placement.getRotation()));
        glm::vec3 position = ToGlm(placement.getOrigin()) - rotation * b->centerOfMass;
        Transform& t = b->rigidbody->transform();
        t.SetPositionAndRotation(position, rotation);
        // Read back what the transform holds, so that only a move from outside differs next step.
        b->placedPosition = t.position();
        b->placedRotation = t.rotation();
        for (ColliderEntry* e : b->colliders) {
            Transform& ct = e->collider->transform();
            PlaceQueryObject(*e, ct.TransformPoint(e->collider->center), ct.rotation());
        }
    }
}

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() {
    // Live colliders mean their scene is alive (a scene takes every collider out as it goes):
    // leave it, so that it never steps a world that is gone.
    if (impl_->scene && (!impl_->colliders.empty() || !impl_->bodies.empty())) {
        impl_->scene->RemoveSystem(*this);
    }
}

glm::vec3 PhysicsWorld::gravity() const {
    return ToGlm(impl_->world.getGravity());
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    impl_->world.setGravity(ToBt(gravity));
    for (BodyEntry* b : impl_->bodies) {
        if (b->dynamic) {
            b->sim->activate(true);
        }
    }
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    assert(a >= 0 && a < 32 && b >= 0 && b < 32);
    auto& masks = impl_->layerMasks;
    if (ignore) {
        masks[static_cast<std::size_t>(a)] &= ~LayerBit(b);
        masks[static_cast<std::size_t>(b)] &= ~LayerBit(a);
    } else {
        masks[static_cast<std::size_t>(a)] |= LayerBit(b);
        masks[static_cast<std::size_t>(b)] |= LayerBit(a);
    }
    impl_->refilterAll = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    return !impl_->LayersMeet(a, b);
}

void PhysicsWorld::SyncTransforms() {
    impl_->Sync();
    for (btCollisionObject* object : impl_->wokenObstacles) {
        object->forceActivationState(ISLAND_SLEEPING);
    }
    impl_->wokenObstacles.clear();
}

std::size_t PhysicsWorld::colliderCount() const {
    return impl_->colliders.size();
}

std::size_t PhysicsWorld::bodyCount() const {
    return impl_->bodies.size();
}

void PhysicsWorld::OnPhysicsWorldStep(float stepSeconds) {
    impl_->Step(stepSeconds);
}

void PhysicsWorld::OnSceneUnload() {
    // The old scene's colliders have left; drop what the step lists still say about them.
    std::erase_if(impl_->overlapping, [this](const PairRecord& pair) { return !impl_->PairLive(pair); });
    impl_->found.clear();
    impl_->exits.clear();
    impl_->enters.clear();
    impl_->receivers.clear();
}

void PhysicsWorld::AddCollider(Collider& collider) {
    impl_->AddCollider(collider);
}
void PhysicsWorld::RemoveCollider(Collider& collider) {
    impl_->RemoveCollider(collider);
}
void PhysicsWorld::AddBody(Rigidbody& body) {
    impl_->AddBody(body);
}
void PhysicsWorld::RemoveBody(Rigidbody& body) {
    impl_->RemoveBody(body);
}

void PhysicsWorld::BodyModeChanged(Rigidbody& body) {
    BodyEntry& b = *impl_->bodySlots[static_cast<std::size_t>(body.slot_)];
    impl_->SetDynamic(b, !body.isKinematic);
}

glm::vec3 PhysicsWorld::BodyVelocity(const Rigidbody& body) const {
    const BodyEntry& b = *impl_->bodySlots[static_cast<std::size_t>(body.slot_)];
    return b.dynamic ? ToGlm(b.sim->getLinearVelocity()) : body.velocity_;
}

void PhysicsWorld::SetBodyVelocity(Rigidbody& body, const glm::vec3& velocity) {
    BodyEntry& b = *impl_->bodySlots[static_cast<std::size_t>(body.slot_)];
    if (b.dynamic) {
        b.sim->setLinearVelocity(ToBt(velocity));
        b.sim->activate(true);
    } else {
        body.velocity_ = velocity;
    }
}

} // namespace engine
