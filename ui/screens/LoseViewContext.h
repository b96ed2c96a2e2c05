#pragma once

#include "ui/framework/BaseContext.h"

namespace game {

// The lose screen's context, pushed when the crowd runs out (or by the in-level screen); no data.
class LoseViewContext : public BaseContext {
public:
    LoseViewContext() : BaseContext(UIType::LoseView) {}
};

} // namespace game
