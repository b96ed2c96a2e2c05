#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// One corner of a lit face, ready to draw: its place in the world and the face's colour after
// the light, as bytes (red, green, blue, alpha).
struct FaceVertex {
    glm::vec3 position{0.0f};
    std::array<std::uint8_t, 4> color{};
};

// The faces of boxes that the camera can see, built on the processor as four corners each, lit
// once per face, for one plain draw of all of them. A software renderer pays for every triangle
// it sets up, culled or not, for every instance it walks and for every pixel's shading: here a
// box sends none of the faces turned away from the camera, and the pixels only take the face's
// colour.
//
// Faces are numbered as the box mesh builds them (ShapeMeshes): 0 and 1 are -X and +X, 2 and 3
// -Y and +Y, 4 and 5 -Z and +Z of the unit box (corners at +-0.5).
//
// The light is the lit shapes' own: colour = base x (0.38 + 0.32 x sky + 0.42 x sun), capped at
// white, with sky = 0.5 + 0.5 x the normal's height and sun = the normal toward the light
// (never below 0), the normal being the face's own, turned to the camera.
class BoxFaces {
public:
    static constexpr int kFaceCount = 6;
    // Corners per face, and the indices of a face's two triangles among its corners.
    static constexpr std::size_t kCorners = 4;
    static const std::array<std::uint32_t, 6>& FaceTriangles();

    // Starts a frame: the camera (its place, its forward, and whether it is orthographic) and
    // the direction toward the light (unit length). Drops the faces of the last frame.
    void Begin(const glm::vec3& eye, const glm::vec3& forward, bool orthographic, const glm::vec3& light);
    // Whether a face whose outward normal is `normal`, through the point `onFace`, is turned to
    // the camera.
    bool Facing(const glm::vec3& normal, const glm::vec3& onFace) const;
    // Adds the faces of the unit box placed by `model`, of colour `color`, that are turned to the
    // camera.
    void Add(const glm::mat4& model, const glm::vec4& color);

    const std::vector<FaceVertex>& vertices() const { return vertices_; }
    std::size_t faceCount() const { return vertices_.size() / kCorners; }

    // The light on a face with the unit normal `normal` (turned to the camera), as bytes.
    std::array<std::uint8_t, 4> Lit(const glm::vec4& color, const glm::vec3& normal) const;

private:
    glm::vec3 eye_{0.0f};
    glm::vec3 forward_{0.0f, 0.0f, 1.0f};
    bool orthographic_ = false;
    glm::vec3 light_{0.0f, 1.0f, 0.0f};
    std::vector<FaceVertex> vertices_;
};

} // namespace engine
