#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class PhysicsWorld;
}

namespace game {

// Where the members who climb over the ladder stand on the roof. They are moved there by the
// game, not by the physics, so nothing pushes a crowd apart that lands on the same few landing
// spots: instead the roof is laid out once per climb as a grid of cells a member's width apart,
// kept to the cells over the walkable roof from which the roof walk stays on the roof too, and
// each member who comes over takes the least crowded cell nearest its landing spot. A roof with
// more members than cells takes the next members in between the first ones, a layer at a time.
// ZombiesControl owns one and calls it from its climb steps.
class RoofSpots {
public:
    // Distance between the centres of two cells, world units: about a member's width.
    static constexpr float kCell = 0.6f;
    // Cells looked at on each side of the landing spots' middle, along x and along z.
    static constexpr int kReach = 10;
    // Room kept between a member's middle and the roof's edge, world units: its radius.
    static constexpr float kMargin = 0.3f;
    // How far the roof under a cell may lie below or above the landing spots, world units.
    static constexpr float kStep = 0.5f;

    struct Spot {
        // Index of the cell taken, for Release.
        std::int32_t cell = -1;
        // The cell's place at the landing spots' height, world units; the member stands on the
        // roof under it.
        glm::vec3 position{0.0f};
    };

    // Lays the cells out around `landings` (the landing spots' world positions), at their mean
    // height, over what rays on `walkableMask` meet there, for members who later walk `walk`
    // world units along +z. Without landing spots there are no cells.
    void Build(const engine::PhysicsWorld& world, std::uint32_t walkableMask,
               const std::vector<glm::vec3>& landings, float walk);
    // Forgets the cells: the next climb lays them out anew.
    void Clear();
    bool built() const { return built_; }
    // The landing spots' mean height, world units; the cells are laid out there.
    float height() const { return height_; }
    std::size_t cellCount() const { return cells_.size(); }

    // The place for the next member aiming at `landing`: in the cell with the fewest members,
    // of those the nearest to `landing` (the first in the layout on a tie). None without cells.
    std::optional<Spot> Take(const glm::vec3& landing);
    // A member has left the cell it took.
    void Release(std::int32_t cell);

private:
    struct Cell {
        glm::vec2 xz{0.0f};
        std::int32_t members = 0;
    };

    std::vector<Cell> cells_;
    float height_ = 0.0f;
    bool built_ = false;
};

} // namespace game
