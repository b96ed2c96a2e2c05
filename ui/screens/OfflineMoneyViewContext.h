#pragma once

#include <cstdint>

#include "ui/framework/BaseContext.h"

namespace game {

// The offline earnings dialog's context, pushed by the home screen's offline check with the
// coins earned.
class OfflineMoneyViewContext : public BaseContext {
public:
    explicit OfflineMoneyViewContext(std::int32_t _moneyCount)
        : BaseContext(UIType::OfflineMoneyView), moneyCount(_moneyCount) {}

    std::int32_t moneyCount; ///< coins on offer [Limit: >= 0]
};

} // namespace game
