#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldTable.h"
#include "engine/ui/RectTransform.h"

namespace game {

// The effect dispatcher, placed once in the game scene with the six effect templates. Each
// operation clones a template, places and starts it and destroys the clone after a fixed
// lifetime (coin flight 1 s, blood 2 s, explosion 4 s, star 6 s, UI shower 5 s), so callers
// keep nothing. The live instance is vfxHelper from OnCreate to OnDestroy (a handle, absent once
// the object is gone); its destruction with the scene also tears the object pools down.
//
// The static Play calls write the `vfx` trace entry and forward to the instance; with no
// dispatcher in the scene (a level run built without one) they only trace.
class VfxHelper : public engine::Component {
public:
    static inline engine::Ref<VfxHelper> vfxHelper;

    engine::Ref<engine::GameObject> coinEffectObj;   ///< a UI node with a ParticleTarget
    engine::Ref<engine::GameObject> zombieBloodFx;   ///< a world particle burst
    engine::Ref<engine::GameObject> doorExplodeFx;   ///< a world particle burst
    engine::Ref<engine::GameObject> coinEffect2D;    ///< a UI node with a CoinEffect
    engine::Ref<engine::GameObject> diamondEffect2D; ///< a UI node with a CoinEffect
    engine::Ref<engine::GameObject> starEffectObj;   ///< played where the template stands

    static void Describe(engine::FieldTable& table);
    static VfxHelper* GetInstance() { return vfxHelper.Get(); }

    // Particle coins fly to `target` (a coin label) and pulse as each arrives.
    static void PlayCoinEffect(engine::RectTransform& target);
    // A blood burst at a world position.
    static void PlayZombieBlood(const glm::vec3& pos);
    // An explosion at a world position; logs "PlayDoorExplode".
    static void PlayDoorExplode(const glm::vec3& pos);
    static void PlayStarEffect();
    // A UI shower to the home screen's coin text: 0 = coins, 1 = diamonds; any other type
    // does nothing.
    static void PlayCoinEffect2D(std::int32_t type);

    // The path of the home screen's coin text below the home screen's node.
    static constexpr const char* kHomeCoinText = "TopBar/CoinPanel/coinText";

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    // The home screen's node from the screen registry, looked up once.
    engine::GameObject* HomeScreen();
    void CoinEffectAt(engine::RectTransform& target);
    void BurstAt(const engine::Ref<engine::GameObject>& original, const glm::vec3& pos, double lifetime);
    void StarEffect();
    void Shower(std::int32_t type);

    engine::Ref<engine::GameObject> homeView;
};

} // namespace game
