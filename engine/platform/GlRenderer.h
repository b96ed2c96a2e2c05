#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/SceneSystem.h"
#include "engine/render/SceneDrawList.h"

namespace engine {

class FontAtlas;
class Scene;

// The OpenGL 3.3 renderer of a scene: lit meshes made in code for the MeshRenderer shapes (one
// instanced draw per shape for everything opaque), shadow spots under characters, see-through
// shapes blended far to near, world labels facing the camera and, over all of it, the UI's
// images and texts in screen pixels. It reads the scene through SceneDrawList and owns every GL
// object it makes; create and destroy it while the GL context is current.
//
// As a scene system it draws every frame (OnDraw, after the late updates) into the window's
// framebuffer, at the size of the screen (Input::screenSize), when drawing to the window is on.
// DrawToPng draws the scene as it stands into an offscreen framebuffer and writes it as a PNG:
// the --screenshot of both the window and headless runs.
class GlRenderer final : public SceneSystem {
public:
    // Needs a current context. nullptr with a message when the font or a shader cannot be made.
    static std::unique_ptr<GlRenderer> Create(const Scene& scene, const std::filesystem::path& fontPath,
                                              std::string& error);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Whether OnDraw draws into the window (off for headless runs, which draw only on demand).
    void SetDrawToWindow(bool on) { drawToWindow_ = on; }
    void OnDraw() override;
    // Seconds the last OnDraw took on the processor (gathering and issuing the draws; the GPU,
    // or the software rasteriser, may still be working when it returns).
    double lastDrawSeconds() const { return lastDrawSeconds_; }

    // Draws a gathered frame into the bound framebuffer of `size` pixels.
    void Draw(const SceneDrawList& list, glm::ivec2 size);
    // Draws the scene now into an offscreen image of `size` pixels and writes it to `path`.
    bool DrawToPng(glm::ivec2 size, const std::filesystem::path& path, std::string& error);

private:
    struct Gpu;
    GlRenderer(const Scene& scene, std::unique_ptr<FontAtlas> font);
    bool Build(std::string& error);
    unsigned SpriteTexture(const std::string& sprite);

    // The steps of Draw, in order.
    void LayOutTexts(const SceneDrawList& list);
    void ClearFrame(const SceneDrawList& list, glm::ivec2 size);
    void DrawOpaque(const SceneDrawList& list, const glm::mat4& viewProjection);
    void DrawBoxFaces(const glm::mat4& viewProjection);
    void DrawShadows(const SceneDrawList& list, const glm::mat4& viewProjection);
    void DrawTransparent(const SceneDrawList& list);
    void BeginOverlay();
    void BeginQuads();
    void DrawDebugLines(const SceneDrawList& list, const glm::mat4& viewProjection);
    void DrawWorldLabels(const SceneDrawList& list, const glm::mat4& viewProjection);
    void DrawUi(const SceneDrawList& list, glm::ivec2 size);
    // The quads gathered so far, in one draw of `primitive` (a GLenum; triangles by default).
    void FlushQuads(const glm::mat4& matrix, bool coverage, unsigned texture, unsigned primitive = 0x0004);
    void AddQuad(const std::array<glm::vec3, 4>& corner, const glm::vec4& uv, const glm::vec4& color);

    const Scene& scene_;
    std::unique_ptr<FontAtlas> font_;
    std::unique_ptr<Gpu> gpu_;
    SceneDrawList list_;
    bool drawToWindow_ = false;
    double lastDrawSeconds_ = 0.0;
};

} // namespace engine
