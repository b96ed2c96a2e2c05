#include <algorithm>

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include "engine/physics/PhysicsWorldImpl.h"

// Movers, the solid colliders of kinematic bodies, held out of Bullet's broadphase while no
// dynamic body meets their layer: going out and back, their grid, and the trigger pairs and ray
// hits found through it. See the top of PhysicsWorldImpl.h.

namespace engine {

void PhysicsWorld::Impl::EnterBroadphase(ColliderEntry& e) {
    // A new stamp: what Bullet's pair cache would order the collider's pairs by from now on.
    e.stamp = nextStamp++;
    if (HoldsOut(e)) {
        // The box a fresh broadphase entry gets: the shape's, without the contact margin.
        e.object->getCollisionShape()->getAabb(e.object->getWorldTransform(), e.boxMin, e.boxMax);
        e.heldOut = true;
        e.gridded = false;
        e.moverIndex = movers.size();
        movers.push_back(&e);
        ListUngridded(e);
    } else {
        world.addCollisionObject(e.object.get(), static_cast<int>(LayerBit(e.layer)), -1);
    }
}

void PhysicsWorld::Impl::ListUngridded(ColliderEntry& e) {
    // Rays meet it before the next build; once, however often it goes out and back.
    if (!e.listedUngridded) {
        e.listedUngridded = true;
        ungridded.emplace_back(e.slot, e.serial);
    }
}

void PhysicsWorld::Impl::TakeFromMovers(ColliderEntry& e) {
    movers[e.moverIndex] = movers.back();
    movers[e.moverIndex]->moverIndex = e.moverIndex;
    movers.pop_back();
    e.heldOut = false;
    e.gridded = false;
}

void PhysicsWorld::Impl::HoldOut(ColliderEntry& e) {
    // Out of the broadphase with the box it had there; its stamp stays.
    const btBroadphaseProxy* proxy = e.object->getBroadphaseHandle();
    e.boxMin = proxy->m_aabbMin;
    e.boxMax = proxy->m_aabbMax;
    world.removeCollisionObject(e.object.get());
    e.heldOut = true;
    e.gridded = false;
    e.moverIndex = movers.size();
    movers.push_back(&e);
    ListUngridded(e);
}

void PhysicsWorld::Impl::PutBack(ColliderEntry& e) {
    // Back with the box it would have had there all along; its stamp stays.
    TakeFromMovers(e);
    world.addCollisionObject(e.object.get(), static_cast<int>(LayerBit(e.layer)), -1);
    broadphase.setAabb(e.object->getBroadphaseHandle(), e.boxMin, e.boxMax, &dispatcher);
    if (e.placedAt == syncCount && dynamicCount > 0) {
        // Moved in this Sync while out: awake for the step, as SyncCollider does in the broadphase.
        e.object->forceActivationState(ACTIVE_TAG);
        wokenObstacles.push_back(e.object.get());
    }
}

void PhysicsWorld::Impl::UpdateHeldLayers() {
    std::uint32_t met = 0;
    for (const BodyEntry* b : bodies) {
        if (b->dynamic) {
            met |= layerMasks[static_cast<std::size_t>(b->layer & 31)];
        }
    }
    if (met == layersMetByDynamic) {
        return;
    }
    layersMetByDynamic = met;
    for (ColliderEntry* e : colliders) {
        bool out = HoldsOut(*e);
        if (out && !e->heldOut) {
            HoldOut(*e);
        } else if (!out && e->heldOut) {
            PutBack(*e);
        }
    }
}

void PhysicsWorld::Impl::BuildMoverGrid() {
    moverGrid.Clear();
    griddedLayers = 0;
    for (ColliderEntry* e : movers) {
        moverGrid.Insert(static_cast<std::uint32_t>(e->slot), ToGlm(e->boxMin), ToGlm(e->boxMax));
        e->gridded = true;
        griddedLayers |= LayerBit(e->layer);
    }
    moverGrid.Build();
    for (const auto& [slot, serial] : ungridded) {
        if (ColliderEntry* e = LiveEntry(slot, serial)) {
            e->listedUngridded = false;
        }
    }
    ungridded.clear();
}

void PhysicsWorld::Impl::ConfirmTriggerPair(const ColliderEntry& a, const ColliderEntry& b) {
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
    PairRecord pair = MakePair(a, b);
    const ColliderEntry& low = a.serial < b.serial ? a : b;
    const ColliderEntry& high = a.serial < b.serial ? b : a;
    TriggerAnswer answer{pair.key, low.version, high.version, false};
    // The test depends only on the two shapes and placements: unchanged since the last step,
    // the last step's answer holds.
    auto last = std::lower_bound(lastAnswers.begin(), lastAnswers.end(), answer);
    if (last != lastAnswers.end() && last->key == answer.key && last->versionA == answer.versionA &&
        last->versionB == answer.versionB) {
        answer.overlapping = last->overlapping;
    } else {
        // In the order the pair cache holds a pair: the one that entered the broadphase first.
        const ColliderEntry& first = a.stamp < b.stamp ? a : b;
        const ColliderEntry& second = a.stamp < b.stamp ? b : a;
        PenetrationTest test;
        world.contactPairTest(first.object.get(), second.object.get(), test);
        answer.overlapping = test.penetrating;
    }
    answers.push_back(answer);
    if (answer.overlapping) {
        found.push_back(pair);
    }
}

void PhysicsWorld::Impl::FindMoverTriggerPairs() {
    // Every trigger is in the broadphase; the movers near its box are the candidates the pair
    // cache would have held, checked the same way.
    for (const ColliderEntry* t : triggers) {
        const btBroadphaseProxy* proxy = t->object->getBroadphaseHandle();
        if (!proxy || (layerMasks[static_cast<std::size_t>(t->layer & 31)] & griddedLayers) == 0) {
            continue;
        }
        moverGrid.ForEachInBox(ToGlm(proxy->m_aabbMin), ToGlm(proxy->m_aabbMax), [&](std::uint32_t slot) {
            const ColliderEntry& m = *colliderSlots[slot];
            if (m.gridded && TriggerPair(*t, m) &&
                TestAabbAgainstAabb2(proxy->m_aabbMin, proxy->m_aabbMax, m.boxMin, m.boxMax)) {
                ConfirmTriggerPair(*t, m);
            }
        });
    }
}

void PhysicsWorld::Impl::RayTestMovers(const btVector3& from, const btVector3& to, std::uint32_t layerMask,
                                       btCollisionWorld::RayResultCallback& callback) const {
    btTransform fromPlacement;
    fromPlacement.setIdentity();
    fromPlacement.setOrigin(from);
    btTransform toPlacement;
    toPlacement.setIdentity();
    toPlacement.setOrigin(to);
    // The single-object test of Bullet's own ray walk, on the same callback.
    auto test = [&](const ColliderEntry& e) {
        if (RayMeets(*e.collider, layerMask)) {
            btCollisionWorld::rayTestSingle(fromPlacement, toPlacement, e.object.get(),
                                            e.object->getCollisionShape(), e.object->getWorldTransform(),
                                            callback);
        }
    };
    if ((layerMask & griddedLayers) != 0) {
        moverGrid.ForEachAlongSegment(ToGlm(from), ToGlm(to), [&](std::uint32_t slot) {
            const ColliderEntry& e = *colliderSlots[slot];
            if (e.gridded) {
                test(e);
            }
        });
    }
    for (const auto& [slot, serial] : ungridded) {
        const ColliderEntry* e = LiveEntry(slot, serial);
        if (e && e->heldOut && !e->gridded) {
            test(*e);
        }
    }
}

} // namespace engine
