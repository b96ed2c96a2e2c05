#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"

namespace game {

// Deactivated scene objects kept for reuse, so that short-lived objects (effects, coins) are
// handed out again instead of being cloned and destroyed. Two schemes side by side: one free
// list shared by every template (pools1), and one list per template (pools2), keyed by the
// template's full instance id (slot and generation, so a template made in a reused slot never
// gets the clones of one destroyed before it), which each clone carries as its name. A process-wide object
// made on the first GetInstance; the effect dispatcher tears it down with the scene (DestoryAllReal).
class ObjectPools {
public:
    // The free list: every entry deactivated and waiting.
    std::vector<engine::Ref<engine::GameObject>> pools1;
    // One list per template instance id.
    std::map<std::uint64_t, std::vector<engine::Ref<engine::GameObject>>> pools2;

    static ObjectPools& GetInstance();

    // An active object at the given world placement: the first of the free list (whatever its
    // template), or a new clone of `original`.
    engine::GameObject& SwpanObject(const engine::GameObject& original, const glm::vec3& position,
                                    const glm::quat& rotation);
    // Deactivates the object and appends it to the free list; an absent object is ignored.
    void DestoryObject(engine::GameObject* gameObejct);
    // An active object from the template's own list, or a new clone named after the template's
    // instance id.
    engine::GameObject& SwpanObject2(const engine::GameObject& original, const glm::vec3& position,
                                     const glm::quat& rotation);
    // Deactivates the object and appends it to the list its name names. An object whose name
    // is not a pool key was never handed out by SwpanObject2: it is destroyed, with a line in
    // the log, rather than left deactivated and lost.
    void DestoryObject2(engine::GameObject* gameObejct);
    // Routines that return the object after `seconds`; run them on a component of the caller.
    static engine::Routine IEDestory(engine::Ref<engine::GameObject> object, float seconds);
    static engine::Routine IEDestory2(engine::Ref<engine::GameObject> object, float seconds);
    // Destroys the free list's objects and forgets both schemes and the instance.
    void DestoryAllReal();

    // The key a template's clones carry: its instance id, the slot's generation in the high
    // 32 bits and the slot in the low ones.
    static std::uint64_t KeyOf(const engine::GameObject& original);

private:
    static inline std::unique_ptr<ObjectPools> singleton;
};

} // namespace game
