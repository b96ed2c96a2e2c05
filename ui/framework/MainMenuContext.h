#pragma once

#include "ui/framework/BaseContext.h"

namespace game {

// The main menu's context (one of the example menus that show how screens are built).
class MainMenuContext : public BaseContext {
public:
    MainMenuContext() : BaseContext(UIType::MainMenu) {}
};

} // namespace game
