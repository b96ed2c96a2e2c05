#pragma once

#include "ui/framework/BaseContext.h"

namespace game {

// The further menu's context (one of the example menus that show how screens are built).
class NextMenuContext : public BaseContext {
public:
    NextMenuContext() : BaseContext(UIType::NextMenu) {}
};

} // namespace game
