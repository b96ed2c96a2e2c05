#include "progress/LevelCycle.h"

#include <cassert>

namespace game {

LevelCycle::LevelCycle(std::int32_t count) : count_(count) {
    assert(count >= 1 && "a level cycle holds at least one level");
}

std::int32_t LevelCycle::Next(std::int32_t level) const {
    return level >= count_ ? 1 : level + 1;
}

std::int32_t LevelCycle::Wrap(std::int32_t level) const {
    // In 64 bits, so that the lowest int wraps too.
    std::int64_t offset = (static_cast<std::int64_t>(level) - 1) % count_;
    return static_cast<std::int32_t>(offset < 0 ? offset + count_ + 1 : offset + 1);
}

} // namespace game
