/*
 * Gathers boxes, meshes and single triangles into one triangle list for the navigation mesh build.
 * Each shape is broken down until it reaches AddTriangle, the one place that writes the arrays, so
 * winding and the area check are handled there. vertices_ and areas_ run in parallel: triangle i
 * has corners 3i to 3i + 2 and area i.
 */
#include "engine/nav/NavMeshBuildInput.h"

#include <array>
#include <cassert>

namespace engine {

void NavMeshBuildInput::AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                                    std::uint8_t area) {
    assert((area < navareas::kCount || area == navareas::kNotWalkable) && "area out of range");
    // The mesh builder reads a triangle's upward side from its winding: store every triangle
    // facing up, so that callers need not care about the order of corners or mirrored boxes.
    glm::vec3 normal = glm::cross(b - a, c - a);
    vertices_.push_back(a);
    // For corners (0,0,0), (1,0,0), (0,0,1) the normal is (0,-1,0), so the last two are swapped
    // and it becomes (0,1,0). Vertical triangles have y = 0 and keep their order.
    if (normal.y >= 0.0f) {
        vertices_.push_back(b);
        vertices_.push_back(c);
    } else {
        vertices_.push_back(c);
        vertices_.push_back(b);
    }
    areas_.push_back(area);
}

void NavMeshBuildInput::AddBox(const glm::mat4& localToWorld, const glm::vec3& size, std::uint8_t area) {
    glm::vec3 h = size * 0.5f;
    std::array<glm::vec3, 8> c;
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i choose the +x, +y and +z side. For size (2,1,4), corner 5 (bits 0
        // and 2) is (1,-0.5,2). kFaces relies on this numbering.
        glm::vec3 local((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        c[static_cast<std::size_t>(i)] = glm::vec3(localToWorld * glm::vec4(local, 1.0f));
    }
    // Faces as corner quads: -x, +x, -y, +y, -z, +z.
    static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                         {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (const auto& f : kFaces) {
        AddTriangle(c[f[0]], c[f[1]], c[f[2]], area);
        AddTriangle(c[f[0]], c[f[2]], c[f[3]], area);
    }
}

void NavMeshBuildInput::AddBox(const glm::vec3& center, const glm::vec3& size, std::uint8_t area) {
    glm::mat4 m(1.0f);
    m[3] = glm::vec4(center, 1.0f);
    AddBox(m, size, area);
}

void NavMeshBuildInput::AddMesh(const std::vector<glm::vec3>& vertices,
                                const std::vector<std::uint32_t>& indices, std::uint8_t area) {
    assert(indices.size() % 3 == 0 && "indices come in triples");
    // The bound skips an incomplete last triple when asserts are compiled out: 7 indices give two
    // triangles. An index outside vertices makes at() throw, with the earlier triangles already
    // added.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        AddTriangle(vertices.at(indices[i]), vertices.at(indices[i + 1]), vertices.at(indices[i + 2]), area);
    }
}

glm::vec3 NavMeshBuildInput::boundsMin() const {
    if (vertices_.empty()) {
        return glm::vec3(0.0f);
    }
    // Starting from a real corner matters: starting from zero would give a map that lies wholly
    // above y = 10 a lowest y of 0.
    glm::vec3 lo = vertices_.front();
    for (const glm::vec3& v : vertices_) {
        lo = glm::min(lo, v);
    }
    return lo;
}

glm::vec3 NavMeshBuildInput::boundsMax() const {
    if (vertices_.empty()) {
        return glm::vec3(0.0f);
    }
    glm::vec3 hi = vertices_.front();
    for (const glm::vec3& v : vertices_) {
        hi = glm::max(hi, v);
    }
    return hi;
}

} // namespace engine
