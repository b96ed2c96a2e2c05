#pragma once

#include "ui/framework/BaseContext.h"

namespace game {

// The option menu's context (one of the example menus that show how screens are built).
class OptionMenuContext : public BaseContext {
public:
    OptionMenuContext() : BaseContext(UIType::OptionMenu) {}
};

} // namespace game
