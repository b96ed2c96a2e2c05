/*
 * Pairs each component class of the screen framework with a text name in the engine's component
 * registry.
 */
#include "ui/framework/UiFrameworkComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "ui/framework/CanvasRoot.h"
#include "ui/framework/GameRoot.h"
#include "ui/framework/MainMenuView.h"
#include "ui/framework/NextMenuView.h"
#include "ui/framework/OptionMenuView.h"
#include "ui/framework/ScreenKeys.h"
#include "ui/framework/TestLevelItem.h"

namespace game {

// The names are separate literals: renaming a class does not change the name it is registered
// under. ScreenKeys is registered here too, beside the example menus.
void RegisterUiFrameworkComponents(engine::ComponentRegistry& registry) {
    registry.Register<GameRoot>("GameRoot");
    registry.Register<CanvasRoot>("CanvasRoot");
    registry.Register<MainMenuView>("MainMenuView");
    registry.Register<OptionMenuView>("OptionMenuView");
    registry.Register<NextMenuView>("NextMenuView");
    registry.Register<TestLevelItem>("TestLevelItem");
    registry.Register<ScreenKeys>("ScreenKeys");
}

} // namespace game
