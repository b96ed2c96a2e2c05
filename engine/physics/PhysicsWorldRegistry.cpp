/*
 * Keeps the tables of live colliders and bodies and the links between them. A joining component
 * gets an entry in a reusable slot and a place in a dense list, and remembers the slot so that
 * later calls find the entry. A collider belongs to the nearest registered body at or above it;
 * FindBody sets that link and Detach cuts it. When the link of a collider in the world changes,
 * Refilter takes it out and enters it again. Sleeping bodies near a change are woken by a box
 * query, which has to run while the collider or body still has its box.
 */
#include <algorithm>
#include <cassert>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

// Colliders and bodies entering and leaving the world, and a collider finding its body.

namespace engine {
namespace {

// Wakes the simulated bodies whose boxes the query reports; colliders sit in the same broadphase
// and are passed over.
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

// ---- registration ----

ColliderEntry& PhysicsWorld::Impl::NewColliderEntry() {
    // Entries are allocated one by one, so pointers to them stay valid when the slot table grows.
    // A reused entry still has its former occupant's values until AddCollider overwrites them.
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
    // A new serial for each occupant lets a list that names colliders by slot and serial tell a
    // reused slot from the old one. Zero is skipped on wraparound because RemoveCollider marks a
    // free entry with it.
    e.serial = nextSerial++;
    if (nextSerial == 0) {
        nextSerial = 1;
    }
    e.dense = colliders.size();
    colliders.push_back(&e);
    return e;
}

// Works as NewColliderEntry does, without a serial. A reused entry may still own the sim and the
// emptied compound of its former occupant, as RemoveBody does not release them.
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
    // The scale goes into the shape itself, since the object's transform below carries only
    // rotation and position.
    e.scaled = ScaleShape(e.builtShape, e.builtScale);
    e.shape = MakeShape(e.scaled);
    e.position = t.TransformPoint(collider.center);
    e.rotation = t.rotation();

    e.object = std::make_unique<btCollisionObject>();
    e.object->setCollisionShape(e.shape.get());
    // The user pointer is untyped, so the entry is stored as the ProxyTag base that TagOf hands
    // back; the kind then tells which entry it is.
    e.object->setUserPointer(static_cast<ProxyTag*>(&e));
    e.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                (e.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    // Bullet skips the narrow phase for a pair in which both objects sleep, so colliders at rest
    // are not tested against each other.
    e.object->forceActivationState(ISLAND_SLEEPING);
    btTransform placement(ToBt(e.rotation), ToBt(e.position));
    e.object->setWorldTransform(placement);
    e.object->setInterpolationWorldTransform(placement);

    collider.world_ = owner;
    collider.slot_ = e.slot;
    // With the body known before the object enters the broadphase, its pairs are right at once.
    e.inWorld = false;
    e.heldOut = false;
    e.gridded = false;
    e.listedUngridded = false;
    // While inWorld is false, the Refilter that FindBody ends with returns at once; otherwise it
    // would remove an object that was never added.
    FindBody(e);
    e.inWorld = true;
    EnterBroadphase(e);
    // Comes after EnterBroadphase, which sets the box that WakeAround reads.
    if (dynamicCount > 0 && IsObstacle(e)) {
        WakeAround(e);
    }
    // Room for the pairs of a step while colliders come (a joining member is allocating anyway),
    // so that the step's own lists rarely grow during play.
    std::size_t room = 2 * colliders.size();
    // With 100 colliders room is 200: a list with capacity 150 grows to 400 and is then left alone
    // until there are more than 200 colliders.
    for (auto* list : {&overlapping, &found}) {
        if (list->capacity() < room) {
            list->reserve(2 * room);
        }
    }
    for (auto* list : {&answers, &lastAnswers}) {
        if (list->capacity() < room) {
            list->reserve(2 * room);
        }
    }
}

void PhysicsWorld::Impl::RemoveCollider(Collider& collider) {
    // This also runs from a collider's destructor, when transforms may be gone: nothing here
    // reads the scene.
    assert(collider.world_ == owner && collider.slot_ >= 0);
    ColliderEntry& e = *colliderSlots[static_cast<std::size_t>(collider.slot_)];
    // The body's compound points at this shape without owning it, so the shape must leave the
    // compound before it is destroyed below.
    if (e.body) {
        Detach(e);
    }
    if (dynamicCount > 0 && IsObstacle(e)) {
        // Bodies resting on it must notice that it is gone.
        WakeAround(e);
    }
    if (e.heldOut) {
        TakeFromMovers(e);
    } else {
        world.removeCollisionObject(e.object.get());
    }
    e.inWorld = false;
    e.object.reset();
    e.shape.reset();
    e.collider = nullptr;
    e.serial = 0;

    // The last entry fills the gap and learns its new index, so removal takes constant time but
    // the list keeps no order.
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
    // Set before the loop below, because FindBody accepts only a rigidbody whose world_ is this
    // one and looks up its entry by slot_.
    rigidbody.world_ = owner;
    rigidbody.slot_ = b.slot;

    // The live colliders below it may belong to it now (those with a nearer body keep theirs).
    for (Collider* collider : rigidbody.gameObject().GetComponentsInChildren<Collider>()) {
        if (collider->world_ == owner) {
            FindBody(*colliderSlots[static_cast<std::size_t>(collider->slot_)]);
        }
    }
    // Read before SetDynamic, so the sim gets the velocity the component joined with. SetDynamic
    // runs after the loop, when the body's colliders are known.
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
        // Must precede the removal, which takes away the proxy whose box is searched.
        WakeAround(*b.sim);
        world.removeRigidBody(b.sim.get());
        b.dynamic = false;
        --dynamicCount;
    }
    // Its colliders are static until the next step finds them a body again.
    std::vector<ColliderEntry*> orphans = std::move(b.colliders);
    b.colliders.clear();
    // The body is cleared before Refilter so that the new pairs are filtered without it. The count
    // is already lowered, so if this was the last dynamic body Refilter wakes nothing.
    for (ColliderEntry* e : orphans) {
        e->body = nullptr;
        e->findBody = true;
        Refilter(*e);
    }
    // The child shapes belong to the collider entries and live on, while the compound stays with
    // the slot, so it is emptied here.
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
    // AddBody starts the sim from this value, so a body that rejoins begins at rest unless a
    // velocity is set in between.
    rigidbody.velocity_ = glm::vec3(0.0f);
}

void PhysicsWorld::Impl::FindBody(ColliderEntry& e) {
    e.findBody = false;
    e.parentChain = ParentChain(e.collider->transform());
    BodyEntry* nearest = nullptr;
    // The walk starts at the collider's own object and the first match wins. With bodies on a
    // parent and a grandparent the parent's is taken; if that one is not in this world, the
    // grandparent's is.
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
        // Triggers are not part of a body's compound, so only solid colliders make its shape
        // dirty.
        if (nearest->dynamic && !e.trigger) {
            MarkShapeDirty(*nearest);
        }
    }
    Refilter(e);
}

// Requires that the collider has a body and is in its list. The caller must then refilter the
// collider or remove it, since its pairs were filtered with the old body.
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
    if (!e.object || !e.inWorld) {
        return;
    }
    if (dynamicCount > 0) {
        WakeAround(e);
    }
    // It may leave one way and return the other: EnterBroadphase asks HoldsOut afresh, and gives a
    // new stamp.
    if (e.heldOut) {
        TakeFromMovers(e);
    } else {
        world.removeCollisionObject(e.object.get());
    }
    EnterBroadphase(e);
}

void PhysicsWorld::Impl::MarkShapeDirty(BodyEntry& b) {
    // While the flag is set the body is not listed again, however many of its colliders change.
    if (!b.shapeDirty) {
        b.shapeDirty = true;
        dirtyBodies.push_back(&b);
    }
}

void PhysicsWorld::Impl::WakeAround(const btCollisionObject& object) {
    // An object outside the broadphase has no proxy and so no box; nothing is woken then.
    if (const btBroadphaseProxy* proxy = object.getBroadphaseHandle()) {
        WakeAround(proxy->m_aabbMin, proxy->m_aabbMax);
    }
}

void PhysicsWorld::Impl::WakeAround(const ColliderEntry& e) {
    // A mover held out has the box the broadphase would have held.
    if (e.heldOut) {
        WakeAround(e.boxMin, e.boxMax);
    } else {
        WakeAround(*e.object);
    }
}

void PhysicsWorld::Impl::WakeAround(const btVector3& boxMin, const btVector3& boxMax) {
    WakeBodies wake;
    broadphase.aabbTest(boxMin, boxMax, wake);
}

} // namespace engine
