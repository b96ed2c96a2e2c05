#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// Registers the screens: HomeView, GameView, WinView, LoseView and OfflineMoneyView.
void RegisterScreenComponents(engine::ComponentRegistry& registry);

} // namespace game
