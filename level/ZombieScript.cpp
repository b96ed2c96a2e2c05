/*
 * Runs one crowd member's walk animation, its timed attack on an obstacle and its death.
 * PlayAttack and StopAttack only switch state; the hits come from OnUpdate through AttackTick, so
 * a missing or disabled agent halts them along with the animation speed. DestroySelf takes the
 * member out of the crowd before destroying its object.
 */
#include "level/ZombieScript.h"

#include "effects/VfxHelper.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "feedback/HapticsManager.h"
#include "feedback/MyAudioHelper.h"
#include "level/BaseEnemy.h"
#include "level/ZombiesControl.h"
#include "progress/GameData.h"

namespace game {

void ZombieScript::Describe(engine::FieldTable& table) {
    table.Ref("zombiesControl", &ZombieScript::zombiesControl);
    table.Float("attackDeltaTime", &ZombieScript::attackDeltaTime).Optional();
}

void ZombieScript::OnCreate() {
    agent = gameObject().GetComponent<engine::NavMeshAgent>();
    animator = gameObject().GetComponent<engine::Animator>();
}

void ZombieScript::OnUpdate() {
    engine::NavMeshAgent* navAgent = agent.Get();
    if (!navAgent || !navAgent->enabled()) {
        return;
    }
    // Speed is scaled so that 5 units per second gives 1, and 2.5 gives 0.5.
    if (engine::Animator* anim = animator.Get()) {
        anim->SetFloat("Forward", navAgent->speed / 5.0f, 0.2f, time().deltaTime);
    }
    AttackTick();
}

void ZombieScript::PlayAttack(BaseEnemy& obstacle) {
    targetEnemy = &obstacle;
    if (engine::Animator* anim = animator.Get()) {
        anim->SetBool("IsAttack", true);
    }
    isAttacking = true;
}

// The target and the time gathered so far stay, so the next attack may land its first hit in under
// a second.
void ZombieScript::StopAttack() {
    if (engine::Animator* anim = animator.Get()) {
        anim->SetBool("IsAttack", false);
    }
    isAttacking = false;
}

void ZombieScript::AttackTick() {
    if (!isAttacking) {
        return;
    }
    // The timer restarts from zero and drops any excess: with frames of 0.3 s a hit lands on the
    // fourth, after 1.2 s. It restarts even when the target is gone.
    attackDeltaTime += time().deltaTime;
    if (attackDeltaTime >= 1.0f) {
        attackDeltaTime = 0.0f;
        if (BaseEnemy* target = targetEnemy.Get()) {
            // One point at level 1 of upgrade 1, more as it rises.
            target->Hit(GameData::GetDoorHitPower());
        }
    }
}

void ZombieScript::DestroySelf() {
    // Two shots in one frame kill a member once: it leaves the crowd and lowers the label once.
    if (dead_) {
        return;
    }
    // Set before the calls below, so that a nested call to DestroySelf returns at once.
    dead_ = true;
    engine::LogLine("DestroySelf");
    if (ZombiesControl* control = zombiesControl.Get()) {
        control->ReduceZombie(this);
    }
    glm::vec3 position = transform().position();
    if (engine::NavMeshAgent* navAgent = agent.Get()) {
        position = navAgent->transform().position();
    }
    VfxHelper::PlayZombieBlood(position + glm::vec3(0.0f, 0.5f, 0.0f));
    HapticsManager::Vibrate(ImpactFeedback::Light);
    MyAudioHelper::Sound(&MyAudioHelper::PlayMemberLostAudio);
    scene().Destroy(gameObject());
    engine::LogLine("DestroySelf  Done");
}

} // namespace game
