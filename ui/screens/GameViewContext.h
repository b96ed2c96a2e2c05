#pragma once

#include "ui/framework/BaseContext.h"

namespace game {

// The in-level screen's context, pushed by the home screen's start button; no data.
class GameViewContext : public BaseContext {
public:
    GameViewContext() : BaseContext(UIType::GameView) {}
};

} // namespace game
