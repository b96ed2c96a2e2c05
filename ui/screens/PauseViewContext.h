#pragma once

#include "ui/framework/BaseContext.h"

namespace game {

// The pause panel's context, pushed by the in-level screen's pause button or key; no data.
class PauseViewContext : public BaseContext {
public:
    PauseViewContext() : BaseContext(UIType::PauseView) {}
};

} // namespace game
