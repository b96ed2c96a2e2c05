#pragma once

#include "ui/framework/BaseContext.h"

namespace game {

// The home screen's context, pushed by the screen stack's constructor.
class HomeViewContext : public BaseContext {
public:
    HomeViewContext() : BaseContext(UIType::HomeView) {}
};

} // namespace game
