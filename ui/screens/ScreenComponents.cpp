/*
 * Binds the classes of the screens, and of one hint, to text names in a component registry that
 * the caller passes in.
 */
#include "ui/screens/ScreenComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "ui/screens/ClimbHint.h"
#include "ui/screens/GameView.h"
#include "ui/screens/HomeView.h"
#include "ui/screens/LoseView.h"
#include "ui/screens/OfflineMoneyView.h"
#include "ui/screens/PauseView.h"
#include "ui/screens/WinView.h"

namespace game {

// Each name is a plain literal, not derived from the class: renaming a class leaves its registered
// name unchanged.
void RegisterScreenComponents(engine::ComponentRegistry& registry) {
    registry.Register<HomeView>("HomeView");
    registry.Register<GameView>("GameView");
    registry.Register<ClimbHint>("ClimbHint");
    registry.Register<WinView>("WinView");
    registry.Register<LoseView>("LoseView");
    registry.Register<OfflineMoneyView>("OfflineMoneyView");
    registry.Register<PauseView>("PauseView");
}

} // namespace game
