/*
 * Moves burst particles to a label with two routines that share particleObjs. Launch only sets
 * isStart, one record per physics step; Flight steps the records so marked every frame and erases
 * those that arrive. Both start in OnStart, once the buffer and the records exist. The object
 * switches itself off when Flight finds the list empty.
 */
#include "effects/ParticleTarget.h"

#include <algorithm>

#include "effects/EffectSpace.h"
#include "effects/FlyProgress.h"
#include "engine/core/GameObject.h"
#include "engine/core/Service.h"
#include "engine/random/Random.h"
#include "feedback/HapticsManager.h"

namespace game {

void ParticleTarget::Describe(engine::FieldTable& table) {
    table.Ref("targetTransform", &ParticleTarget::targetTransform).Optional();
    table.Float("speed", &ParticleTarget::speed).Optional();
    table.Float("waitTime", &ParticleTarget::waitTime).Optional();
}

void ParticleTarget::OnStart() {
    particleSys = gameObject().GetComponent<engine::ParticleSystem>();
    engine::ParticleSystem* system = particleSys.Get();
    // Without a particle system neither routine starts, so this component does not switch the
    // object off.
    if (!system) {
        return;
    }
    particles.assign(static_cast<std::size_t>(std::max(system->maxParticles, 0)), engine::Particle{});
    AimAtTarget();
    engine::Random& random = engine::Service<engine::Random>::Get();
    particleObjs.clear();
    particleObjs.reserve(particles.size());
    for (std::size_t i = 0; i < particles.size(); ++i) {
        particleObjs.push_back({random.Range(8.0f, 10.0f), 0.0f, false});
    }
    StartRoutine(Flight());
    StartRoutine(Launch());
}

void ParticleTarget::AimAtTarget() {
    // If the label is gone, the last destination stays in use.
    if (engine::RectTransform* target = targetTransform.Get()) {
        // The half width is added after the conversion, in this object's local units. For a label
        // 120 wide with its pivot on the left edge, the extra 60 leads to its middle.
        targetPosition =
            EffectInverseTransformPoint(gameObject(), EffectWorldPosition(target->gameObject())) +
            glm::vec3(EffectHalfWidth(target->gameObject()), 0.0f, 0.0f);
    }
}

engine::Routine ParticleTarget::Launch() {
    // One coin leaves per physics step, the last slot first.
    std::size_t j = particleObjs.size();
    // Counting down keeps the index right while Flight erases. Released records all sit at j or
    // above, so a removal there never shifts one that is still waiting below.
    while (j >= 1) {
        co_await engine::NextPhysicsStep();
        if (j - 1 < particleObjs.size()) {
            particleObjs[j - 1].isStart = true;
        }
        --j;
    }
}

engine::Routine ParticleTarget::Flight() {
    // Launch does not wait for this, so several records can already be released at the first step.
    // With physics steps of 0.02 s, a wait of 0.2 s lets about ten go, and they set off together.
    co_await engine::WaitForSeconds(waitTime);
    while (true) {
        if (!targetTransform.Get()) {
            co_await engine::NextFrame();
        }
        engine::ParticleSystem* system = particleSys.Get();
        if (!system) {
            co_await engine::NextFrame();
            continue;
        }
        // A label that is still sliding into view (the home screen coming back as the offline
        // dialog closes) is followed, so that the coins land where it ends up.
        AimAtTarget();
        int live = system->GetParticles(particles);
        float seconds = time().deltaTime;
        // The record behind a removed one moves into its place and waits for the next frame.
        for (std::size_t i = 0; i < particleObjs.size(); ++i) {
            particleObj& record = particleObjs[i];
            if (!record.isStart) {
                continue;
            }
            // The share of the way covered is rate x progress, so at rate 10 a coin is on the
            // destination from progress 0.1. It then stays there, following the label, until
            // progress reaches 0.9 and it counts as arrived.
            if (StepParticle(particles[i].position, targetPosition, record.speed, record.moveTime, seconds)) {
                particleObjs.erase(particleObjs.begin() + static_cast<std::ptrdiff_t>(i));
                system->SetParticles(particles);
                HapticsManager::Vibrate(ImpactFeedback::Light);
            }
        }
        system->SetParticles(particles, live);
        // Also true on the first pass if the system allows no particles.
        if (particleObjs.empty()) {
            gameObject().SetActive(false);
            co_return;
        }
        co_await engine::NextFrame();
    }
}

} // namespace game
