#pragma once

#include <string_view>

namespace game {

// Why a level was lost, as the game knows it when it opens the lose screen: the crowd was shot
// down on the track by the gunmen, it was too small for the building's ladder, or the run was
// given up at a door that would not break (the built-in player's two-minute limit).
enum class LoseCause { Gunmen, Ladder, Time };

// "gunmen", "ladder", "time": the names of the built-in player's record and the trace.
constexpr std::string_view LoseCauseName(LoseCause cause) {
    switch (cause) {
    case LoseCause::Gunmen:
        return "gunmen";
    case LoseCause::Ladder:
        return "ladder";
    case LoseCause::Time:
        break;
    }
    return "time";
}

} // namespace game
