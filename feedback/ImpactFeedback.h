#pragma once

#include <cstdint>

namespace game {

// Strength of an impact pulse.
enum class ImpactFeedback : std::int32_t { Light = 0, Medium = 1, Heavy = 2 };

// Kind of a notification pulse (no caller in the game).
enum class NotificationFeedback : std::int32_t { Success = 0, Warning = 1, Error = 2 };

} // namespace game
