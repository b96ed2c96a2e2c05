#include "level/RoofSpots.h"

#include <array>
#include <cmath>
#include <limits>

#include "engine/physics/PhysicsWorld.h"

namespace game {
namespace {
// Where the members of a cell stand, in cells from its centre: the first in the middle, the
// next ones in between it and its neighbours, so that a full roof looks crowded, not stacked.
constexpr std::array<glm::vec2, 8> kLayerOffsets{{
    {0.0f, 0.0f},
    {0.5f, 0.5f},
    {0.5f, 0.0f},
    {0.0f, 0.5f},
    {0.25f, 0.25f},
    {-0.25f, 0.25f},
    {0.25f, -0.25f},
    {-0.25f, -0.25f},
}};

// How far a member may stand off its place in the pattern, in cells, so that the crowd on the
// roof does not stand in rows.
constexpr float kJitter = 0.1f;

// A fixed scatter in [-1, 1] for a cell and a member in it, the same in every run.
float Scatter(std::uint32_t cell, std::uint32_t member, std::uint32_t axis) {
    std::uint32_t h = cell * 0x9E3779B1u ^ (member + 1u) * 0x85EBCA77u ^ (axis + 1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return static_cast<float>(h & 0xFFFFu) / 32767.5f - 1.0f;
}

// The rays start this far above the landing spots' height, world units.
constexpr float kProbeLift = 1.2f;
constexpr float kProbeReach = 25.0f;
} // namespace

void RoofSpots::Build(const engine::PhysicsWorld& world, std::uint32_t walkableMask,
                      const std::vector<glm::vec3>& landings, float walk) {
    cells_.clear();
    built_ = true;
    if (landings.empty()) {
        return;
    }
    glm::vec3 middle(0.0f);
    for (const glm::vec3& landing : landings) {
        middle += landing;
    }
    middle /= static_cast<float>(landings.size());
    height_ = middle.y;

    // A point is on the roof when a ray down meets walkable ground near the landing height.
    auto onRoof = [&](float x, float z) {
        auto hit = world.Raycast(glm::vec3(x, height_ + kProbeLift, z), glm::vec3(0.0f, -1.0f, 0.0f),
                                 kProbeReach, walkableMask);
        return hit && std::abs(hit->point.y - height_) <= kStep;
    };
    // Room for a member on every side, and the roof walk ends on the roof as well.
    auto fits = [&](float x, float z) {
        return onRoof(x, z) && onRoof(x - kMargin, z) && onRoof(x + kMargin, z) && onRoof(x, z - kMargin) &&
               onRoof(x, z + walk + kMargin);
    };
    // The landing spots are cells too, but they count as taken once: the members who come over
    // the edge land there, so the roof around them fills first.
    for (const glm::vec3& landing : landings) {
        cells_.push_back(Cell{glm::vec2(landing.x, landing.z), 1});
    }
    std::size_t spots = cells_.size();
    for (int row = -kReach; row <= kReach; ++row) {
        for (int column = -kReach; column <= kReach; ++column) {
            glm::vec2 xz(middle.x + static_cast<float>(column) * kCell,
                         middle.z + static_cast<float>(row) * kCell);
            bool clear = true;
            for (std::size_t i = 0; i < spots && clear; ++i) {
                clear = glm::distance(xz, cells_[i].xz) >= kCell;
            }
            if (clear && fits(xz.x, xz.y)) {
                cells_.push_back(Cell{xz, 0});
            }
        }
    }
}

void RoofSpots::Clear() {
    cells_.clear();
    built_ = false;
}

std::optional<RoofSpots::Spot> RoofSpots::Take(const glm::vec3& landing) {
    std::int32_t best = -1;
    std::int32_t fewest = std::numeric_limits<std::int32_t>::max();
    float nearest = std::numeric_limits<float>::infinity();
    glm::vec2 aim(landing.x, landing.z);
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const Cell& cell = cells_[i];
        glm::vec2 d = cell.xz - aim;
        float distance = glm::dot(d, d);
        if (cell.members < fewest || (cell.members == fewest && distance < nearest)) {
            best = static_cast<std::int32_t>(i);
            fewest = cell.members;
            nearest = distance;
        }
    }
    if (best < 0) {
        return std::nullopt;
    }
    Cell& cell = cells_[static_cast<std::size_t>(best)];
    auto cellId = static_cast<std::uint32_t>(best);
    auto layer = static_cast<std::uint32_t>(cell.members);
    glm::vec2 scatter(Scatter(cellId, layer, 0), Scatter(cellId, layer, 1));
    glm::vec2 offset = (kLayerOffsets[layer % kLayerOffsets.size()] + scatter * kJitter) * kCell;
    cell.members += 1;
    return Spot{best, glm::vec3(cell.xz.x + offset.x, height_, cell.xz.y + offset.y)};
}

void RoofSpots::Release(std::int32_t cell) {
    if (cell >= 0 && static_cast<std::size_t>(cell) < cells_.size() &&
        cells_[static_cast<std::size_t>(cell)].members > 0) {
        cells_[static_cast<std::size_t>(cell)].members -= 1;
    }
}

} // namespace game
