/*
 * Ties each effect component type to the string it is registered under. The string is written out
 * separately from the type, so renaming a class leaves the registered name as it was, and changing
 * a string breaks data that uses the old one.
 */
#include "effects/EffectsComponents.h"

#include "effects/AloneCoinEffect.h"
#include "effects/CoinEffect.h"
#include "effects/CoinEffect3DPartical.h"
#include "effects/ParticleTarget.h"
#include "effects/PlayAnim.h"
#include "effects/ResEffect.h"
#include "effects/RewardCoinEffect.h"
#include "effects/RewardCoinEffect2D.h"
#include "effects/VfxHelper.h"
#include "engine/data/ComponentRegistry.h"

namespace game {

// A new effect component needs its header included above and its own line here.
void RegisterEffectsComponents(engine::ComponentRegistry& registry) {
    registry.Register<ParticleTarget>("ParticleTarget");
    registry.Register<CoinEffect3DPartical>("CoinEffect3DPartical");
    registry.Register<CoinEffect>("CoinEffect");
    registry.Register<RewardCoinEffect>("RewardCoinEffect");
    registry.Register<RewardCoinEffect2D>("RewardCoinEffect2D");
    registry.Register<AloneCoinEffect>("AloneCoinEffect");
    registry.Register<ResEffect>("ResEffect");
    registry.Register<PlayAnim>("PlayAnim");
    registry.Register<VfxHelper>("VfxHelper");
}

} // namespace game
