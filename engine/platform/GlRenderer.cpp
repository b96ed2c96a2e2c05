#include "engine/platform/GlRenderer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <iostream>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

// The implementations live in libstb.
#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/data/Resources.h"
#include "engine/input/Input.h"
#include "engine/platform/FontAtlas.h"
#include "engine/render/ShapeMeshes.h"

namespace engine {
namespace {

// ---- shaders ----

// Lit shapes, one instance per drawn object: its model matrix and its colour arrive as
// per-instance attributes. Faces are shaded flat, with the normal taken from the screen-space
// change of the world position, so a mesh needs no normals and shares every corner between its
// faces (a box has 8 vertices instead of 24): a software renderer pays per vertex.
constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 9) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec4 vColor;
void main() {
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

// A sun from above, behind the viewer's left shoulder, and a sky that lights faces turned up
// more than faces turned down; no texture, no shadow maps.
constexpr const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec4 vColor;
uniform vec3 uLightDirection;
uniform vec3 uEye;
uniform vec3 uForward;
uniform bool uOrthographic;
out vec4 fragColor;
void main() {
    vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    vec3 toEye = uOrthographic ? -uForward : uEye - vWorld;
    if (dot(n, toEye) < 0.0) {
        n = -n;
    }
    float sun = max(dot(n, uLightDirection), 0.0);
    float sky = 0.5 + 0.5 * n.y;
    vec3 lit = vColor.rgb * (0.38 + 0.32 * sky + 0.42 * sun);
    fragColor = vec4(min(lit, vec3(1.0)), vColor.a);
}
)";

// Textured quads: UI images (the sprite's colours times the tint) and text (the atlas's
// coverage as alpha times the colour).
constexpr const char* kQuadVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

constexpr const char* kQuadFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform bool uCoverage;
out vec4 fragColor;
void main() {
    vec4 texel = texture(uTexture, vUv);
    fragColor = uCoverage ? vec4(vColor.rgb, vColor.a * texel.r) : texel * vColor;
}
)";

// Toward the sun, in world space.
const glm::vec3 kLightDirection = glm::normalize(glm::vec3(-0.35f, 1.0f, -0.55f));
// World labels get a dark copy behind them, this fraction of a line down and to the right,
// so that white digits read on a light track.
constexpr float kLabelShadowOffset = 0.05f;
constexpr glm::vec4 kLabelShadowColor{0.0f, 0.0f, 0.0f, 0.6f};
// An outlined label's rim, and a bold label's extra strokes, as fractions of a line.
constexpr float kLabelOutline = 0.05f;
constexpr float kLabelBold = 0.03f;
constexpr glm::vec4 kShadowColor{0.0f, 0.0f, 0.0f, 0.28f};
constexpr int kDiscSegments = 12;

struct Instance {
    glm::vec4 model[4];
    glm::vec4 color;
};

struct QuadVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
};

GLuint Compile(GLenum kind, const char* source, std::string& error) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        std::array<char, 2048> log{};
        glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string("a shader does not compile: ") + log.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint Link(const char* vertex, const char* fragment, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragment, error) : 0;
    if (!vs || !fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::array<char, 2048> log{};
        glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string("a shader program does not link: ") + log.data();
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

MeshData Disc() {
    MeshData mesh;
    mesh.vertices.push_back({{0, 0, 0}, {0, 1, 0}});
    for (int i = 0; i < kDiscSegments; ++i) {
        float angle = 6.2831853f * static_cast<float>(i) / kDiscSegments;
        mesh.vertices.push_back({{std::cos(angle), 0, std::sin(angle)}, {0, 1, 0}});
    }
    for (std::uint32_t i = 0; i < kDiscSegments; ++i) {
        std::uint32_t next = (i + 1) % kDiscSegments;
        // Counter-clockwise seen from above.
        mesh.indices.insert(mesh.indices.end(), {0u, next + 1, i + 1});
    }
    return mesh;
}

Instance MakeInstance(const glm::mat4& model, const glm::vec4& color) {
    Instance instance{};
    for (int c = 0; c < 4; ++c) {
        instance.model[c] = model[c];
    }
    instance.color = color;
    return instance;
}

// The corners of a mesh with equal positions merged: flat shading needs no per-face normals.
struct SharedCorners {
    std::vector<glm::vec3> positions;
    std::vector<std::uint32_t> indices;
};

SharedCorners ShareCorners(const MeshData& mesh) {
    SharedCorners shared;
    std::vector<std::uint32_t> remap(mesh.vertices.size());
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const glm::vec3& p = mesh.vertices[i].position;
        auto found = std::find_if(shared.positions.begin(), shared.positions.end(),
                                  [&](const glm::vec3& q) { return glm::distance(p, q) < 1e-5f; });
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

// A mesh on the GPU with its own instance buffer.
struct GpuMesh {
    GLuint vao = 0;
    GLuint vertices = 0;
    GLuint indices = 0;
    GLuint instances = 0;
    GLsizei indexCount = 0;

    void Upload(const MeshData& mesh) {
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
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(shared.indices.size() * sizeof(std::uint32_t)),
                     shared.indices.data(), GL_STATIC_DRAW);
        indexCount = static_cast<GLsizei>(shared.indices.size());

        glBindBuffer(GL_ARRAY_BUFFER, instances);
        auto attribute = [](GLuint location, GLint size, std::size_t offset) {
            glEnableVertexAttribArray(location);
            glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<void*>(offset));
            glVertexAttribDivisor(location, 1);
        };
        for (GLuint c = 0; c < 4; ++c) {
            attribute(2 + c, 4, offsetof(Instance, model) + c * sizeof(glm::vec4));
        }
        attribute(9, 4, offsetof(Instance, color));
        glBindVertexArray(0);
    }

    void Draw(const Instance* first, std::size_t count) const {
        if (count == 0) {
            return;
        }
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, instances);
        // A fresh store every draw, so the driver never waits for the previous frame's use.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(Instance)), first,
                     GL_STREAM_DRAW);
        glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(count));
    }

    void Release() {
        glDeleteBuffers(1, &vertices);
        glDeleteBuffers(1, &indices);
        glDeleteBuffers(1, &instances);
        glDeleteVertexArrays(1, &vao);
    }
};

constexpr std::array kShapes{MeshShape::Box,      MeshShape::Sphere, MeshShape::Capsule,
                             MeshShape::Cylinder, MeshShape::Plane,  MeshShape::Quad};

std::size_t ShapeSlot(MeshShape shape) {
    for (std::size_t i = 0; i < kShapes.size(); ++i) {
        if (kShapes[i] == shape) {
            return i;
        }
    }
    return 0;
}

// Where a text's block sits in its rectangle: 0 at the left / bottom, 1 at the right / top.
glm::vec2 AnchorFractions(TextAnchor anchor) {
    switch (anchor) {
    case TextAnchor::UpperLeft:
        return {0.0f, 1.0f};
    case TextAnchor::UpperCenter:
        return {0.5f, 1.0f};
    case TextAnchor::UpperRight:
        return {1.0f, 1.0f};
    case TextAnchor::MiddleLeft:
        return {0.0f, 0.5f};
    case TextAnchor::MiddleCenter:
        break;
    case TextAnchor::MiddleRight:
        return {1.0f, 0.5f};
    case TextAnchor::LowerLeft:
        return {0.0f, 0.0f};
    case TextAnchor::LowerCenter:
        return {0.5f, 0.0f};
    case TextAnchor::LowerRight:
        return {1.0f, 0.0f};
    }
    return {0.5f, 0.5f};
}

} // namespace

struct GlRenderer::Gpu {
    GLuint litProgram = 0;
    GLint litViewProjection = -1;
    GLint litLight = -1;
    GLint litEye = -1;
    GLint litForward = -1;
    GLint litOrthographic = -1;
    GLuint quadProgram = 0;
    GLint quadMatrix = -1;
    GLint quadCoverage = -1;
    GLint quadTexture = -1;
    std::array<GpuMesh, kShapes.size()> shapes;
    GpuMesh disc;
    GLuint quadVao = 0;
    GLuint quadBuffer = 0;
    GLuint fontTexture = 0;
    GLuint whiteTexture = 0;
    // Sprites by resource path; 0 for one that could not be read (drawn as its plain colour).
    std::unordered_map<std::string, GLuint> sprites;

    // Scratch space kept between frames so that drawing does not allocate once warm.
    std::array<std::vector<Instance>, kShapes.size()> batches;
    std::vector<Instance> scratch;
    std::vector<QuadVertex> quads;
};

GlRenderer::GlRenderer(const Scene& scene, std::unique_ptr<FontAtlas> font)
    : scene_(scene), font_(std::move(font)), gpu_(std::make_unique<Gpu>()) {}

std::unique_ptr<GlRenderer> GlRenderer::Create(const Scene& scene, const std::filesystem::path& fontPath,
                                               std::string& error) {
    std::unique_ptr<FontAtlas> font = FontAtlas::Load(fontPath, error);
    if (!font) {
        return nullptr;
    }
    std::unique_ptr<GlRenderer> renderer(new GlRenderer(scene, std::move(font)));
    if (!renderer->Build(error)) {
        return nullptr;
    }
    return renderer;
}

bool GlRenderer::Build(std::string& error) {
    Gpu& g = *gpu_;
    g.litProgram = Link(kLitVertex, kLitFragment, error);
    g.quadProgram = g.litProgram ? Link(kQuadVertex, kQuadFragment, error) : 0;
    if (!g.litProgram || !g.quadProgram) {
        return false;
    }
    g.litViewProjection = glGetUniformLocation(g.litProgram, "uViewProjection");
    g.litLight = glGetUniformLocation(g.litProgram, "uLightDirection");
    g.litEye = glGetUniformLocation(g.litProgram, "uEye");
    g.litForward = glGetUniformLocation(g.litProgram, "uForward");
    g.litOrthographic = glGetUniformLocation(g.litProgram, "uOrthographic");
    g.quadMatrix = glGetUniformLocation(g.quadProgram, "uMatrix");
    g.quadCoverage = glGetUniformLocation(g.quadProgram, "uCoverage");
    g.quadTexture = glGetUniformLocation(g.quadProgram, "uTexture");

    for (std::size_t i = 0; i < kShapes.size(); ++i) {
        g.shapes[i].Upload(BuildShapeMesh(kShapes[i]));
    }
    g.disc.Upload(Disc());

    glGenVertexArrays(1, &g.quadVao);
    glGenBuffers(1, &g.quadBuffer);
    glBindVertexArray(g.quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.quadBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          reinterpret_cast<void*>(offsetof(QuadVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          reinterpret_cast<void*>(offsetof(QuadVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          reinterpret_cast<void*>(offsetof(QuadVertex, color)));
    glBindVertexArray(0);

    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGenTextures(1, &g.fontTexture);
    glBindTexture(GL_TEXTURE_2D, g.fontTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_->width(), font_->height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 font_->pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &g.whiteTexture);
    glBindTexture(GL_TEXTURE_2D, g.whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (glGetError() != GL_NO_ERROR) {
        error = "the GL objects cannot be made";
        return false;
    }
    return true;
}

GlRenderer::~GlRenderer() {
    Gpu& g = *gpu_;
    for (GpuMesh& mesh : g.shapes) {
        mesh.Release();
    }
    g.disc.Release();
    glDeleteBuffers(1, &g.quadBuffer);
    glDeleteVertexArrays(1, &g.quadVao);
    glDeleteTextures(1, &g.fontTexture);
    glDeleteTextures(1, &g.whiteTexture);
    for (const auto& [name, texture] : g.sprites) {
        glDeleteTextures(1, &texture);
    }
    glDeleteProgram(g.litProgram);
    glDeleteProgram(g.quadProgram);
}

unsigned GlRenderer::SpriteTexture(const std::string& sprite) {
    auto found = gpu_->sprites.find(sprite);
    if (found != gpu_->sprites.end()) {
        return found->second;
    }
    GLuint texture = 0;
    std::string problem;
    Resources* resources = Service<Resources>::TryGet();
    if (resources == nullptr || !resources->Exists(sprite, ".png")) {
        problem = "no such file";
    } else {
        std::string path = resources->Locate(sprite, ".png").string();
        int width = 0;
        int height = 0;
        int channels = 0;
        // GL's rows run bottom to top.
        stbi_set_flip_vertically_on_load(1);
        unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
        if (pixels == nullptr) {
            problem = stbi_failure_reason();
        } else {
            glGenTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
            glGenerateMipmap(GL_TEXTURE_2D);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            stbi_image_free(pixels);
        }
    }
    if (!problem.empty()) {
        // Once per sprite: the image then draws as its plain colour.
        std::cerr << "shamble: " << sprite << ".png: the sprite cannot be drawn: " << problem << '\n';
    }
    gpu_->sprites.emplace(sprite, texture);
    return texture;
}

void GlRenderer::OnDraw() {
    if (!drawToWindow_) {
        return;
    }
    auto start = std::chrono::steady_clock::now();
    list_.Collect(scene_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glm::ivec2 size{540, 960};
    if (const Input* input = Service<Input>::TryGet()) {
        size = input->screenSize();
    }
    Draw(list_, size);
    lastDrawSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void GlRenderer::Draw(const SceneDrawList& list, glm::ivec2 size) {
    glm::mat4 viewProjection = list.projection * list.view;
    ClearFrame(list, size);
    DrawOpaque(list, viewProjection);
    DrawShadows(list);
    DrawTransparent(list);
    BeginOverlay();
    DrawDebugLines(list, viewProjection);
    DrawWorldLabels(list, viewProjection);
    DrawUi(list, size);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::ClearFrame(const SceneDrawList& list, glm::ivec2 size) {
    glViewport(0, 0, size.x, size.y);
    glClearColor(list.clearColor.r, list.clearColor.g, list.clearColor.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Everything opaque, one instanced draw per shape, with depth.
void GlRenderer::DrawOpaque(const SceneDrawList& list, const glm::mat4& viewProjection) {
    Gpu& g = *gpu_;
    glUseProgram(g.litProgram);
    glUniformMatrix4fv(g.litViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(g.litLight, 1, glm::value_ptr(kLightDirection));
    glUniform3fv(g.litEye, 1, glm::value_ptr(list.cameraPosition));
    glUniform3fv(g.litForward, 1, glm::value_ptr(list.cameraForward));
    glUniform1i(g.litOrthographic, list.orthographic ? 1 : 0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The view is left-handed, so a face turned to the camera runs clockwise on the screen.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);

    for (auto& batch : g.batches) {
        batch.clear();
    }
    for (const MeshDraw& draw : list.opaque) {
        g.batches[ShapeSlot(draw.shape)].push_back(MakeInstance(draw.model, draw.color));
    }
    for (std::size_t i = 0; i < kShapes.size(); ++i) {
        g.shapes[i].Draw(g.batches[i].data(), g.batches[i].size());
    }
}

// The spots under the characters, blended over the ground, in one draw.
void GlRenderer::DrawShadows(const SceneDrawList& list) {
    Gpu& g = *gpu_;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    g.scratch.clear();
    for (const ShadowDraw& shadow : list.shadows) {
        glm::mat4 model =
            glm::scale(glm::translate(glm::mat4(1.0f), shadow.position), glm::vec3(shadow.radius));
        g.scratch.push_back(MakeInstance(model, kShadowColor));
    }
    g.disc.Draw(g.scratch.data(), g.scratch.size());
}

// See-through shapes far to near, without depth writes; a run of one shape goes in one draw.
void GlRenderer::DrawTransparent(const SceneDrawList& list) {
    Gpu& g = *gpu_;
    for (std::size_t start = 0; start < list.transparent.size();) {
        std::size_t end = start;
        g.scratch.clear();
        while (end < list.transparent.size() &&
               list.transparent[end].shape == list.transparent[start].shape) {
            g.scratch.push_back(MakeInstance(list.transparent[end].model, list.transparent[end].color));
            ++end;
        }
        g.shapes[ShapeSlot(list.transparent[start].shape)].Draw(g.scratch.data(), g.scratch.size());
        start = end;
    }
}

// From here on nothing is hidden by the world: lines, labels and the UI draw over it.
void GlRenderer::BeginOverlay() {
    Gpu& g = *gpu_;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glUseProgram(g.quadProgram);
    glUniform1i(g.quadTexture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(g.quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.quadBuffer);
    g.quads.clear();
}

void GlRenderer::FlushQuads(const glm::mat4& matrix, bool coverage, unsigned texture, unsigned primitive) {
    Gpu& g = *gpu_;
    if (g.quads.empty()) {
        return;
    }
    glUniformMatrix4fv(g.quadMatrix, 1, GL_FALSE, glm::value_ptr(matrix));
    glUniform1i(g.quadCoverage, coverage ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.quads.size() * sizeof(QuadVertex)),
                 g.quads.data(), GL_STREAM_DRAW);
    glDrawArrays(primitive, 0, static_cast<GLsizei>(g.quads.size()));
    g.quads.clear();
}

void GlRenderer::DrawDebugLines(const SceneDrawList& list, const glm::mat4& viewProjection) {
    Gpu& g = *gpu_;
    for (const DebugLine& line : list.lines) {
        g.quads.push_back({line.from, {0.5f, 0.5f}, line.color});
        g.quads.push_back({line.to, {0.5f, 0.5f}, line.color});
    }
    FlushQuads(viewProjection, false, g.whiteTexture, GL_LINES);
}

// Labels in the world, along the camera's right and up axes, far to near: each one's plate,
// then its rim (or drop shadow), then its glyphs. Plates and glyphs use different textures, so
// a label with a plate flushes its own draws; labels without one share a draw.
void GlRenderer::DrawWorldLabels(const SceneDrawList& list, const glm::mat4& viewProjection) {
    Gpu& g = *gpu_;
    for (const WorldTextDraw& text : list.texts) {
        FontAtlas::Layout layout = font_->LayOut(text.text, text.lineHeight, 0.5f);
        glm::vec2 origin{-layout.size.x * 0.5f, layout.size.y * 0.5f};
        auto at = [&](glm::vec2 p) { return text.position + list.cameraRight * p.x + list.cameraUp * p.y; };
        if (text.badgeColor.a > 0.0f) {
            FlushQuads(viewProjection, true, g.fontTexture);
            glm::vec2 pad = glm::vec2(0.35f, 0.12f) * text.lineHeight;
            glm::vec2 lo = -layout.size * 0.5f - pad;
            glm::vec2 hi = layout.size * 0.5f + pad;
            GLuint sprite = text.badgeSprite.empty() ? 0 : SpriteTexture(text.badgeSprite);
            AddQuad({at(lo), at({hi.x, lo.y}), at(hi), at({lo.x, hi.y})}, {0, 0, 1, 1}, text.badgeColor);
            FlushQuads(viewProjection, false, sprite ? sprite : g.whiteTexture);
        }
        auto glyphs = [&](glm::vec2 shift, const glm::vec4& color) {
            for (const FontAtlas::GlyphQuad& glyph : layout.glyphs) {
                glm::vec2 lo = origin + shift + glyph.min;
                glm::vec2 hi = origin + shift + glyph.max;
                AddQuad({at(lo), at({hi.x, lo.y}), at(hi), at({lo.x, hi.y})},
                        {glyph.uvMin.x, glyph.uvMin.y, glyph.uvMax.x, glyph.uvMax.y}, color);
            }
        };
        const float unit = text.lineHeight;
        if (text.outlineColor.a > 0.0f) {
            // Four diagonal copies make the rim: the software rasteriser pays for every blended
            // pixel, and eight copies read no better at this size.
            glm::vec4 rim = text.outlineColor * glm::vec4(1, 1, 1, text.color.a);
            for (glm::vec2 corner :
                 {glm::vec2(1, 1), glm::vec2(-1, 1), glm::vec2(1, -1), glm::vec2(-1, -1)}) {
                glyphs(corner * (kLabelOutline * unit), rim);
            }
        } else {
            glyphs(glm::vec2(1.0f, -1.0f) * (kLabelShadowOffset * unit),
                   kLabelShadowColor * glm::vec4(1, 1, 1, text.color.a));
        }
        if (text.bold) {
            glyphs(glm::vec2(kLabelBold * unit, 0.0f), text.color);
        }
        glyphs(glm::vec2(0.0f), text.color);
    }
    FlushQuads(viewProjection, true, g.fontTexture);
}

// Two triangles from four corners in order bottom-left, bottom-right, top-right, top-left.
void GlRenderer::AddQuad(const std::array<glm::vec3, 4>& corner, const glm::vec4& uv,
                         const glm::vec4& color) {
    const glm::vec2 t[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
    for (int i : {0, 1, 2, 0, 2, 3}) {
        gpu_->quads.push_back({corner[i], t[i], color});
    }
}

// The UI in screen pixels, in drawing order. Elements in a row that use the same texture go in
// one draw; the order stays.
void GlRenderer::DrawUi(const SceneDrawList& list, glm::ivec2 size) {
    Gpu& g = *gpu_;
    glm::mat4 screen =
        glm::ortho(0.0f, static_cast<float>(size.x), 0.0f, static_cast<float>(size.y), -1.0f, 1.0f);
    auto turned = [](const UiDraw& draw, glm::vec2 p) {
        if (draw.angleDegrees == 0.0f) {
            return glm::vec3(p, 0.0f);
        }
        float a = glm::radians(draw.angleDegrees);
        glm::vec2 d = p - draw.pivot;
        glm::vec2 r{d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a)};
        return glm::vec3(draw.pivot + r, 0.0f);
    };
    GLuint batchTexture = 0;
    bool batchCoverage = false;
    auto use = [&](GLuint texture, bool coverage) {
        if (texture != batchTexture || coverage != batchCoverage) {
            FlushQuads(screen, batchCoverage, batchTexture);
            batchTexture = texture;
            batchCoverage = coverage;
        }
    };
    for (const UiDraw& draw : list.ui) {
        if (draw.kind == UiDraw::Kind::Image) {
            GLuint texture = draw.sprite.empty() ? 0 : SpriteTexture(draw.sprite);
            use(texture ? texture : g.whiteTexture, false);
            const glm::vec4& r = draw.rect;
            AddQuad({turned(draw, {r.x, r.y}), turned(draw, {r.x + r.z, r.y}),
                     turned(draw, {r.x + r.z, r.y + r.w}), turned(draw, {r.x, r.y + r.w})},
                    texture ? draw.uv : glm::vec4(0, 0, 1, 1), draw.color);
            continue;
        }
        use(g.fontTexture, true);
        glm::vec2 anchor = AnchorFractions(draw.alignment);
        FontAtlas::Layout layout = font_->LayOut(draw.text, draw.fontPixels, anchor.x);
        // The block's top-left corner, placed in the rectangle by the alignment.
        glm::vec2 origin{draw.rect.x + (draw.rect.z - layout.size.x) * anchor.x,
                         draw.rect.y + layout.size.y + (draw.rect.w - layout.size.y) * anchor.y};
        for (const FontAtlas::GlyphQuad& glyph : layout.glyphs) {
            glm::vec2 lo = origin + glyph.min;
            glm::vec2 hi = origin + glyph.max;
            AddQuad(
                {turned(draw, lo), turned(draw, {hi.x, lo.y}), turned(draw, hi), turned(draw, {lo.x, hi.y})},
                {glyph.uvMin.x, glyph.uvMin.y, glyph.uvMax.x, glyph.uvMax.y}, draw.color);
        }
    }
    FlushQuads(screen, batchCoverage, batchTexture);
}

bool GlRenderer::DrawToPng(glm::ivec2 size, const std::filesystem::path& path, std::string& error) {
    GLuint framebuffer = 0;
    GLuint color = 0;
    GLuint depth = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);

    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(size.x) * size.y * 4);
    if (ok) {
        SceneDrawList list;
        list.Collect(scene_);
        Draw(list, size);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    } else {
        error = "the offscreen framebuffer cannot be made";
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depth);
    glDeleteFramebuffers(1, &framebuffer);
    if (!ok) {
        return false;
    }
    // GL's first row is the bottom one; a PNG starts at the top. The picture is opaque.
    std::size_t stride = static_cast<std::size_t>(size.x) * 4;
    std::vector<unsigned char> rows(pixels.size());
    for (int y = 0; y < size.y; ++y) {
        std::copy_n(pixels.data() + static_cast<std::size_t>(size.y - 1 - y) * stride, stride,
                    rows.data() + static_cast<std::size_t>(y) * stride);
    }
    for (std::size_t i = 3; i < rows.size(); i += 4) {
        rows[i] = 255;
    }
    if (stbi_write_png(path.string().c_str(), size.x, size.y, 4, rows.data(), static_cast<int>(stride)) ==
        0) {
        error = path.string() + ": the screenshot cannot be written";
        return false;
    }
    return true;
}

} // namespace engine
