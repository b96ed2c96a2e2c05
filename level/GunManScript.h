#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldTable.h"

namespace engine {
class Animator;
}

namespace game {

// A gunman beside the track. He looks for crowd members along three rays of 6 units (ahead,
// and 30 degrees to either side); when one is seen he turns to it, shows the alert sign, fires,
// and half a shot interval later the member dies. Then he looks again.
class GunManScript : public engine::Component {
public:
    // The muzzle flash: active exactly while a shot is under way.
    engine::Ref<engine::GameObject> fireFx;
    // The alert sign shown while shooting.
    engine::Ref<engine::GameObject> alertMark;
    // Seconds; a shot takes half of it. [Limit: > 0]
    float shootInterval = 0.5f;
    engine::Ref<engine::GameObject> mTrans;
    engine::Ref<engine::Animator> animator;
    // The member being shot.
    engine::Ref<engine::GameObject> targetTrans;
    bool isShooting = false;

    static void Describe(engine::FieldTable& table);

    void CheckPlayerInSight();
    void CheckShoot();
    void PlayShoot();

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    float shotTimer_ = 0.0f;
};

} // namespace game
