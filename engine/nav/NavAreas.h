#pragma once

#include <cstdint>

namespace engine {

// Navigation areas. Every walkable triangle of a navigation mesh carries an area index; an
// agent's area mask has bit (1 << area) set for each area it may walk on, and the navigation
// system gives each area a cost that paths weigh their length by.
namespace navareas {
// Number of areas. [Limit: areas 0..15]
inline constexpr int kCount = 16;
// The area of ordinary walkable ground.
inline constexpr std::uint8_t kWalkable = 0;
// Geometry that blocks and is never walked on (walls, the sides of obstacles).
inline constexpr std::uint8_t kNotWalkable = 0xFF;
// A mask that allows every area.
inline constexpr std::uint32_t kAllAreas = (1u << kCount) - 1u;
} // namespace navareas

} // namespace engine
