#include "app/GameComponents.h"

#include "engine/data/ComponentRegistry.h"

namespace app {

void RegisterGameComponents(engine::ComponentRegistry& registry) {
    // The folders of the game add their Register<Subsystem>Components calls here as they land.
    (void)registry;
}

} // namespace app
