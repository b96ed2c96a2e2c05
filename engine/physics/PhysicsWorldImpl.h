#pragma once

// The state of a PhysicsWorld, shared by the files that implement it (the world and its step,
// registration, bodies, queries, trigger moments). Nothing outside engine/physics includes it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MoverGrid.h"
#include "engine/physics/PhysicsWorld.h"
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
//
// Movers, the solid colliders of kinematic bodies (a running crowd: every member moves every
// step), are held out of Bullet's broadphase while no dynamic body's layer meets theirs: they
// would only cost a broadphase update and a pair search per step. Their query objects are still
// placed, and their boxes (the very boxes the broadphase would hold) go into a MoverGrid of our
// own, rebuilt each step, which the trigger colliders and the rays whose mask names a mover's
// layer search besides Bullet, with the same exact tests. Once a dynamic body meets a layer, every
// mover on it goes back into the broadphase so that contacts happen. Each collider keeps the
// order it entered the broadphase in as if movers never left (`stamp`), and the exact trigger
// test takes the pair in that order, as Bullet's pair cache does.

namespace engine {

inline btVector3 ToBt(const glm::vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline btQuaternion ToBt(const glm::quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return glm::vec3(v.x(), v.y(), v.z());
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}

inline std::uint32_t LayerBit(int layer) {
    return layer >= 0 && layer < 32 ? 1u << layer : 0u;
}

// A fingerprint of the chain of parents, so that reparenting (which raises no moment while the
// object stays active) is noticed and the collider's body found again.
inline std::uint64_t ParentChain(const Transform& transform) {
    std::uint64_t hash = 1469598103934665603ull;
    for (const Transform* t = &transform; t != nullptr; t = t->parent()) {
        hash ^= static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(t));
        hash *= 1099511628211ull;
    }
    return hash;
}

// The Bullet shape of a collider's scaled shape.
std::unique_ptr<btCollisionShape> MakeShape(const ScaledShape& shape);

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
    // In the world: in Bullet's broadphase, or held out of it as a mover.
    bool inWorld = false;
    // Held out of the broadphase, at `moverIndex` in the world's movers; in the last grid build.
    bool heldOut = false;
    bool gridded = false;
    // On the world's list of movers held out since the last grid build.
    bool listedUngridded = false;
    std::size_t moverIndex = 0;
    // When the query object last entered the broadphase (or would have, had it never been held out).
    std::uint64_t stamp = 0;
    // The Sync that last placed the query object.
    std::uint64_t placedAt = 0;
    // Bumped whenever the query object is placed anew or gets a new shape: the exact trigger test
    // of a pair whose two versions are those of its last test has the last test's answer.
    std::uint32_t version = 0;
    // The box the broadphase holds for the query object, kept by hand while it is held out.
    btVector3 boxMin{0.0f, 0.0f, 0.0f};
    btVector3 boxMax{0.0f, 0.0f, 0.0f};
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

// The answer of the exact trigger test of a pair, with the versions of its two colliders (the
// lower serial's first) that it was found for.
struct TriggerAnswer {
    std::uint64_t key = 0;
    std::uint32_t versionA = 0;
    std::uint32_t versionB = 0;
    bool overlapping = false;
    friend bool operator<(const TriggerAnswer& a, const TriggerAnswer& b) { return a.key < b.key; }
};

// Two colliders that overlap, by their serials (lower first) and slots.
struct PairRecord {
    std::uint64_t key = 0;
    std::int32_t slotA = -1;
    std::int32_t slotB = -1;
    friend bool operator<(const PairRecord& a, const PairRecord& b) { return a.key < b.key; }
};

inline PairRecord MakePair(const ColliderEntry& a, const ColliderEntry& b) {
    const ColliderEntry& first = a.serial < b.serial ? a : b;
    const ColliderEntry& second = a.serial < b.serial ? b : a;
    return {(static_cast<std::uint64_t>(first.serial) << 32) | second.serial, first.slot, second.slot};
}

inline std::uint32_t SerialA(const PairRecord& pair) {
    return static_cast<std::uint32_t>(pair.key >> 32);
}
inline std::uint32_t SerialB(const PairRecord& pair) {
    return static_cast<std::uint32_t>(pair.key & 0xffffffffu);
}

inline const ProxyTag* TagOf(const btCollisionObject* object) {
    return object ? static_cast<const ProxyTag*>(object->getUserPointer()) : nullptr;
}
inline const ProxyTag* TagOf(const btBroadphaseProxy* proxy) {
    return TagOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

// A non-trigger collider that simulated bodies bump into: static, or of a kinematic body.
inline bool IsObstacle(const ColliderEntry& e) {
    return !e.trigger && !(e.body && e.body->dynamic);
}

// A non-trigger collider of a kinematic body.
inline bool IsMover(const ColliderEntry& e) {
    return !e.trigger && e.body && !e.body->dynamic;
}

// Rays meet live, non-trigger colliders on the mask's layers, read at the moment of the cast.
inline bool RayMeets(const Collider& collider, std::uint32_t layerMask) {
    return !collider.isTrigger && (layerMask & LayerBit(collider.gameObject().layer())) != 0 &&
           collider.isActiveAndEnabled();
}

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
    void WakeAround(const ColliderEntry& entry);
    void WakeAround(const btVector3& boxMin, const btVector3& boxMax);

    // Movers held out of the broadphase (PhysicsWorldMovers.cpp).
    bool HoldsOut(const ColliderEntry& entry) const {
        return IsMover(entry) && (layersMetByDynamic & LayerBit(entry.layer)) == 0;
    }
    void EnterBroadphase(ColliderEntry& entry);
    void HoldOut(ColliderEntry& entry);
    void PutBack(ColliderEntry& entry);
    void TakeFromMovers(ColliderEntry& entry);
    void ListUngridded(ColliderEntry& entry);
    void UpdateHeldLayers();
    void BuildMoverGrid();
    void FindMoverTriggerPairs();
    void ConfirmTriggerPair(const ColliderEntry& a, const ColliderEntry& b);
    void RayTestMovers(const btVector3& from, const btVector3& to, std::uint32_t layerMask,
                       btCollisionWorld::RayResultCallback& callback) const;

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
    std::uint64_t nextStamp = 1;
    std::uint64_t syncCount = 0;
    std::size_t dynamicCount = 0;

    // Movers held out of the broadphase, and the grid they were last sorted into; those held out
    // since then are in `ungridded` (slot and serial) until the next build.
    std::vector<ColliderEntry*> movers;
    std::vector<std::pair<std::int32_t, std::uint32_t>> ungridded;
    MoverGrid moverGrid;
    // Bits of the layers the grid's movers were on at the build.
    std::uint32_t griddedLayers = 0;
    // Bits of the layers that some dynamic body meets, as of the last Sync.
    std::uint32_t layersMetByDynamic = 0;

    // Bit b of layerMasks[a]: layers a and b meet.
    std::array<std::uint32_t, 32> layerMasks;
    bool refilterAll = false;

    // Scratch, kept between steps so that a step allocates nothing once warm.
    std::vector<BodyEntry*> dirtyBodies;
    std::vector<btCollisionObject*> wokenObstacles;
    std::vector<ColliderEntry*> triggers;
    std::vector<PairRecord> overlapping;
    std::vector<PairRecord> found;
    std::vector<PairRecord> exits;
    std::vector<PairRecord> enters;
    // The exact trigger tests of the last step, sorted by pair, and those of this step so far:
    // a pair not tested in a step (apart, or a collider gone) is forgotten.
    std::vector<TriggerAnswer> lastAnswers;
    std::vector<TriggerAnswer> answers;
    std::vector<Ref<Component>> receivers;
    bool raising = false;
};

} // namespace engine
