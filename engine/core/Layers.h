#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// The scene's physics layers. A layer mask has bit (1 << layer) set for each layer it holds.
namespace layers {
inline constexpr int kDefault = 0;       // walkable ground and everything else
inline constexpr int kIgnoreRaycast = 2; // never hit by rays
inline constexpr int kUI = 5;
inline constexpr int kPlayer = 8;  // crowd members
inline constexpr int kClimber = 9; // the climbable face of a building
inline constexpr int kLeader = 10; // the lead character: meets the world, not its own crowd

// The layers that rays hit when no mask is given: every layer but kIgnoreRaycast.
inline constexpr std::uint32_t kDefaultRaycastMask = ~(1u << kIgnoreRaycast);

// "Default", "Ignore Raycast", "UI", "Player", "Climber", "Leader"; nothing for an unknown name.
std::optional<int> FromName(std::string_view name);
std::string_view Name(int layer);
} // namespace layers

} // namespace engine
