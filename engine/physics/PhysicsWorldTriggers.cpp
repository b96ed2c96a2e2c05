#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

// Trigger moments: the overlapping pairs of a step, compared with the last step's, raised on
// the components of both sides.

namespace engine {

void PhysicsWorld::Impl::FindTriggerPairs() {
    // Candidates: the trigger pairs of Bullet's pair cache, whose boxes are loose (padded and
    // removed lazily), and the movers near each trigger. Each is confirmed by the shapes themselves.
    found.clear();
    // Room for two pairs per collider before the first step that needs them, so that a crowd
    // reaching a gate or the finish does not grow the lists pair by pair.
    std::size_t room = 2 * colliders.size();
    for (std::vector<PairRecord>* list : {&found, &exits, &enters, &overlapping}) {
        if (list->capacity() < room) {
            list->reserve(room);
        }
    }
    for (std::vector<TriggerAnswer>* list : {&answers, &lastAnswers}) {
        if (list->capacity() < room) {
            list->reserve(room);
        }
    }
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
        ConfirmTriggerPair(a, b);
    }
    FindMoverTriggerPairs();
    std::sort(found.begin(), found.end());
    std::sort(answers.begin(), answers.end());
    lastAnswers.swap(answers);
    answers.clear();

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
    // A slot outlives its collider, so the entry can still be read, but its serial is 0 when empty
    // and a different one when reused.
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
    // Exits are raised before enters. A callback must not lead back into FindTriggerPairs, which
    // clears the lists walked here.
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
    // The other side's callbacks may have destroyed either collider, so self and other are not
    // touched before this test.
    if (!PairLive(pair)) {
        return;
    }
    receivers.clear();
    // Collected before the first callback, which could change the component list during the walk.
    // A body on the same object adds nothing, or its components would be told twice.
    for (const auto& component : self.gameObject().components()) {
        receivers.emplace_back(component.get());
    }
    if (Rigidbody* body = self.attachedRigidbody(); body && &body->gameObject() != &self.gameObject()) {
        for (const auto& component : body->gameObject().components()) {
            receivers.emplace_back(component.get());
        }
    }
    for (const Ref<Component>& ref : receivers) {
        // Tested anew for each receiver, because the one before may have removed or disabled a
        // collider of the pair.
        if (!PairLive(pair)) {
            return;
        }
        if (Component* receiver = ref.Get(); receiver && receiver->isActiveAndEnabled()) {
            PhysicsWorld::RaiseTriggerMoment(*receiver, other, enter);
        }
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
