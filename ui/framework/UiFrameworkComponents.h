#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// Registers the screen framework's components: GameRoot, CanvasRoot, the example menus and
// TestLevelItem.
void RegisterUiFrameworkComponents(engine::ComponentRegistry& registry);

} // namespace game
