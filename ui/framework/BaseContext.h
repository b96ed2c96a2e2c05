#pragma once

#include "ui/framework/UIType.h"

namespace game {

// One entry of the screen stack: the screen it belongs to and what that screen needs when it
// opens. Each screen has its subclass named after it (WinViewContext, OfflineMoneyViewContext).
class BaseContext {
public:
    explicit BaseContext(const UIType& viewType) : ViewType(&viewType) {}
    virtual ~BaseContext() = default;

    // The screen's descriptor, one of UIType's static descriptors. Nothing in the game changes
    // it after construction.
    const UIType* ViewType;
};

} // namespace game
