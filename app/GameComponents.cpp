#include "app/GameComponents.h"

#include "engine/EngineComponents.h"
#include "engine/data/ComponentRegistry.h"
#include "input/InputComponents.h"
#include "level/LevelComponents.h"

namespace app {

void RegisterGameComponents(engine::ComponentRegistry& registry) {
    engine::RegisterEngineComponents(registry);
    game::RegisterInputComponents(registry);
    game::RegisterLevelComponents(registry);
}

} // namespace app
