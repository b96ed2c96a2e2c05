/*
 * Builds the vertex and index lists of the basic shapes in code. BuildShapeMesh picks one shape
 * function, which fills its own Builder and hands the mesh out with Take as the last step. Flat
 * shapes go through Face; round ones lay down rings of vertices and join neighbouring rings with
 * Strip. All of them end in Builder::Triangle, which settles the winding, so the shape code may
 * list corners in either direction as long as the normals point outward.
 */
#include "engine/render/ShapeMeshes.h"

#include <cassert>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace engine {
namespace {

// Few facets: the shapes are small on screen, and a software renderer pays per triangle.
constexpr int kSlices = 8;
// Bands over a whole sphere, pole to pole; Capsule gives half of them to each end, so an odd count
// would lose one.
constexpr int kStacks = 6;

class Builder {
public:
    // The normal may have any length except zero, which cannot be normalized. The returned index
    // stays valid because vertices are only appended.
    std::uint32_t Vertex(const glm::vec3& position, const glm::vec3& normal) {
        mesh_.vertices.push_back({position, glm::normalize(normal)});
        return static_cast<std::uint32_t>(mesh_.vertices.size() - 1);
    }

    // Adds the triangle turned so that its corners run counter-clockwise around its outward
    // side (the side its vertex normals point to); the renderer culls the other side.
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const auto& v = mesh_.vertices;
        glm::vec3 facing = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
        glm::vec3 outward = v[a].normal + v[b].normal + v[c].normal;
        // A negative dot product means the corners run clockwise seen from outside, so two are
        // exchanged. Plane's first triangle gives a cross product of (0, -1, 0) against normals of
        // +Y, and a, b, c becomes a, c, b. A triangle with no area, as at a sphere's pole, gives
        // about zero and its order does not matter.
        if (glm::dot(facing, outward) < 0.0f) {
            std::swap(b, c);
        }
        mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    }

    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // A flat face: corners in order around it, one normal for all.
    void Face(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
              const glm::vec3& normal) {
        Quad(Vertex(p0, normal), Vertex(p1, normal), Vertex(p2, normal), Vertex(p3, normal));
    }

    MeshData Take() { return std::move(mesh_); }

private:
    MeshData mesh_;
};

MeshData Box() {
    Builder b;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            glm::vec3 n(0.0f);
            n[axis] = sign;
            glm::vec3 u(0.0f);
            glm::vec3 w(0.0f);
            u[(axis + 1) % 3] = h;
            w[(axis + 2) % 3] = h;
            glm::vec3 c = n * h;
            // For axis 0 and sign +1 the corners are (0.5, -0.5, -0.5), (0.5, 0.5, -0.5), (0.5,
            // 0.5, 0.5) and (0.5, -0.5, 0.5). Faces share no vertices, which keeps the edges
            // sharp: 24 vertices in all.
            b.Face(c - u - w, c + u - w, c + u + w, c - u + w, n);
        }
    }
    return b.Take();
}

// A ring of kSlices + 1 vertices (the seam doubled) at height y with radius r; normals from
// `normalOf(angle)`.
template <class NormalOf> std::uint32_t Ring(Builder& b, float y, float r, NormalOf normalOf) {
    std::uint32_t first = 0;
    for (int i = 0; i <= kSlices; ++i) {
        float angle = glm::two_pi<float>() * static_cast<float>(i) / kSlices;
        std::uint32_t index = b.Vertex({r * std::cos(angle), y, r * std::sin(angle)}, normalOf(angle));
        if (i == 0) {
            first = index;
        }
    }
    return first;
}

void Strip(Builder& b, std::uint32_t lower, std::uint32_t upper) {
    // Both rings must start at the same angle. The doubled seam vertex lets i + 1 reach kSlices
    // without wrapping round.
    for (std::uint32_t i = 0; i < kSlices; ++i) {
        b.Quad(lower + i, lower + i + 1, upper + i + 1, upper + i);
    }
}

// Rings of a sphere of radius r centred at (0, centreY, 0), from latitude `fromLat` to `toLat`
// (radians, -pi/2 at the bottom), with `stacks` bands.
void SphereBands(Builder& b, float r, float centreY, float fromLat, float toLat, int stacks) {
    std::uint32_t previous = 0;
    for (int s = 0; s <= stacks; ++s) {
        float lat = fromLat + (toLat - fromLat) * static_cast<float>(s) / static_cast<float>(stacks);
        float y = std::sin(lat);
        float ring = std::cos(lat);
        std::uint32_t current = Ring(b, centreY + r * y, r * ring, [&](float angle) {
            return glm::vec3(ring * std::cos(angle), y, ring * std::sin(angle));
        });
        if (s > 0) {
            Strip(b, previous, current);
        }
        previous = current;
    }
}

MeshData Sphere() {
    Builder b;
    // Six bands put rings at latitudes -90, -60 and so on up to 90 degrees; the end rings shrink
    // to the poles.
    SphereBands(b, 0.5f, 0.0f, -glm::half_pi<float>(), glm::half_pi<float>(), kStacks);
    return b.Take();
}

MeshData Capsule() {
    Builder b;
    const float r = 0.5f;
    SphereBands(b, r, -0.5f, -glm::half_pi<float>(), 0.0f, kStacks / 2);
    auto side = [](float angle) { return glm::vec3(std::cos(angle), 0.0f, std::sin(angle)); };
    // The two Ring calls may run in either order, since each returns the start of its own unbroken
    // run of vertices.
    Strip(b, Ring(b, -0.5f, r, side), Ring(b, 0.5f, r, side));
    SphereBands(b, r, 0.5f, 0.0f, glm::half_pi<float>(), kStacks / 2);
    return b.Take();
}

MeshData Cylinder() {
    Builder b;
    const float r = 0.5f;
    auto side = [](float angle) { return glm::vec3(std::cos(angle), 0.0f, std::sin(angle)); };
    Strip(b, Ring(b, -1.0f, r, side), Ring(b, 1.0f, r, side));
    // With a half-height of 1, y serves as both the cap's height and its normal. The rim is laid
    // down again because the side's vertices there carry horizontal normals.
    for (float y : {-1.0f, 1.0f}) {
        glm::vec3 n(0.0f, y, 0.0f);
        std::uint32_t centre = b.Vertex({0.0f, y, 0.0f}, n);
        std::uint32_t rim = Ring(b, y, r, [&](float) { return n; });
        for (std::uint32_t i = 0; i < kSlices; ++i) {
            b.Triangle(centre, rim + i, rim + i + 1);
        }
    }
    return b.Take();
}

MeshData Plane() {
    Builder b;
    b.Face({-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, 1, 0});
    return b.Take();
}

MeshData Quad() {
    Builder b;
    b.Face({-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
    return b.Take();
}

} // namespace

MeshData BuildShapeMesh(MeshShape shape) {
    switch (shape) {
    case MeshShape::Box:
        return Box();
    case MeshShape::Sphere:
        return Sphere();
    case MeshShape::Capsule:
        return Capsule();
    case MeshShape::Cylinder:
        return Cylinder();
    case MeshShape::Plane:
        return Plane();
    case MeshShape::Quad:
        return Quad();
    case MeshShape::Character:
        break;
    }
    // Reached for Character or a value outside the enum; with asserts compiled out the caller gets
    // an empty mesh.
    assert(false && "a Character is drawn from its parts, it has no mesh");
    return {};
}

} // namespace engine
