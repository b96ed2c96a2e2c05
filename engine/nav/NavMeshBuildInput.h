#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/nav/NavAreas.h"

namespace engine {

// The walkable geometry of a map as a triangle soup in world space, with an area per
// triangle: what NavMeshData::Build turns into a navigation mesh. Map loaders and tools fill
// it once (the game's maps are made of boxes, hence AddBox); it is not used after the build.
//
// Triangles whose slope is within the build's walkable slope become walkable ground of their
// area; steeper ones (the sides of a box) and triangles of area navareas::kNotWalkable only
// block. Winding does not matter: every triangle is oriented with its normal upward.
class NavMeshBuildInput {
public:
    // Adds one triangle. area: 0..15, or navareas::kNotWalkable.
    void AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                     std::uint8_t area = navareas::kWalkable);
    // Adds a box of full extent `size` (world units, each > 0) centred on the origin of its
    // local frame, placed by `localToWorld` (position, rotation, scale of the box's object):
    // its 12 triangles, all of `area`. The top face is the walkable part.
    void AddBox(const glm::mat4& localToWorld, const glm::vec3& size,
                std::uint8_t area = navareas::kWalkable);
    // Adds an axis-aligned box from its centre and full size.
    void AddBox(const glm::vec3& center, const glm::vec3& size, std::uint8_t area = navareas::kWalkable);
    // Adds triangles given as index triples into `vertices`.
    void AddMesh(const std::vector<glm::vec3>& vertices, const std::vector<std::uint32_t>& indices,
                 std::uint8_t area = navareas::kWalkable);

    bool empty() const { return areas_.empty(); }
    std::size_t triangleCount() const { return areas_.size(); }
    // Three corners per triangle, in world units.
    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    // One area per triangle.
    const std::vector<std::uint8_t>& areas() const { return areas_; }
    // Lowest and highest corner over every triangle; zero when empty.
    glm::vec3 boundsMin() const;
    glm::vec3 boundsMax() const;

private:
    std::vector<glm::vec3> vertices_;
    std::vector<std::uint8_t> areas_;
};

} // namespace engine
