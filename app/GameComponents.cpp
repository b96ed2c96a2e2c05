#include "app/GameComponents.h"

#include "effects/EffectsComponents.h"
#include "engine/EngineComponents.h"
#include "engine/data/ComponentRegistry.h"
#include "input/InputComponents.h"
#include "level/LevelComponents.h"
#include "samples/SampleComponents.h"

namespace app {

void RegisterGameComponents(engine::ComponentRegistry& registry) {
    engine::RegisterEngineComponents(registry);
    game::RegisterInputComponents(registry);
    game::RegisterLevelComponents(registry);
    game::RegisterEffectsComponents(registry);
    game::RegisterSampleComponents(registry);
}

} // namespace app
