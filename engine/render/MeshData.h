#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// One corner of a lit mesh: its position and its outward normal, in the mesh's own space.
struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
};

// A triangle mesh made in code: three indices per triangle, counter-clockwise seen from outside
// in the engine's axes (+X right, +Y up, +Z forward). The renderer uploads it once.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
};

} // namespace engine
