/*
 * Turns placed boxes into a flat list of lit, camera-facing quads. A table of the unit box's
 * corners is derived once from the box mesh, so corner order and winding agree with that mesh.
 * Begin stores the camera and light that Facing and Lit read, so it must come before a frame's Add
 * calls. Each Add takes its normals from the model matrix, drops faces turned away and appends
 * four vertices per remaining face, which FaceTriangles' indices split into two triangles.
 */
#include "engine/render/BoxFaces.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/render/ShapeMeshes.h"

namespace engine {
namespace {

// The unit box's faces as the mesh builds them: each face's corners in an order whose two
// triangles (FaceTriangles) are the mesh's own, and its outward normal.
struct FaceTable {
    std::array<std::array<glm::vec3, BoxFaces::kCorners>, BoxFaces::kFaceCount> corners{};
    std::array<glm::vec3, BoxFaces::kFaceCount> normals{};
};

// Compares under cyclic turns only, so winding counts: {0,1,2} equals {1,2,0} but not {0,2,1}.
bool SameTriangle(const std::uint32_t* a, const std::uint32_t* b) {
    for (int turn = 0; turn < 3; ++turn) {
        if (a[0] == b[turn] && a[1] == b[(turn + 1) % 3] && a[2] == b[(turn + 2) % 3]) {
            return true;
        }
    }
    return false;
}

FaceTable BuildTable() {
    const MeshData box = BuildShapeMesh(MeshShape::Box);
    assert(box.vertices.size() == BoxFaces::kFaceCount * BoxFaces::kCorners);
    assert(box.indices.size() == BoxFaces::kFaceCount * 6);
    const std::array<std::uint32_t, 6>& pattern = BoxFaces::FaceTriangles();
    FaceTable table;
    for (std::size_t face = 0; face < BoxFaces::kFaceCount; ++face) {
        const std::uint32_t first = static_cast<std::uint32_t>(face * BoxFaces::kCorners);
        const std::uint32_t* mesh = box.indices.data() + face * 6;
        // The corners around the face one way or the other: the way whose triangles are the mesh's.
        std::array<std::uint32_t, 4> order{first, first + 1, first + 2, first + 3};
        // Both pairings are tried, since the mesh may list the two triangles in either order.
        auto matches = [&] {
            std::uint32_t t1[3] = {order[pattern[0]], order[pattern[1]], order[pattern[2]]};
            std::uint32_t t2[3] = {order[pattern[3]], order[pattern[4]], order[pattern[5]]};
            return (SameTriangle(t1, mesh) && SameTriangle(t2, mesh + 3)) ||
                   (SameTriangle(t1, mesh + 3) && SameTriangle(t2, mesh));
        };
        // Walks all eight orders: four rotations, a reversal at attempt 3 for the opposite
        // winding, then its rotations. One rotation moves the shared diagonal from corners 0-2 to
        // 1-3.
        for (int attempt = 0; attempt < 8 && !matches(); ++attempt) {
            if (attempt == 3) {
                std::reverse(order.begin(), order.end());
            } else {
                std::rotate(order.begin(), order.begin() + 1, order.end());
            }
        }
        assert(matches());
        for (std::size_t c = 0; c < BoxFaces::kCorners; ++c) {
            table.corners[face][c] = box.vertices[order[c]].position;
        }
        table.normals[face] = box.vertices[first].normal;
    }
    return table;
}

// The function-local static builds the table on the first call; later calls reuse it.
const FaceTable& Table() {
    static const FaceTable table = BuildTable();
    return table;
}

} // namespace

const std::array<std::uint32_t, 6>& BoxFaces::FaceTriangles() {
    static constexpr std::array<std::uint32_t, 6> kTriangles{0, 1, 2, 0, 2, 3};
    return kTriangles;
}

void BoxFaces::Begin(const glm::vec3& eye, const glm::vec3& forward, bool orthographic,
                     const glm::vec3& light) {
    eye_ = eye;
    forward_ = forward;
    orthographic_ = orthographic;
    light_ = light;
    vertices_.clear();
}

bool BoxFaces::Facing(const glm::vec3& normal, const glm::vec3& onFace) const {
    // A face seen edge-on covers nothing.
    return glm::dot(normal, orthographic_ ? -forward_ : eye_ - onFace) > 0.0f;
}

std::array<std::uint8_t, 4> BoxFaces::Lit(const glm::vec4& color, const glm::vec3& normal) const {
    const float sun = std::max(glm::dot(normal, light_), 0.0f);
    const float sky = 0.5f + 0.5f * normal.y;
    // With the light straight up, a top face gets 0.38 + 0.32 + 0.42 = 1.12, hence the cap; a
    // bottom face gets 0.38. Alpha is left unlit.
    const glm::vec3 lit = glm::min(glm::vec3(color) * (0.38f + 0.32f * sky + 0.42f * sun), glm::vec3(1.0f));
    auto byte = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return {byte(lit.r), byte(lit.g), byte(lit.b), byte(color.a)};
}

void BoxFaces::Add(const glm::mat4& model, const glm::vec4& color) {
    const FaceTable& table = Table();
    const glm::vec3 axes[3] = {glm::vec3(model[0]), glm::vec3(model[1]), glm::vec3(model[2])};
    const glm::vec3 centre{model[3]};
    for (int axis = 0; axis < 3; ++axis) {
        // The two faces across this axis share their normal's line.
        glm::vec3 n = glm::cross(axes[(axis + 1) % 3], axes[(axis + 2) % 3]);
        const float length = glm::length(n);
        // A box flattened along one axis loses its four side faces here but keeps the flat pair;
        // the negated test also skips NaN.
        if (!(length > 0.0f)) {
            continue;
        }
        n /= length;
        // A mirroring model flips the cross product, so it is turned back toward the axis to point
        // outward.
        if (glm::dot(n, axes[axis]) < 0.0f) {
            n = -n;
        }
        for (int side = 0; side < 2; ++side) {
            // Must follow the mesh's face numbering: axis 1, side 1 gives face 3, +Y.
            const int face = 2 * axis + side;
            const glm::vec3 normal = side == 0 ? -n : n;
            const auto& corners = table.corners[static_cast<std::size_t>(face)];
            auto place = [&](const glm::vec3& p) {
                return centre + axes[0] * p.x + axes[1] * p.y + axes[2] * p.z;
            };
            // One corner is enough for the facing test, so the other three are placed only for
            // faces that are kept.
            const glm::vec3 first = place(corners[0]);
            if (!Facing(normal, first)) {
                continue;
            }
            const std::array<std::uint8_t, 4> lit = Lit(color, normal);
            vertices_.push_back({first, lit});
            for (std::size_t c = 1; c < kCorners; ++c) {
                vertices_.push_back({place(corners[c]), lit});
            }
        }
    }
}

} // namespace engine
