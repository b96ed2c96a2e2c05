#pragma once

// The pieces of a GlRenderer shared by the files that implement it (its setup, the shaders, the
// meshes, the frame's draw steps, the offscreen capture). Nothing outside engine/platform
// includes it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/GlApi.h"
#include <glm/glm.hpp>

#include "engine/platform/FontAtlas.h"
#include "engine/platform/GlRenderer.h"
#include "engine/render/BoxFaces.h"
#include "engine/render/ShapeMeshes.h"

namespace engine {
namespace gl {

// The shader sources (GlShaders.cpp).
extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kFaceVertex;
extern const char* const kFaceFragment;
extern const char* const kQuadVertex;
extern const char* const kQuadFragment;

// The program of a vertex and a fragment shader; 0 with a message when either does not compile
// or the program does not link.
GLuint Link(const char* vertex, const char* fragment, std::string& error);

struct Instance {
    glm::vec4 model[4];
    glm::vec4 color;
};

struct QuadVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
};

inline Instance MakeInstance(const glm::mat4& model, const glm::vec4& color) {
    Instance instance{};
    for (int c = 0; c < 4; ++c) {
        instance.model[c] = model[c];
    }
    instance.color = color;
    return instance;
}

// The shadow spot's texture: kSpotSize texels square, coverage 255 inside kSpotSolid of the
// radius, falling smoothly to 0 at the rim and outside it (GlMeshes.cpp).
inline constexpr int kSpotSize = 32;
inline constexpr float kSpotSolid = 0.7f;
std::vector<std::uint8_t> SpotPixels();

// A mesh on the GPU with its own instance buffer (GlMeshes.cpp).
struct GpuMesh {
    GLuint vao = 0;
    GLuint vertices = 0;
    GLuint indices = 0;
    GLuint instances = 0;
    GLsizei indexCount = 0;

    void Upload(const MeshData& mesh);
    void Draw(const Instance* first, std::size_t count) const;
    void Release();
};

inline constexpr std::array kShapes{MeshShape::Box,      MeshShape::Sphere, MeshShape::Capsule,
                                    MeshShape::Cylinder, MeshShape::Plane,  MeshShape::Quad};

inline std::size_t ShapeSlot(MeshShape shape) {
    for (std::size_t i = 0; i < kShapes.size(); ++i) {
        if (kShapes[i] == shape) {
            return i;
        }
    }
    return 0;
}

} // namespace gl

struct GlRenderer::Gpu {
    GLuint litProgram = 0;
    GLint litViewProjection = -1;
    GLint litLight = -1;
    GLint litEye = -1;
    GLint litForward = -1;
    GLint litOrthographic = -1;
    // The boxes' faces, lit on the processor: one streamed buffer of corners, and indices of
    // two triangles per face that only grow.
    GLuint faceProgram = 0;
    GLint faceViewProjection = -1;
    GLuint faceVao = 0;
    GLuint faceVertices = 0;
    GLuint faceIndices = 0;
    std::size_t faceIndexCapacity = 0; // faces
    GLuint quadProgram = 0;
    GLint quadMatrix = -1;
    GLint quadCoverage = -1;
    GLint quadTexture = -1;
    std::array<gl::GpuMesh, gl::kShapes.size()> shapes;
    GLuint quadVao = 0;
    GLuint quadBuffer = 0;
    // One texture per page of the font atlas, uploaded when the atlas says a page changed.
    std::vector<GLuint> fontPages;
    GLuint whiteTexture = 0;
    GLuint spotTexture = 0;
    // Sprites by resource path; 0 for one that could not be read (drawn as its plain colour).
    std::unordered_map<std::string, GLuint> sprites;

    // Scratch space kept between frames so that drawing does not allocate once warm.
    std::array<std::vector<gl::Instance>, gl::kShapes.size()> batches;
    std::vector<gl::Instance> scratch;
    std::vector<gl::QuadVertex> quads;
    // This frame's text layouts: the world labels', then the UI texts' in drawing order.
    std::vector<FontAtlas::Layout> labelLayouts;
    std::vector<FontAtlas::Layout> uiLayouts;
    BoxFaces boxFaces;
    std::vector<std::uint32_t> faceIndexData;
};

} // namespace engine
