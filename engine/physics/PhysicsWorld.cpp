#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <utility>

#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ScaledShape.h"

// How the engine's physics maps onto Bullet.
//
// Every live collider has one Bullet collision object of its own, the "query object": rays, trigger
// tests and contacts with simulated bodies all meet it. Query objects are kinematic collision
// objects that sleep: the world places them from their transforms and updates their bounding
// boxes itself, only when they moved, so that a scene of static ground and a thousand standing
// members costs Bullet nothing per step.
//
// Every dynamic Rigidbody has one simulated btRigidBody whose shape is a compound of its
// non-trigger colliders (shared with their query objects). Simulated bodies touch each other and
// the query objects of static colliders and kinematic bodies; the query objects of a dynamic
// body's own colliders follow it (placed from the transform after the write-back) and serve rays
// and triggers only. Kinematic bodies have no simulated body at all: their colliders' query
// objects are what dynamic bodies collide with.
//
// A pair filter keeps Bullet's pair cache down to the pairs that matter: simulated body against
// simulated body or obstacle, and collider against collider where one is a trigger and at least
// one has a body. The cache therefore doubles as the list of trigger candidates; each candidate is
// confirmed with an exact shape test (contactPairTest, negative distance) after the step.

namespace engine {
namespace {

btVector3 ToBt(const glm::vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
btQuaternion ToBt(const glm::quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
glm::vec3 ToGlm(const btVector3& v) {
    return glm::vec3(v.x(), v.y(), v.z());
}
glm::quat ToGlm(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}

std::uint32_t LayerBit(int layer) {
    return layer >= 0 && layer < 32 ? 1u << layer : 0u;
}

// A fingerprint of the chain of parents, so that reparenting (which raises no moment while the
// object stays active) is noticed and the collider's body found again.
std::uint64_t ParentChain(const Transform& transform) {
    std::uint64_t hash = 1469598103934665603ull;
    for (const Transform* t = &transform; t != nullptr; t = t->parent()) {
        hash ^= static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(t));
        hash *= 1099511628211ull;
    }
    return hash;
}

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

struct BodyEntry;

// What the user pointer of every Bullet object of the world points to.
struct ProxyTag {
    enum class Kind : std::uint8_t { Collider, Body };
    Kind kind;
};

// A live collider and its query object. Slots are reused; `serial` tells registrations apart.
struct ColliderEntry : ProxyTag {
    ColliderEntry() : ProxyTag{Kind::Collider} {}

    Collider* collider = nullptr;
    // Unique per registration; 0 while the slot is free.
    std::uint32_t serial = 0;
    std::int32_t slot = -1;
    std::size_t dense = 0;
    std::unique_ptr<btCollisionObject> object;
    std::unique_ptr<btCollisionShape> shape;
    // The fields and scale the shape was built from, and the result.
    Collider::Shape builtShape;
    glm::vec3 builtScale{1.0f};
    ScaledShape scaled;
    bool trigger = false;
    int layer = 0;
    // The body the collider belongs to (nullptr: static), and when to look for it again.
    BodyEntry* body = nullptr;
    std::uint64_t parentChain = 0;
    bool findBody = true;
    // Placement of the query object: the shape's middle and rotation in the world.
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Placement in the body's frame as built into its compound (dynamic bodies only).
    glm::vec3 inBodyPosition{0.0f};
    glm::quat inBodyRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// A live Rigidbody and, once it has been dynamic, its simulated body.
struct BodyEntry : ProxyTag {
    BodyEntry() : ProxyTag{Kind::Body} {}

    Rigidbody* rigidbody = nullptr;
    std::int32_t slot = -1;
    std::size_t dense = 0;
    // Simulated now (the btRigidBody is in the world).
    bool dynamic = false;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> sim;
    // The colliders that belong to it, triggers included.
    std::vector<ColliderEntry*> colliders;
    // Offset of the centre of mass from the object's origin, in the object's rotated frame.
    glm::vec3 centerOfMass{0.0f};
    // The object's world placement as last given to or taken from the simulated body; a
    // transform that differs was moved from outside.
    glm::vec3 placedPosition{0.0f};
    glm::quat placedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // The compound must be built again before the next step.
    bool shapeDirty = false;
    // Settings as applied to the simulated body.
    float mass = 1.0f;
    bool freezeRotation = false;
    bool useGravity = true;
    int layer = 0;
};

// Two colliders that overlap, by their serials (lower first) and slots.
struct PairRecord {
    std::uint64_t key = 0;
    std::int32_t slotA = -1;
    std::int32_t slotB = -1;
    friend bool operator<(const PairRecord& a, const PairRecord& b) { return a.key < b.key; }
};

PairRecord MakePair(const ColliderEntry& a, const ColliderEntry& b) {
    const ColliderEntry& first = a.serial < b.serial ? a : b;
    const ColliderEntry& second = a.serial < b.serial ? b : a;
    return {(static_cast<std::uint64_t>(first.serial) << 32) | second.serial, first.slot, second.slot};
}

std::uint32_t SerialA(const PairRecord& pair) {
    return static_cast<std::uint32_t>(pair.key >> 32);
}
std::uint32_t SerialB(const PairRecord& pair) {
    return static_cast<std::uint32_t>(pair.key & 0xffffffffu);
}

const ProxyTag* TagOf(const btCollisionObject* object) {
    return object ? static_cast<const ProxyTag*>(object->getUserPointer()) : nullptr;
}
const ProxyTag* TagOf(const btBroadphaseProxy* proxy) {
    return TagOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

// A non-trigger collider that simulated bodies bump into: static, or of a kinematic body.
bool IsObstacle(const ColliderEntry& e) {
    return !e.trigger && !(e.body && e.body->dynamic);
}

// Only pairs with a simulated body need Bullet's narrow phase; trigger pairs get an exact test
// of their own after the step.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const ProxyTag* a = TagOf(pair.m_pProxy0);
    const ProxyTag* b = TagOf(pair.m_pProxy1);
    if ((a && a->kind == ProxyTag::Kind::Body) || (b && b->kind == ProxyTag::Kind::Body)) {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    }
}

struct PenetrationTest : btCollisionWorld::ContactResultCallback {
    bool penetrating = false;
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (point.getDistance() < 0.0f) {
            penetrating = true;
        }
        return 0.0f;
    }
};

// Rays meet live, non-trigger colliders on the mask's layers, read at the moment of the cast.
bool RayMeets(const btBroadphaseProxy* proxy, std::uint32_t layerMask) {
    const ProxyTag* tag = TagOf(proxy);
    if (!tag || tag->kind != ProxyTag::Kind::Collider) {
        return false;
    }
    const Collider* collider = static_cast<const ColliderEntry*>(tag)->collider;
    return !collider->isTrigger && (layerMask & LayerBit(collider->gameObject().layer())) != 0 &&
           collider->isActiveAndEnabled();
}

struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
    ClosestRay(const btVector3& from, const btVector3& to, std::uint32_t mask)
        : ClosestRayResultCallback(from, to), layerMask(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return RayMeets(proxy, layerMask); }
    std::uint32_t layerMask;
};

struct AllRays : btCollisionWorld::RayResultCallback {
    struct Hit {
        const btCollisionObject* object;
        float fraction;
        btVector3 normal;
    };
    explicit AllRays(std::uint32_t mask) : layerMask(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return RayMeets(proxy, layerMask); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        m_collisionObject = result.m_collisionObject;
        btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                              : result.m_collisionObject->getWorldTransform().getBasis() *
                                                    result.m_hitNormalLocal;
        hits.push_back({result.m_collisionObject, result.m_hitFraction, normal});
        return m_closestHitFraction;
    }
    std::uint32_t layerMask;
    std::vector<Hit> hits;
};

struct WakeBodies : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        const ProxyTag* tag = TagOf(proxy);
        if (tag && tag->kind == ProxyTag::Kind::Body) {
            static_cast<const BodyEntry*>(tag)->sim->activate(true);
        }
        return true;
    }
};

} // namespace

// ---- the world's state ----

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner);
    ~Impl();

    // Registration.
    ColliderEntry& NewColliderEntry();
    BodyEntry& NewBodyEntry();
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddBody(Rigidbody& rigidbody);
    void RemoveBody(Rigidbody& rigidbody);

    // Phase 1: from the transforms into Bullet.
    void Sync();
    void SyncBody(BodyEntry& body);
    void SyncCollider(ColliderEntry& entry);
    void PlaceQueryObject(ColliderEntry& entry, const glm::vec3& position, const glm::quat& rotation);
    void FindBody(ColliderEntry& entry);
    void Detach(ColliderEntry& entry);
    void Refilter(ColliderEntry& entry);
    void RebuildShape(ColliderEntry& entry, const ScaledShape& scaled);
    void SetDynamic(BodyEntry& body, bool dynamic);
    void RebuildBody(BodyEntry& body);
    void ApplyGravity(BodyEntry& body);
    void MarkShapeDirty(BodyEntry& body);
    void WakeAround(const btCollisionObject& object);

    // Phases 2 to 4.
    void Step(float stepSeconds);
    void WriteBack();
    void FindTriggerPairs();
    void RaiseTriggerMoments();
    void RaiseSide(const PairRecord& pair, bool enter, Collider& self, Collider& other);
    ColliderEntry* LiveEntry(std::int32_t slot, std::uint32_t serial) const;
    bool PairLive(const PairRecord& pair) const;

    // Pair rules.
    bool LayersMeet(int a, int b) const {
        return (layerMasks[static_cast<std::size_t>(a & 31)] & LayerBit(b)) != 0;
    }
    bool TriggerPair(const ColliderEntry& a, const ColliderEntry& b) const {
        return (a.trigger || b.trigger) && (a.body || b.body) && a.body != b.body &&
               LayersMeet(a.layer, b.layer);
    }
    bool NeedsPair(const ProxyTag& a, const ProxyTag& b) const;

    struct PairFilter : btOverlapFilterCallback {
        explicit PairFilter(const Impl& impl) : impl(&impl) {}
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            const ProxyTag* a = TagOf(p0);
            const ProxyTag* b = TagOf(p1);
            return a && b && impl->NeedsPair(*a, *b);
        }
        const Impl* impl;
    };

    PhysicsWorld* owner;
    // The scene the colliders came from, so that a world destroyed first can leave it.
    Scene* scene = nullptr;

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    PairFilter filter{*this};

    std::vector<std::unique_ptr<ColliderEntry>> colliderSlots;
    std::vector<std::int32_t> freeColliderSlots;
    std::vector<ColliderEntry*> colliders;
    std::vector<std::unique_ptr<BodyEntry>> bodySlots;
    std::vector<std::int32_t> freeBodySlots;
    std::vector<BodyEntry*> bodies;
    std::uint32_t nextSerial = 1;
    std::size_t dynamicCount = 0;

    // Bit b of layerMasks[a]: layers a and b meet.
    std::array<std::uint32_t, 32> layerMasks;
    bool refilterAll = false;

    // Scratch, kept between steps so that a step allocates nothing once warm.
    std::vector<BodyEntry*> dirtyBodies;
    std::vector<btCollisionObject*> wokenObstacles;
    std::vector<PairRecord> overlapping;
    std::vector<PairRecord> found;
    std::vector<PairRecord> exits;
    std::vector<PairRecord> enters;
    std::vector<Ref<Component>> receivers;
    bool raising = false;
};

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
        world.removeCollisionObject(e->object.get());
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

// ---- registration ----

ColliderEntry& PhysicsWorld::Impl::NewColliderEntry() {
    std::int32_t slot;
    if (!freeColliderSlots.empty()) {
        slot = freeColliderSlots.back();
        freeColliderSlots.pop_back();
    } else {
        slot = static_cast<std::int32_t>(colliderSlots.size());
        colliderSlots.push_back(std::make_unique<ColliderEntry>());
    }
    ColliderEntry& e = *colliderSlots[static_cast<std::size_t>(slot)];
    e.slot = slot;
    e.serial = nextSerial++;
    if (nextSerial == 0) {
        nextSerial = 1;
    }
    e.dense = colliders.size();
    colliders.push_back(&e);
    return e;
}

BodyEntry& PhysicsWorld::Impl::NewBodyEntry() {
    std::int32_t slot;
    if (!freeBodySlots.empty()) {
        slot = freeBodySlots.back();
        freeBodySlots.pop_back();
    } else {
        slot = static_cast<std::int32_t>(bodySlots.size());
        bodySlots.push_back(std::make_unique<BodyEntry>());
    }
    BodyEntry& b = *bodySlots[static_cast<std::size_t>(slot)];
    b.slot = slot;
    b.dense = bodies.size();
    bodies.push_back(&b);
    return b;
}

void PhysicsWorld::Impl::AddCollider(Collider& collider) {
    assert(collider.world_ == nullptr && "a collider is in one world at a time");
    if (!scene) {
        scene = &collider.scene();
    }
    ColliderEntry& e = NewColliderEntry();
    e.collider = &collider;
    e.trigger = collider.isTrigger;
    e.layer = collider.gameObject().layer();
    e.body = nullptr;
    e.findBody = true;

    Transform& t = collider.transform();
    e.builtShape = collider.shape();
    e.builtScale = t.lossyScale();
    e.scaled = ScaleShape(e.builtShape, e.builtScale);
    e.shape = MakeShape(e.scaled);
    e.position = t.TransformPoint(collider.center);
    e.rotation = t.rotation();

    e.object = std::make_unique<btCollisionObject>();
    e.object->setCollisionShape(e.shape.get());
    e.object->setUserPointer(static_cast<ProxyTag*>(&e));
    e.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                (e.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    e.object->forceActivationState(ISLAND_SLEEPING);
    btTransform placement(ToBt(e.rotation), ToBt(e.position));
    e.object->setWorldTransform(placement);
    e.object->setInterpolationWorldTransform(placement);

    collider.world_ = owner;
    collider.slot_ = e.slot;
    // With the body known before the object enters the broadphase, its pairs are right at once.
    FindBody(e);
    world.addCollisionObject(e.object.get(), static_cast<int>(LayerBit(e.layer)), -1);
    if (dynamicCount > 0 && IsObstacle(e)) {
        WakeAround(*e.object);
    }
}

void PhysicsWorld::Impl::RemoveCollider(Collider& collider) {
    // This also runs from a collider's destructor, when transforms may be gone: nothing here
    // reads the scene.
    assert(collider.world_ == owner && collider.slot_ >= 0);
    ColliderEntry& e = *colliderSlots[static_cast<std::size_t>(collider.slot_)];
    if (e.body) {
        Detach(e);
    }
    if (dynamicCount > 0 && IsObstacle(e)) {
        // Bodies resting on it must notice that it is gone.
        WakeAround(*e.object);
    }
    world.removeCollisionObject(e.object.get());
    e.object.reset();
    e.shape.reset();
    e.collider = nullptr;
    e.serial = 0;

    colliders[e.dense] = colliders.back();
    colliders[e.dense]->dense = e.dense;
    colliders.pop_back();
    freeColliderSlots.push_back(e.slot);
    collider.world_ = nullptr;
    collider.slot_ = -1;
}

void PhysicsWorld::Impl::AddBody(Rigidbody& rigidbody) {
    assert(rigidbody.world_ == nullptr && "a body is in one world at a time");
    if (!scene) {
        scene = &rigidbody.scene();
    }
    BodyEntry& b = NewBodyEntry();
    b.rigidbody = &rigidbody;
    b.dynamic = false;
    b.colliders.clear();
    b.shapeDirty = false;
    b.layer = rigidbody.gameObject().layer();
    rigidbody.world_ = owner;
    rigidbody.slot_ = b.slot;

    // The live colliders below it may belong to it now (those with a nearer body keep theirs).
    for (Collider* collider : rigidbody.gameObject().GetComponentsInChildren<Collider>()) {
        if (collider->world_ == owner) {
            FindBody(*colliderSlots[static_cast<std::size_t>(collider->slot_)]);
        }
    }
    glm::vec3 velocity = rigidbody.velocity_;
    if (!rigidbody.isKinematic) {
        SetDynamic(b, true);
        b.sim->setLinearVelocity(ToBt(velocity));
    }
}

void PhysicsWorld::Impl::RemoveBody(Rigidbody& rigidbody) {
    // Also runs from a destructor: see RemoveCollider.
    assert(rigidbody.world_ == owner && rigidbody.slot_ >= 0);
    BodyEntry& b = *bodySlots[static_cast<std::size_t>(rigidbody.slot_)];
    if (b.dynamic) {
        WakeAround(*b.sim);
        world.removeRigidBody(b.sim.get());
        b.dynamic = false;
        --dynamicCount;
    }
    // Its colliders are static until the next step finds them a body again.
    std::vector<ColliderEntry*> orphans = std::move(b.colliders);
    b.colliders.clear();
    for (ColliderEntry* e : orphans) {
        e->body = nullptr;
        e->findBody = true;
        Refilter(*e);
    }
    if (b.compound) {
        while (b.compound->getNumChildShapes() > 0) {
            b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
        }
    }
    b.rigidbody = nullptr;
    b.shapeDirty = false;

    bodies[b.dense] = bodies.back();
    bodies[b.dense]->dense = b.dense;
    bodies.pop_back();
    freeBodySlots.push_back(b.slot);
    rigidbody.world_ = nullptr;
    rigidbody.slot_ = -1;
    rigidbody.velocity_ = glm::vec3(0.0f);
}

// ---- phase 1: transforms into Bullet ----

void PhysicsWorld::Impl::FindBody(ColliderEntry& e) {
    e.findBody = false;
    e.parentChain = ParentChain(e.collider->transform());
    BodyEntry* nearest = nullptr;
    for (const Transform* t = &e.collider->transform(); t != nullptr && !nearest; t = t->parent()) {
        for (const auto& component : t->gameObject().components()) {
            auto* rigidbody = dynamic_cast<Rigidbody*>(component.get());
            if (rigidbody && rigidbody->world_ == owner) {
                nearest = bodySlots[static_cast<std::size_t>(rigidbody->slot_)].get();
                break;
            }
        }
    }
    if (nearest == e.body) {
        return;
    }
    if (e.body) {
        Detach(e);
    }
    e.body = nearest;
    if (nearest) {
        nearest->colliders.push_back(&e);
        if (nearest->dynamic && !e.trigger) {
            MarkShapeDirty(*nearest);
        }
    }
    Refilter(e);
}

void PhysicsWorld::Impl::Detach(ColliderEntry& e) {
    BodyEntry& b = *e.body;
    b.colliders.erase(std::find(b.colliders.begin(), b.colliders.end(), &e));
    if (b.compound && !e.trigger) {
        b.compound->removeChildShape(e.shape.get());
        if (b.dynamic) {
            MarkShapeDirty(b);
        }
    }
    e.body = nullptr;
}

void PhysicsWorld::Impl::Refilter(ColliderEntry& e) {
    // Pairs are filtered when Bullet finds them: entering the broadphase again applies the
    // collider's new kind, layer or body to all of its pairs.
    if (!e.object || !e.object->getBroadphaseHandle()) {
        return;
    }
    if (dynamicCount > 0) {
        WakeAround(*e.object);
    }
    world.removeCollisionObject(e.object.get());
    world.addCollisionObject(e.object.get(), static_cast<int>(LayerBit(e.layer)), -1);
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
    e.object->setCollisionShape(e.shape.get());
    // Pair algorithms made for the old shape must not meet the new one.
    broadphase.getOverlappingPairCache()->cleanProxyFromPairs(e.object->getBroadphaseHandle(), &dispatcher);
}

void PhysicsWorld::Impl::MarkShapeDirty(BodyEntry& b) {
    if (!b.shapeDirty) {
        b.shapeDirty = true;
        dirtyBodies.push_back(&b);
    }
}

void PhysicsWorld::Impl::WakeAround(const btCollisionObject& object) {
    const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (!proxy) {
        return;
    }
    WakeBodies wake;
    broadphase.aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, wake);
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

void PhysicsWorld::Impl::Sync() {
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
    for (ColliderEntry* e : colliders) {
        SyncCollider(*e);
    }
    for (BodyEntry* b : dirtyBodies) {
        if (b->shapeDirty && b->dynamic) {
            RebuildBody(*b);
        }
        b->shapeDirty = false;
    }
    dirtyBodies.clear();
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
        if (dynamicCount > 0 && IsObstacle(e)) {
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
    btTransform placement(ToBt(rotation), ToBt(position));
    e.object->setWorldTransform(placement);
    e.object->setInterpolationWorldTransform(placement);
    world.updateSingleAabb(e.object.get());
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

void PhysicsWorld::Impl::FindTriggerPairs() {
    // Candidates: the trigger pairs of Bullet's pair cache, whose boxes are loose (padded and
    // removed lazily). Each is confirmed by the shapes themselves.
    found.clear();
    btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        const btBroadphasePair& pair = pairs[i];
        const ProxyTag* ta = TagOf(pair.m_pProxy0);
        const ProxyTag* tb = TagOf(pair.m_pProxy1);
        if (!ta || !tb || ta->kind != ProxyTag::Kind::Collider || tb->kind != ProxyTag::Kind::Collider) {
            continue;
        }
        const auto& a = static_cast<const ColliderEntry&>(*ta);
        const auto& b = static_cast<const ColliderEntry&>(*tb);
        if (!TriggerPair(a, b) ||
            !TestAabbAgainstAabb2(pair.m_pProxy0->m_aabbMin, pair.m_pProxy0->m_aabbMax,
                                  pair.m_pProxy1->m_aabbMin, pair.m_pProxy1->m_aabbMax)) {
            continue;
        }
        PenetrationTest test;
        world.contactPairTest(a.object.get(), b.object.get(), test);
        if (test.penetrating) {
            found.push_back(MakePair(a, b));
        }
    }
    std::sort(found.begin(), found.end());

    // Compare with the last step. A pair whose collider left the world (its serial is gone) is
    // forgotten without an exit.
    exits.clear();
    enters.clear();
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < overlapping.size() || j < found.size()) {
        if (j == found.size() || (i < overlapping.size() && overlapping[i].key < found[j].key)) {
            if (PairLive(overlapping[i])) {
                exits.push_back(overlapping[i]);
            }
            ++i;
        } else if (i == overlapping.size() || found[j].key < overlapping[i].key) {
            enters.push_back(found[j]);
            ++j;
        } else {
            ++i;
            ++j;
        }
    }
    overlapping.swap(found);
}

ColliderEntry* PhysicsWorld::Impl::LiveEntry(std::int32_t slot, std::uint32_t serial) const {
    if (slot < 0 || static_cast<std::size_t>(slot) >= colliderSlots.size()) {
        return nullptr;
    }
    ColliderEntry* e = colliderSlots[static_cast<std::size_t>(slot)].get();
    return e->serial == serial ? e : nullptr;
}

bool PhysicsWorld::Impl::PairLive(const PairRecord& pair) const {
    ColliderEntry* a = LiveEntry(pair.slotA, SerialA(pair));
    ColliderEntry* b = LiveEntry(pair.slotB, SerialB(pair));
    return a && b && a->collider->isActiveAndEnabled() && b->collider->isActiveAndEnabled();
}

void PhysicsWorld::Impl::RaiseTriggerMoments() {
    // Callbacks change the world freely: the lists walked here are the step's own copies, and
    // each moment checks again that its pair is still live.
    raising = true;
    for (int phase = 0; phase < 2; ++phase) {
        bool enter = phase == 1;
        const std::vector<PairRecord>& list = enter ? enters : exits;
        for (const PairRecord& pair : list) {
            ColliderEntry* a = LiveEntry(pair.slotA, SerialA(pair));
            ColliderEntry* b = LiveEntry(pair.slotB, SerialB(pair));
            if (!a || !b) {
                continue;
            }
            Collider& first = *a->collider;
            Collider& second = *b->collider;
            RaiseSide(pair, enter, first, second);
            RaiseSide(pair, enter, second, first);
        }
    }
    raising = false;
}

void PhysicsWorld::Impl::RaiseSide(const PairRecord& pair, bool enter, Collider& self, Collider& other) {
    if (!PairLive(pair)) {
        return;
    }
    receivers.clear();
    for (const auto& component : self.gameObject().components()) {
        receivers.emplace_back(component.get());
    }
    if (Rigidbody* body = self.attachedRigidbody(); body && &body->gameObject() != &self.gameObject()) {
        for (const auto& component : body->gameObject().components()) {
            receivers.emplace_back(component.get());
        }
    }
    for (const Ref<Component>& ref : receivers) {
        if (!PairLive(pair)) {
            return;
        }
        if (Component* receiver = ref.Get(); receiver && receiver->isActiveAndEnabled()) {
            PhysicsWorld::RaiseTriggerMoment(*receiver, other, enter);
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

namespace {
// How far a ray is cast: to maxDistance (a hair beyond, so that a surface exactly at the end
// counts), and never past the world's bounds, which keeps "infinite" rays precise.
float CastLength(const btDbvtBroadphase& broadphase, const glm::vec3& origin, float maxDistance) {
    btVector3 low;
    btVector3 high;
    broadphase.getBroadphaseAabb(low, high);
    glm::vec3 farthest = glm::max(glm::abs(ToGlm(low) - origin), glm::abs(ToGlm(high) - origin));
    float limit = glm::length(farthest) + 1.0f;
    float length = std::min(maxDistance, limit);
    return length + 1e-5f * (1.0f + length);
}
} // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                std::uint32_t layerMask) const {
    float directionLength = glm::length(direction);
    if (!(directionLength > 0.0f) || !(maxDistance >= 0.0f)) {
        return std::nullopt;
    }
    direction /= directionLength;
    float length = CastLength(impl_->broadphase, origin, maxDistance);
    btVector3 from = ToBt(origin);
    btVector3 to = ToBt(origin + direction * length);
    ClosestRay ray(from, to, layerMask);
    impl_->world.rayTest(from, to, ray);
    if (!ray.hasHit()) {
        return std::nullopt;
    }
    RaycastHit hit;
    hit.distance = ray.m_closestHitFraction * length;
    hit.point = origin + direction * hit.distance;
    hit.normal = glm::normalize(ToGlm(ray.m_hitNormalWorld));
    hit.collider = static_cast<const ColliderEntry*>(TagOf(ray.m_collisionObject))->collider;
    return hit;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                 std::uint32_t layerMask) const {
    std::vector<RaycastHit> hits;
    float directionLength = glm::length(direction);
    if (!(directionLength > 0.0f) || !(maxDistance >= 0.0f)) {
        return hits;
    }
    direction /= directionLength;
    float length = CastLength(impl_->broadphase, origin, maxDistance);
    btVector3 from = ToBt(origin);
    btVector3 to = ToBt(origin + direction * length);
    AllRays ray(layerMask);
    impl_->world.rayTest(from, to, ray);
    hits.reserve(ray.hits.size());
    for (const AllRays::Hit& found : ray.hits) {
        RaycastHit hit;
        hit.distance = found.fraction * length;
        hit.point = origin + direction * hit.distance;
        hit.normal = glm::normalize(ToGlm(found.normal));
        hit.collider = static_cast<const ColliderEntry*>(TagOf(found.object))->collider;
        hits.push_back(hit);
    }
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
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

void PhysicsWorld::RaiseTriggerMoment(Component& receiver, Collider& other, bool enter) {
    if (enter) {
        receiver.OnTriggerEnter(other);
    } else {
        receiver.OnTriggerExit(other);
    }
}

} // namespace engine
