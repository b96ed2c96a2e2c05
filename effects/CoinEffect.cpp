/*
 * Scatters copies of an icon around the effect, then flies them to a target. PlayCoinEffect makes
 * the copies and starts the scatter, enumerator waits for it to finish before starting the
 * flights, and UpdateHomeView waits those out and destroys the effect's own object, so an instance
 * plays once. Each wait has the same length as the tweens it follows: waitTime for the scatter and
 * speed, a duration in seconds, for the flight.
 */
#include "effects/CoinEffect.h"

#include <glm/glm.hpp>

#include "effects/EffectSpace.h"
#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/random/Random.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "feedback/HapticsManager.h"

namespace game {

void CoinEffect::Describe(engine::FieldTable& table) {
    table.Ref("coin", &CoinEffect::coin);
    table.Ref("diamond", &CoinEffect::diamond).Optional();
    table.Ref("target", &CoinEffect::target).Optional();
    table.Float("speed", &CoinEffect::speed);
    table.Int("coinNum", &CoinEffect::coinNum);
    table.Float("raidus", &CoinEffect::raidus);
    table.Float("waitTime", &CoinEffect::waitTime);
}

// Pulses are a quarter of the count apart, rounded down: 20 coins pulse at steps 5, 10 and 15, but
// 10 coins at 2, 4, 6 and 8. Below 4 coins the interval is 0, and testing it first avoids a modulo
// by zero.
bool CoinEffect::PulsesOnStep(std::int32_t count, std::int32_t c) {
    std::int32_t interval = count / 4;
    return interval > 0 && c != 0 && c % interval == 0;
}

void CoinEffect::Play() {
    PlayCoinEffect(coinNum);
}

namespace {
// A tween of an element's position (UI or world) along a straight line, in `space`.
void TweenPosition(engine::GameObject& icon, const glm::vec3& end, float seconds, bool world,
                   std::function<void()> done) {
    glm::vec3 start = world ? EffectWorldPosition(icon) : EffectLocalPosition(icon);
    // Looked up again on each update, so an icon that has gone is skipped.
    engine::Ref<engine::GameObject> ref = &icon;
    auto handle = icon.scene().tweens().FloatTo(icon, 0.0f, 1.0f, seconds, [ref, start, end, world](float t) {
        if (engine::GameObject* object = ref.Get()) {
            glm::vec3 at = glm::mix(start, end, t);
            world ? SetEffectWorldPosition(*object, at) : SetEffectLocalPosition(*object, at);
        }
    });
    if (done) {
        handle.OnComplete(std::move(done));
    }
}
} // namespace

void CoinEffect::PlayCoinEffect(std::int32_t count, engine::GameObject* /*coinTarget*/, float /*coinSpeed*/) {
    coins.clear();
    const engine::GameObject* original = coin.Get();
    // With no coin set or a count of 0 there are no copies, yet the routine below still runs and
    // destroys the object.
    for (std::int32_t i = 0; original && i < count; ++i) {
        coins.emplace_back(&scene().Instantiate(*original, &transform()));
    }
    engine::Random& random = engine::Service<engine::Random>::Get();
    for (const engine::Ref<engine::GameObject>& ref : coins) {
        engine::GameObject* icon = ref.Get();
        if (!icon) {
            continue;
        }
        icon->SetActive(true);
        // Each axis is drawn on its own, so the copies fill a square, not a circle.
        float x = random.Range(-raidus, raidus);
        float y = random.Range(-raidus, raidus);
        TweenPosition(*icon, {x, y, 0.0f}, waitTime, false, nullptr);
    }
    StartRoutine(enumerator());
}

engine::Routine CoinEffect::enumerator() {
    co_await engine::WaitForSeconds(waitTime);
    float factor = 1.0f;
    if (engine::GameObject* canvasObject = scene().Find("Canvas")) {
        if (engine::Canvas* canvas = canvasObject->GetComponent<engine::Canvas>()) {
            factor = canvas->scaleFactor();
        }
    }
    auto count = static_cast<std::int32_t>(coins.size());
    index = count;
    // The offset grows with the canvas: 31 becomes 62 at a scale factor of 2. Without a target, it
    // alone is the end point.
    glm::vec3 end = glm::vec3(31.0f, 0.0f, 0.0f) * factor;
    if (engine::GameObject* counter = target.Get()) {
        end += EffectWorldPosition(*counter);
    }
    engine::Ref<CoinEffect> self = this;
    for (const engine::Ref<engine::GameObject>& ref : coins) {
        if (engine::GameObject* icon = ref.Get()) {
            TweenPosition(*icon, end, speed, true, [self] {
                if (CoinEffect* effect = self.Get()) {
                    --effect->index;
                }
            });
        }
    }
    StartRoutine(UpdateHomeView());
    for (std::int32_t c = 0; c < count; ++c) {
        co_await engine::NextPhysicsStep();
        if (PulsesOnStep(count, c)) {
            HapticsManager::Vibrate(ImpactFeedback::Light);
        }
    }
}

engine::Routine CoinEffect::UpdateHomeView() {
    co_await engine::WaitForSeconds(speed);
    scene().Destroy(gameObject());
}

} // namespace game
