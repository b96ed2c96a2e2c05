#pragma once

#include <cstdint>

namespace game {

// The levels the assets hold, 1 to count(), played in a cycle: after the last comes the first.
// The asset check counts the maps once at start-up (app/AssetCheck) and the program installs the
// cycle as a service (engine::Service<LevelCycle>) for as long as it runs; the level counter's
// operations in Constants read it, so a map added to the assets is a level without a rebuild.
class LevelCycle {
public:
    // `count` levels. [Limit: >= 1]
    explicit LevelCycle(std::int32_t count);

    std::int32_t count() const { return count_; }
    // True for 1..count().
    bool Holds(std::int32_t level) const { return level >= 1 && level <= count_; }
    // The level after `level`: 1 after the last (and after anything beyond it).
    std::int32_t Next(std::int32_t level) const;
    // A level outside 1..count() as the level it wraps to (with 5 levels, 6 is 1 and 0 is 5).
    std::int32_t Wrap(std::int32_t level) const;

private:
    std::int32_t count_;
};

} // namespace game
