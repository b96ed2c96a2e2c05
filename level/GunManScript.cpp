/*
 * Runs a gunman as a two-state loop switched by isShooting: looking for a target with rays, then
 * shooting the one found. The target passes from the sight check to the shot through targetTrans,
 * which is looked up again at each step because the member may die in between. The shot itself is
 * a tween whose completion kills the member and clears the state, which sends him back to looking.
 * An active fireFx marks a shot in progress and keeps a second from starting.
 */
#include "level/GunManScript.h"

#include "engine/anim/Animator.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "feedback/MyAudioHelper.h"
#include "level/ZombieScript.h"

namespace game {
namespace {
// Lifts the start of the rays above the gunman's own origin.
constexpr float kSightRise = 0.5f;
constexpr float kSightRange = 6.0f;
constexpr float kFanDegrees = 30.0f;
} // namespace

void GunManScript::Describe(engine::FieldTable& table) {
    table.Ref("fireFx", &GunManScript::fireFx);
    table.Ref("alertMark", &GunManScript::alertMark);
    table.Float("shootInterval", &GunManScript::shootInterval).Optional();
}

void GunManScript::OnStart() {
    animator = gameObject().GetComponent<engine::Animator>();
    mTrans = &gameObject();
}

void GunManScript::OnUpdate() {
    // A target found in this frame is first handled by CheckShoot in the next one.
    if (isShooting) {
        CheckShoot();
    } else {
        CheckPlayerInSight();
    }
}

void GunManScript::CheckPlayerInSight() {
    engine::PhysicsWorld* world = scene().GetSystem<engine::PhysicsWorld>();
    if (!world) {
        return;
    }
    engine::Transform& self = transform();
    glm::vec3 origin = self.position() + glm::vec3(0.0f, kSightRise, 0.0f);
    glm::vec3 forward = self.forward();
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    // The order matters, as the first ray that hits decides: a member straight ahead is taken even
    // if another to the side is nearer.
    const glm::vec3 directions[] = {forward, glm::angleAxis(glm::radians(kFanDegrees), up) * forward,
                                    glm::angleAxis(glm::radians(-kFanDegrees), up) * forward};
    for (const glm::vec3& direction : directions) {
        // The mask holds just the player layer's bit, so the query leaves out objects on other
        // layers.
        auto hit = world->Raycast(origin, direction, kSightRange, 1u << engine::layers::kPlayer);
        if (!hit || !hit->collider) {
            continue;
        }
        engine::GameObject& target = hit->collider->gameObject();
        targetTrans = &target;
        glm::vec3 toTarget = target.transform().position() - self.position();
        // Dropping the height difference makes him turn without tilting. A target directly above
        // or below then leaves a vector of about zero length, which cannot be normalised, so he
        // keeps his rotation.
        toTarget.y = 0.0f;
        if (glm::length(toTarget) > 1e-4f) {
            self.SetRotation(engine::LookRotation(glm::normalize(toTarget)));
        }
        isShooting = true;
        return;
    }
}

void GunManScript::CheckShoot() {
    engine::GameObject* target = targetTrans.Get();
    ZombieScript* member = target ? target->GetComponent<ZombieScript>() : nullptr;
    if (!member || member->isDead()) {
        // The target died before this gunman fired (another gunman got it): between shots he
        // goes back to looking instead of waiting for a target that will never come back.
        engine::GameObject* flash = fireFx.Get();
        // With the flash active, the running shot's completion does this reset, so it is left
        // alone here.
        if (!flash || !flash->activeSelf()) {
            targetTrans = nullptr;
            isShooting = false;
            if (engine::GameObject* alert = alertMark.Get()) {
                alert->SetActive(false);
            }
        }
        return;
    }
    // This runs every frame of a shot; after the first call PlayShoot returns early because the
    // flash is active.
    PlayShoot();
    if (engine::GameObject* alert = alertMark.Get()) {
        alert->SetActive(true);
        // This sets the world rotation, so the sign's tilt does not depend on which way the gunman
        // has turned.
        alert->transform().SetRotation(engine::EulerToQuat(glm::vec3(30.0f, 0.0f, 0.0f)));
    }
}

void GunManScript::PlayShoot() {
    engine::GameObject* flash = fireFx.Get();
    if (flash && flash->activeSelf()) {
        return;
    }
    if (engine::Animator* anim = animator.Get()) {
        anim->SetBool("IsAttack", true);
    }
    if (flash) {
        flash->SetActive(true);
    }
    MyAudioHelper::Sound(&MyAudioHelper::PlayShotAudio);
    // The tween acts as the shot's timer: the default interval of 0.5 puts the kill 0.25 s after
    // the flash appears.
    scene()
        .tweens()
        .FloatTo(gameObject(), 0.0f, 1.0f, shootInterval * 0.5f, [this](float value) { shotTimer_ = value; })
        .OnComplete([this] {
            engine::GameObject* target = targetTrans.Get();
            ZombieScript* member = target ? target->GetComponent<ZombieScript>() : nullptr;
            // Two gunmen on one member: the later shot finds it dead already and is dropped.
            if (member && !member->isDead()) {
                engine::LogLine("Hhh targetTrans: " + target->name());
                member->DestroySelf();
            }
            // The state is cleared whether or not the shot killed anyone. The flash has to go off
            // as well, or PlayShoot would turn away the next shot.
            targetTrans = nullptr;
            if (engine::GameObject* fx = fireFx.Get()) {
                fx->SetActive(false);
            }
            isShooting = false;
            if (engine::GameObject* alert = alertMark.Get()) {
                alert->SetActive(false);
            }
        });
}

} // namespace game
