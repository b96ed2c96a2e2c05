#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// Registers the analytics components: PublishSDKManager and DataLogScript.
void RegisterAnalyticsComponents(engine::ComponentRegistry& registry);

} // namespace game
