#pragma once

#include "ui/framework/BaseContext.h"

namespace game {

// The win screen's context, pushed at a won finish (or by the in-level screen); no data.
class WinViewContext : public BaseContext {
public:
    WinViewContext() : BaseContext(UIType::WinView) {}
};

} // namespace game
