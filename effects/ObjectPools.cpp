/*
 * Hands out scene objects and takes them back for reuse. Both spawn functions try their list first
 * and clone the template only when no living entry is left; both return functions deactivate the
 * object and append it. The keyed scheme has no record of what is in use: the clone's name alone
 * leads it back to its list. An object must go back through the scheme it came from, and once per
 * use, since nothing checks for a second entry.
 */
#include "effects/ObjectPools.h"

#include <charconv>
#include <string>

#include "engine/core/Scene.h"
#include "engine/log/Log.h"

namespace game {

ObjectPools& ObjectPools::GetInstance() {
    // After DestoryAllReal the next call makes a new instance with empty lists.
    if (!singleton) {
        singleton = std::make_unique<ObjectPools>();
    }
    return *singleton;
}

std::uint64_t ObjectPools::KeyOf(const engine::GameObject& original) {
    // The slot alone is handed to the next object once the template is gone.
    return (std::uint64_t{original.Id().generation} << 32) | original.Id().index;
}

namespace {
engine::GameObject& Place(engine::GameObject& object, const glm::vec3& position, const glm::quat& rotation) {
    object.transform().SetPosition(position);
    object.transform().SetRotation(rotation);
    return object;
}

// Templates kept in the scene are inactive; what the pools hand out is always active.
engine::GameObject& Clone(const engine::GameObject& original, const glm::vec3& position,
                          const glm::quat& rotation) {
    engine::GameObject& clone = original.scene().Instantiate(original, nullptr);
    // Placed before it is activated, so a clone of an inactive template is never active at the
    // template's own position.
    Place(clone, position, rotation);
    clone.SetActive(true);
    return clone;
}

// The first entry that still exists, taken off the list; nullptr when none is left.
engine::GameObject* TakeFirst(std::vector<engine::Ref<engine::GameObject>>& list) {
    while (!list.empty()) {
        engine::GameObject* object = list.front().Get();
        // Removed whether or not it still exists, so dead references are cleared on the way and
        // the loop ends.
        list.erase(list.begin());
        if (object) {
            return object;
        }
    }
    return nullptr;
}
} // namespace

engine::GameObject& ObjectPools::SwpanObject(const engine::GameObject& original, const glm::vec3& position,
                                             const glm::quat& rotation) {
    if (engine::GameObject* pooled = TakeFirst(pools1)) {
        pooled->SetActive(true);
        return Place(*pooled, position, rotation);
    }
    return Clone(original, position, rotation);
}

void ObjectPools::DestoryObject(engine::GameObject* gameObejct) {
    if (!gameObejct || gameObejct->IsDestroying()) {
        return;
    }
    gameObejct->SetActive(false);
    pools1.emplace_back(gameObejct);
}

engine::GameObject& ObjectPools::SwpanObject2(const engine::GameObject& original, const glm::vec3& position,
                                              const glm::quat& rotation) {
    std::uint64_t key = KeyOf(original);
    // A lookup with find adds no empty list for a template that has had nothing returned yet.
    if (auto it = pools2.find(key); it != pools2.end()) {
        if (engine::GameObject* pooled = TakeFirst(it->second)) {
            pooled->SetActive(true);
            return Place(*pooled, position, rotation);
        }
    }
    engine::GameObject& clone = Clone(original, position, rotation);
    // DestoryObject2 reads this name back as a number, so a clone must not be renamed while it is
    // in use.
    clone.SetName(std::to_string(key));
    return clone;
}

void ObjectPools::DestoryObject2(engine::GameObject* gameObejct) {
    if (!gameObejct || gameObejct->IsDestroying()) {
        return;
    }
    gameObejct->SetActive(false);
    const std::string& name = gameObejct->name();
    std::uint64_t key = 0;
    auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), key);
    // The whole name has to be digits: "12 copy" parses as 12 but stops early and is refused, as
    // is a number too large for 64 bits.
    if (error != std::errc{} || end != name.data() + name.size() || name.empty()) {
        engine::LogLine("ObjectPools: \"" + name +
                        "\" was not handed out by a keyed pool; destroyed instead");
        gameObejct->scene().Destroy(*gameObejct);
        return;
    }
    pools2[key].emplace_back(gameObejct);
}

engine::Routine ObjectPools::IEDestory(engine::Ref<engine::GameObject> object, float seconds) {
    co_await engine::WaitForSeconds(seconds);
    // The instance is looked up after the wait, so a teardown in the meantime leaves no dangling
    // pool. An object destroyed while waiting gives null here, which is ignored.
    GetInstance().DestoryObject(object.Get());
}

engine::Routine ObjectPools::IEDestory2(engine::Ref<engine::GameObject> object, float seconds) {
    co_await engine::WaitForSeconds(seconds);
    GetInstance().DestoryObject2(object.Get());
}

void ObjectPools::DestoryAllReal() {
    // Tested directly because GetInstance would make a pool just to tear it down.
    if (!singleton) {
        return;
    }
    // Objects still in use are not on the list and stay as they are.
    for (const engine::Ref<engine::GameObject>& ref : pools1) {
        if (engine::GameObject* object = ref.Get()) {
            object->scene().Destroy(*object);
        }
    }
    // Objects of the keyed pools stay in the scene, deactivated, until it goes.
    singleton.reset();
}

} // namespace game
