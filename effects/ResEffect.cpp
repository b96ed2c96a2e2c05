/*
 * Each Play call becomes its own OnAnimation routine, which draws coins from GetACoin, moves them
 * once per frame and hands each to ReleaseACoin on arrival. The routines share objectPool and
 * ResTemplate, so a coin released by one stream can be reused by another of the same type. Init
 * supplies the templates and has to run before a play that should show anything. A coin without a
 * template still flies as a bare record, so the timing and the onFinish calls stay the same.
 */
#include "effects/ResEffect.h"

#include <cmath>

#include "effects/FlyProgress.h"
#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/core/Transform.h"
#include "engine/random/Random.h"

namespace game {

void ResEffect::Describe(engine::FieldTable& table) {
    table.Float("generateTime", &ResEffect::generateTime).Optional();
    table.Float("explosionRadius", &ResEffect::explosionRadius).Optional();
    table.Float("moveSpeed", &ResEffect::moveSpeed).Optional();
    table.Float("rotateSpeed", &ResEffect::rotateSpeed).Optional();
}

// A null holder leaves the whole component as it was, templates included. A null templateList
// still resets the pool but keeps the earlier templates.
void ResEffect::Init(engine::GameObject* _gameObjectPool,
                     const std::vector<engine::GameObject*>* templateList) {
    if (!_gameObjectPool) {
        return;
    }
    // Coins parked under the holder are hidden by its inactive state, so ReleaseACoin never has to
    // deactivate them one by one.
    _gameObjectPool->SetActive(false);
    gameObjectPool = _gameObjectPool;
    objectPool.clear();
    poolMade_ = true;
    if (!templateList) {
        return;
    }
    ResTemplate.clear();
    for (engine::GameObject* original : *templateList) {
        // Null entries are stored too, because a coin's type is its index here; skipping one would
        // shift all later types.
        ResTemplate.emplace_back(original);
        if (original) {
            original->SetActive(false);
        }
    }
}

void ResEffect::Play(std::int32_t type, const glm::vec3& source, engine::GameObject& target,
                     std::int32_t count, OnFinish onFinish) {
    float distance = glm::distance(source, target.transform().position());
    float flyTime = distance / moveSpeed;
    float rate = generateTime / static_cast<float>(count);
    float radius = distance * explosionRadius / 100.0f;
    StartRoutine(OnAnimation(flyTime, type, source, &target, count, rate, radius, std::move(onFinish)));
}

ResEffect::Coin ResEffect::InstantCoin(std::int32_t type, const glm::vec3& source) {
    Coin coin;
    coin.type = type;
    engine::Random& random = engine::Service<engine::Random>::Get();
    // The draws are separate statements because C++ leaves the evaluation order of constructor
    // arguments open; this way x, y and z take the random values in a fixed order.
    float x = random.Value();
    float y = random.Value();
    float z = random.Value();
    coin.rotateSpeed =
        glm::vec3(ClampedLerp(0, 360, x), ClampedLerp(0, 360, y), ClampedLerp(0, 360, z)) * rotateSpeed;
    // A negative type turns into a huge index, so the one bounds check covers both ends and yields
    // a coin without an object.
    auto index = static_cast<std::size_t>(type);
    const engine::GameObject* original = index < ResTemplate.size() ? ResTemplate[index].Get() : nullptr;
    if (original) {
        engine::GameObject& clone = scene().Instantiate(*original, nullptr);
        clone.transform().SetPositionAndRotation(source, random.Rotation());
        clone.SetActive(true);
        coin.mTransform = &clone;
    }
    return coin;
}

ResEffect::Coin ResEffect::GetACoin(std::int32_t type, const glm::vec3& sourceIn) {
    // Set here as well as in Init, so that Destroy does its work even if coins were made without a
    // holder.
    poolMade_ = true;
    std::vector<Coin>& idle = objectPool[type];
    Coin coin;
    if (!idle.empty()) {
        // The coin idle for longest goes first. It keeps its spin rates, and its progress is
        // already 0 from ReleaseACoin.
        coin = idle.front();
        idle.erase(idle.begin());
    } else {
        coin = InstantCoin(type, sourceIn);
    }
    if (engine::GameObject* object = coin.mTransform.Get()) {
        object->transform().SetPosition(sourceIn);
        // Leaving the inactive holder is what makes a reused coin visible again. The scale is
        // written last, so nothing the change of parent did to it remains.
        object->transform().SetParent(&transform(), true);
        object->transform().SetLocalScale(glm::vec3(1.0f));
    }
    return coin;
}

void ResEffect::ReleaseACoin(Coin& coin) {
    engine::GameObject* object = coin.mTransform.Get();
    if (object) {
        object->transform().SetLocalPosition(glm::vec3(0.0f));
        if (engine::GameObject* holder = gameObjectPool.Get()) {
            object->transform().SetParent(&holder->transform(), true);
        }
    }
    // The progress must be cleared before the record is copied into the pool, or the next flight
    // would start at its end.
    coin.mMoveTime = 0.0f;
    objectPool[coin.type].push_back(coin);
}

// A second call in a row does nothing. Since the templates go too, coins made afterwards have no
// object until Init supplies a new list.
void ResEffect::Destroy() {
    if (!poolMade_) {
        return;
    }
    for (auto& [type, idle] : objectPool) {
        for (auto it = idle.rbegin(); it != idle.rend(); ++it) {
            if (engine::GameObject* object = it->mTransform.Get()) {
                scene().Destroy(*object);
            }
            it->mTransform = nullptr;
        }
    }
    ResTemplate.clear();
    objectPool.clear();
    poolMade_ = false;
}

// The source is taken by value and the target as a handle because the routine outlives the Play
// call that started it.
engine::Routine ResEffect::OnAnimation(float flyTime, std::int32_t type, glm::vec3 sourceIn,
                                       engine::Ref<engine::GameObject> targetIn, std::int32_t count,
                                       float rate, float radius, OnFinish onFinish) {
    std::vector<glm::vec3> controlPoints;
    std::vector<Coin> flying;
    float clock = 0.0f;
    std::int32_t emitted = 0;
    // A flight of no length arrives at once.
    float k = flyTime > 0.0f ? 1.0f / flyTime : INFINITY;
    bool firstArrived = false;
    engine::Random& random = engine::Service<engine::Random>::Get();
    while (true) {
        float seconds = time().deltaTime;
        // Emission: the clock keeps the remainder, so coins come out one rate apart on average.
        if (emitted < count) {
            clock += seconds;
            // With rate 0.1, a first frame of 0.016 s gives ceil(0.16) = 1, so one coin leaves at
            // once and the clock drops to -0.084; the next leaves when the clock is above 0 again.
            // A generateTime of 0 makes the quotient infinite, and all coins leave in the first
            // frame that has any duration.
            for (int loop = 0; std::ceil(clock / rate) > static_cast<float>(loop) && emitted < count;
                 ++loop) {
                flying.push_back(GetACoin(type, sourceIn));
                // controlPoints runs parallel to flying by index, so both must grow and shrink
                // together.
                controlPoints.push_back(random.InsideUnitSphere() * radius);
                clock -= rate;
                ++emitted;
            }
        }
        // Motion, from the last coin down, so that removals skip nothing.
        glm::vec3 target = targetIn.Get() ? targetIn->transform().position() : sourceIn;
        for (std::size_t n = flying.size(); n-- > 0;) {
            Coin& coin = flying[n];
            float p = coin.mMoveTime;
            glm::vec3 burst = sourceIn + controlPoints[n];
            // The burst offset is complete at p = 0.2 while the pull to the target runs over the
            // whole flight. At p = 0.1 a coin is aimed halfway out to its burst point and then
            // drawn a tenth of the way to the target.
            glm::vec3 a = glm::mix(sourceIn, burst, std::clamp(5.0f * p, 0.0f, 1.0f));
            if (engine::GameObject* object = coin.mTransform.Get()) {
                engine::Transform& node = object->transform();
                node.SetPosition(glm::mix(a, target, std::clamp(p, 0.0f, 1.0f)));
                node.SetLocalRotation(node.localRotation() * engine::EulerToQuat(coin.rotateSpeed * seconds));
            }
            // An infinite k times a frame of 0 seconds would not be a number, so that case sets
            // the end value directly.
            coin.mMoveTime = std::isinf(k) ? 1.0f : AdvanceProgress(p, k, seconds);
            if (coin.mMoveTime >= 1.0f) {
                if (!firstArrived && onFinish) {
                    firstArrived = true;
                    onFinish(0);
                }
                // The coin refers to a slot of flying, so it has to be released before that slot
                // is erased.
                ReleaseACoin(coin);
                flying.erase(flying.begin() + static_cast<std::ptrdiff_t>(n));
                controlPoints.erase(controlPoints.begin() + static_cast<std::ptrdiff_t>(n));
            }
        }
        // An empty flying list alone is not the end: with a flight of 0.05 s and a rate of 0.1 s,
        // it is empty between coins.
        if (emitted >= count && flying.empty()) {
            if (onFinish) {
                onFinish(1);
            }
            co_return;
        }
        co_await engine::NextFrame();
    }
}

} // namespace game
