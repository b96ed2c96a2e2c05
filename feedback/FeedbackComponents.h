#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// Registers the feedback components: MyAudioHelper.
void RegisterFeedbackComponents(engine::ComponentRegistry& registry);

} // namespace game
