/*
 * Flies a particle system's particles to a point tied to a UI element. OnStart places the object,
 * sizes the particle buffer, makes one record per slot and starts Flight, which loops once a
 * frame: read the particles, refresh the destination, step the records, write the buffer back. The
 * index is the link between the two lists: record i drives slot i. When no record is left, the
 * routine ends.
 */
#include "effects/CoinEffect3DPartical.h"

#include <algorithm>

#include "effects/EffectSpace.h"
#include "effects/FlyProgress.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "feedback/HapticsManager.h"

namespace game {

namespace {
const glm::vec3 kInFront{0.0f, 0.0f, 0.5f};
}

void CoinEffect3DPartical::Describe(engine::FieldTable& table) {
    table.Ref("targetTransform", &CoinEffect3DPartical::targetTransform).Optional();
    table.Ref("targetTrn", &CoinEffect3DPartical::targetTrn).Optional();
    table.Float("speed", &CoinEffect3DPartical::speed).Optional();
    table.Float("waitTime", &CoinEffect3DPartical::waitTime).Optional();
}

glm::vec3 CoinEffect3DPartical::Destination() const {
    // Without a target the last destination comes back unchanged, so particles under way keep
    // heading for the same local point.
    const engine::RectTransform* target = targetTransform.Get();
    if (!target) {
        return targetPosition;
    }
    const engine::Camera* camera = engine::Camera::main(scene());
    glm::vec3 screen = EffectWorldPosition(target->gameObject());
    glm::vec3 world =
        camera
            ? camera->ViewportToWorldPoint(camera->WorldToViewportPoint(camera->ScreenToWorldPoint(screen)))
            : screen;
    // The offset is added before the change to local space, so it is half a unit along world z
    // however this object is turned.
    return transform().InverseTransformPoint(world + kInFront);
}

void CoinEffect3DPartical::OnStart() {
    if (const engine::Camera* camera = engine::Camera::main(scene())) {
        glm::ivec2 size = glm::ivec2(engine::Canvas::ScreenSize());
        glm::vec3 centre(static_cast<float>(size.x / 2), static_cast<float>(size.y / 2), 0.0f);
        glm::vec3 viewport = camera->WorldToViewportPoint(camera->ScreenToWorldPoint(centre));
        transform().SetPosition(camera->ViewportToWorldPoint({viewport.x, viewport.y, 0.0f}) + kInFront);
    }
    particleSys = gameObject().GetComponent<engine::ParticleSystem>();
    engine::ParticleSystem* system = particleSys.Get();
    if (!system) {
        return;
    }
    // A negative maximum counts as 0. With no slots there are no records, and Flight finishes on
    // its first pass.
    particles.assign(static_cast<std::size_t>(std::max(system->maxParticles, 0)), engine::Particle{});
    // Has to follow the move above, because the local point depends on where this object stands.
    targetPosition = Destination();
    engine::Random& random = engine::Service<engine::Random>::Get();
    particleObjs.clear();
    for (std::size_t i = 0; i < particles.size(); ++i) {
        particleObjs.push_back({random.Range(0.5f, 2.0f), 0.0f, true});
    }
    StartRoutine(Flight());
}

engine::Routine CoinEffect3DPartical::Flight() {
    co_await engine::WaitForSeconds(0.21);
    while (true) {
        if (!targetTransform.Get()) {
            co_await engine::NextFrame();
        }
        engine::ParticleSystem* system = particleSys.Get();
        if (!system) {
            co_await engine::NextFrame();
            continue;
        }
        int live = system->GetParticles(particles);
        float seconds = time().deltaTime;
        // The element may have moved since the last step; within a step it stands still, so
        // one look serves every particle.
        targetPosition = Destination();
        for (std::size_t i = 0; i < particleObjs.size(); ++i) {
            particleObj& record = particleObjs[i];
            if (!record.isStart) {
                continue;
            }
            // Progress, not distance, decides arrival. At rate 2 and 0.02 s the first step moves
            // nothing (2 x 0) and lifts progress to 0.1 x 2 x 0.02 = 0.004; the next covers 0.008
            // of the remaining way.
            if (StepParticle(particles[i].position, targetPosition, record.speed, record.moveTime, seconds)) {
                // Later records move down one place: if record 1 of 0 to 3 goes, record 2 becomes
                // record 1, sits out this frame and drives slot 1 from the next. The reference
                // `record` must not be used after this.
                particleObjs.erase(particleObjs.begin() + static_cast<std::ptrdiff_t>(i));
                system->SetParticles(particles, live);
                HapticsManager::Vibrate(ImpactFeedback::Light);
            }
        }
        system->SetParticles(particles, live);
        if (particleObjs.empty()) {
            engine::LogLine("Over");
            gameObject().SetActive(false);
            co_return;
        }
        co_await engine::NextFrame();
    }
}

} // namespace game
