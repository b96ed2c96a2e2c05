#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldTable.h"

namespace engine {
class Animator;
class NavMeshAgent;
} // namespace engine

namespace game {

class BaseEnemy;
class ZombiesControl;

// One crowd member: its run animation follows its agent's speed, it attacks the obstacle it
// touches, and it leaves the crowd when it dies.
class ZombieScript : public engine::Component {
public:
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::NavMeshAgent> agent;
    // The member is hitting an obstacle.
    bool isAttacking = false;
    // Seconds until the next hit. [Limit: >= 0]
    float attackDeltaTime = 0.5f;
    engine::Ref<BaseEnemy> targetEnemy;
    engine::Ref<ZombiesControl> zombiesControl;

    static void Describe(engine::FieldTable& table);

    // Starts hitting `obstacle`: once 0.5 s after the first attack began, then every second.
    void PlayAttack(BaseEnemy& obstacle);
    // Stops hitting; the target and the timer keep their values.
    void StopAttack();

    // The member dies: it leaves the crowd (the label drops by one), blood plays, a light pulse,
    // and its object is destroyed. A second death in the same frame does nothing.
    void DestroySelf();
    bool isDead() const { return dead_; }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void AttackTick();

    bool dead_ = false;
};

} // namespace game
