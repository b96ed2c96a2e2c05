// The GL renderer's meshes: corners shared for flat shading, the shadow disc, and the upload
// and instanced draw of a mesh.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/platform/GlRendererImpl.h"

namespace engine::gl {
namespace {

// The corners of a mesh with equal positions merged: flat shading needs no per-face normals.
struct SharedCorners {
    std::vector<glm::vec3> positions;
    std::vector<std::uint32_t> indices;
};

// Each source vertex is matched against the corners kept so far, and `remap` records the merged
// index it got; the index list is then rewritten through it. Triangles keep their order and
// winding, so culling is unaffected. The search is linear per vertex, so the cost grows with the
// square of the vertex count.
SharedCorners ShareCorners(const MeshData& mesh) {
    SharedCorners shared;
    std::vector<std::uint32_t> remap(mesh.vertices.size());
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const glm::vec3& p = mesh.vertices[i].position;
        auto found = std::find_if(shared.positions.begin(), shared.positions.end(),
                                  [&](const glm::vec3& q) { return glm::distance(p, q) < 1e-5f; });
        // Must be taken before the push: when nothing matched, `found` is the end, and its
        // distance is exactly the slot the new corner is about to fill. The push may also
        // invalidate the iterator.
        remap[i] = static_cast<std::uint32_t>(found - shared.positions.begin());
        if (found == shared.positions.end()) {
            shared.positions.push_back(p);
        }
    }
    for (std::uint32_t index : mesh.indices) {
        shared.indices.push_back(remap[index]);
    }
    return shared;
}

} // namespace

std::vector<std::uint8_t> SpotPixels() {
    std::vector<std::uint8_t> pixels(kSpotSize * kSpotSize);
    for (int y = 0; y < kSpotSize; ++y) {
        for (int x = 0; x < kSpotSize; ++x) {
            // Distance from the centre in radii, at the texel's centre.
            float dx = (static_cast<float>(x) + 0.5f) / kSpotSize * 2.0f - 1.0f;
            float dy = (static_cast<float>(y) + 0.5f) / kSpotSize * 2.0f - 1.0f;
            float r = std::sqrt(dx * dx + dy * dy);
            float t = std::clamp((1.0f - r) / (1.0f - kSpotSolid), 0.0f, 1.0f);
            // Full inside, then a smooth fall to nothing at the rim.
            pixels[static_cast<std::size_t>(y * kSpotSize + x)] =
                static_cast<std::uint8_t>(std::lround(255.0f * t * t * (3.0f - 2.0f * t)));
        }
    }
    return pixels;
}

void GpuMesh::Upload(const MeshData& mesh) {
    SharedCorners shared = ShareCorners(mesh);
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vertices);
    glGenBuffers(1, &indices);
    glGenBuffers(1, &instances);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shared.positions.size() * sizeof(glm::vec3)),
                 shared.positions.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
    // The vertex array records this binding, so Draw gets the indices back by binding `vao` alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(shared.indices.size() * sizeof(std::uint32_t)),
                 shared.indices.data(), GL_STATIC_DRAW);
    indexCount = static_cast<GLsizei>(shared.indices.size());

    // Each attribute pointer captures the array buffer bound when it is set, so this bind has to
    // precede the calls below. Divisor 1 advances them once per instance, not per vertex.
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    auto attribute = [](GLuint location, GLint size, std::size_t offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(offset));
        glVertexAttribDivisor(location, 1);
    };
    // A matrix attribute takes four consecutive vec4 locations, one per column: c = 3 is location
    // 5, 48 bytes into `model`.
    for (GLuint c = 0; c < 4; ++c) {
        attribute(2 + c, 4, offsetof(Instance, model) + c * sizeof(glm::vec4));
    }
    attribute(9, 4, offsetof(Instance, color));
    glBindVertexArray(0);
}

// The caller sets the program, its uniforms and the blend and depth state beforehand; `vao` stays
// bound afterwards.
void GpuMesh::Draw(const Instance* first, std::size_t count) const {
    if (count == 0) {
        return;
    }
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    // A fresh store every draw, so the driver never waits for the previous frame's use.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(Instance)), first, GL_STREAM_DRAW);
    glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
}

void GpuMesh::Release() {
    glDeleteBuffers(1, &vertices);
    glDeleteBuffers(1, &indices);
    glDeleteBuffers(1, &instances);
    glDeleteVertexArrays(1, &vao);
}

} // namespace engine::gl
