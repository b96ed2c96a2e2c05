#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldTable.h"

namespace game {

// Pours a stream of coins from a source point into a target node: count coins come out over
// generateTime seconds, each bursts to a random point around the source, then bends into the
// target while it spins; onFinish hears 0 at the first arrival and 1 after the last. Idle
// coins wait per type under the inactive gameObjectPool holder, so later plays reuse them.
// Driven by PlayAnim; several plays may run at once, each as its own routine.
class ResEffect : public engine::Component {
public:
    struct Coin {
        std::int32_t type = 0;  ///< index into ResTemplate, and the pool key
        float mMoveTime = 0.0f; ///< progress of the current flight [0, 1]
        engine::Ref<engine::GameObject> mTransform;
        glm::vec3 rotateSpeed{0.0f}; ///< degrees per second about the coin's own axes; kept on reuse
    };
    using OnFinish = std::function<void(std::int32_t)>;

    float generateTime = 1.0f;     ///< seconds over which one play's coins come out [Limit: >= 0]
    float explosionRadius = 40.0f; ///< burst radius, percent of the source-to-target distance
    float moveSpeed = 20.0f;       ///< world units per second; flight time = distance / moveSpeed [> 0]
    float rotateSpeed = 3.0f;      ///< multiplier of the random spin rates
    std::vector<engine::Ref<engine::GameObject>> ResTemplate;
    engine::Ref<engine::GameObject> gameObjectPool;
    std::map<std::int32_t, std::vector<Coin>> objectPool;

    static void Describe(engine::FieldTable& table);

    void Init(engine::GameObject* _gameObjectPool, const std::vector<engine::GameObject*>* templateList);
    void Play(std::int32_t type, const glm::vec3& source, engine::GameObject& target, std::int32_t count,
              OnFinish onFinish);
    Coin GetACoin(std::int32_t type, const glm::vec3& sourceIn);
    Coin InstantCoin(std::int32_t type, const glm::vec3& source);
    void ReleaseACoin(Coin& coin);
    // Frees the idle coins and the tables; coins in flight keep flying.
    void Destroy();
    engine::Routine OnAnimation(float flyTime, std::int32_t type, glm::vec3 sourceIn,
                                engine::Ref<engine::GameObject> targetIn, std::int32_t count, float rate,
                                float radius, OnFinish onFinish);

private:
    bool poolMade_ = false;
};

} // namespace game
