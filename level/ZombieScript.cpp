#include "level/ZombieScript.h"

#include "effects/VfxHelper.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "feedback/HapticsManager.h"
#include "level/ZombiesControl.h"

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
    if (engine::Animator* anim = animator.Get()) {
        anim->SetFloat("Forward", navAgent->speed / 5.0f, 0.2f, time().deltaTime);
    }
}

void ZombieScript::DestroySelf() {
    // Two shots in one frame kill a member once: it leaves the crowd and lowers the label once.
    if (dead_) {
        return;
    }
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
    scene().Destroy(gameObject());
    engine::LogLine("DestroySelf  Done");
}

} // namespace game
