/*
 * Tracks which crowd members are attacking a door and turns each hit into a lower count, a sound
 * and a new label. Entering the trigger lists a member and starts its attack; leaving unlists it
 * and stops the attack. The hit that brings the count to zero switches the object off and stops
 * whoever is still listed.
 */
#include "level/EnemyDoor.h"

#include <algorithm>
#include <string>

#include "effects/VfxHelper.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/TextMesh.h"
#include "feedback/MyAudioHelper.h"
#include "level/ZombieScript.h"
#include "progress/Saturating.h"

namespace game {

void EnemyDoor::Describe(engine::FieldTable& table) {
    BaseEnemy::Describe(table);
    table.Ref("textMesh", &EnemyDoor::textMesh);
}

void EnemyDoor::OnStart() {
    zombiesList.clear();
    // Room for a crowd's worth of attackers before the first one comes, so that the attack does
    // not grow the list member by member.
    zombiesList.reserve(kReservedAttackers);
}

namespace {
// Both trigger handlers filter through this, so a collider without the tag or the script gives
// null and is ignored.
ZombieScript* MemberOf(engine::Collider& other) {
    engine::GameObject& object = other.gameObject();
    if (!object.CompareTag("Player")) {
        return nullptr;
    }
    return object.GetComponent<ZombieScript>();
}
} // namespace

void EnemyDoor::OnTriggerEnter(engine::Collider& other) {
    ZombieScript* member = MemberOf(other);
    if (!member) {
        return;
    }
    engine::Ref<ZombieScript> ref = member;
    // One entry per member: a repeated enter does not restart the attack, and the single erase on
    // exit removes the member entirely.
    if (std::find(zombiesList.begin(), zombiesList.end(), ref) == zombiesList.end()) {
        zombiesList.push_back(ref);
        member->PlayAttack(*this);
    }
}

void EnemyDoor::OnTriggerExit(engine::Collider& other) {
    ZombieScript* member = MemberOf(other);
    if (!member) {
        return;
    }
    engine::Ref<ZombieScript> ref = member;
    auto it = std::find(zombiesList.begin(), zombiesList.end(), ref);
    if (it != zombiesList.end()) {
        zombiesList.erase(it);
        member->StopAttack();
    }
}

void EnemyDoor::ReduceHeath(std::int32_t value) {
    healthCount = SaturatingSubtract(healthCount, value);
    if (healthCount <= 0) {
        gameObject().SetActive(false);
        for (const engine::Ref<ZombieScript>& ref : zombiesList) {
            // A listed member may be gone by now, so each reference is resolved before use.
            if (ZombieScript* member = ref.Get()) {
                member->StopAttack();
            }
        }
        VfxHelper::PlayDoorExplode(transform().position() + glm::vec3(0.0f, 0.5f, 0.0f));
    }
    MyAudioHelper::Sound(healthCount <= 0 ? &MyAudioHelper::PlayDoorBreakAudio
                                          : &MyAudioHelper::PlayDoorHitAudio);
    ChangeCountText(healthCount, false);
}

void EnemyDoor::ChangeCountText(std::int32_t /*count*/, bool /*animate*/) {
    // The text comes from the field, so healthCount must be updated before this call, as
    // ReduceHeath does.
    if (engine::TextMesh* text = textMesh.Get()) {
        text->text = std::to_string(healthCount);
    }
}

} // namespace game
