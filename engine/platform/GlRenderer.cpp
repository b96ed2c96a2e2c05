/*
 * Builds the renderer's GL objects, caches sprite textures and runs a frame from the gathered
 * scene to its last draw step. Create loads the font and then calls Build, so a caller gets either
 * a ready renderer or nullptr. For the window, OnDraw collects the scene into list_ and hands it
 * to Draw, which first brings the font's pages onto the GPU and then runs the draw steps. The
 * steps share the programs, buffers, layouts and caches held in Gpu, and some rely on the GL state
 * the step before them left, so their order matters.
 */
#include "engine/platform/GlRenderer.h"

#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "engine/platform/GlApi.h"

// The implementation lives in libstb.
#include <stb_image.h>

#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/data/Resources.h"
#include "engine/input/Input.h"
#include "engine/platform/FontAtlas.h"
#include "engine/platform/GlRendererImpl.h"
#include "engine/ui/Text.h"

namespace engine {

// Makes no GL calls; Build does that work, because it can fail and report it. The scene is held by
// reference and must outlive the renderer.
GlRenderer::GlRenderer(const Scene& scene, std::unique_ptr<FontAtlas> font)
    : scene_(scene), font_(std::move(font)), gpu_(std::make_unique<Gpu>()) {}

std::unique_ptr<GlRenderer> GlRenderer::Create(const Scene& scene, const std::filesystem::path& fontPath,
                                               std::string& error) {
    std::unique_ptr<FontAtlas> font = FontAtlas::Load(fontPath, error);
    if (!font) {
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not reach it.
    std::unique_ptr<GlRenderer> renderer(new GlRenderer(scene, std::move(font)));
    // On failure the unique_ptr destroys the half-built renderer, and its destructor deletes what
    // Build had made so far.
    if (!renderer->Build(error)) {
        return nullptr;
    }
    return renderer;
}

bool GlRenderer::Build(std::string& error) {
    Gpu& g = *gpu_;
    g.litProgram = gl::Link(gl::kLitVertex, gl::kLitFragment, error);
    // Each link runs only if the one before it succeeded, so error keeps the message of the first
    // failure.
    g.quadProgram = g.litProgram ? gl::Link(gl::kQuadVertex, gl::kQuadFragment, error) : 0;
    g.faceProgram = g.quadProgram ? gl::Link(gl::kFaceVertex, gl::kFaceFragment, error) : 0;
    if (!g.litProgram || !g.quadProgram || !g.faceProgram) {
        return false;
    }
    g.faceViewProjection = glGetUniformLocation(g.faceProgram, "uViewProjection");
    g.litViewProjection = glGetUniformLocation(g.litProgram, "uViewProjection");
    g.litLight = glGetUniformLocation(g.litProgram, "uLightDirection");
    g.litEye = glGetUniformLocation(g.litProgram, "uEye");
    g.litForward = glGetUniformLocation(g.litProgram, "uForward");
    g.litOrthographic = glGetUniformLocation(g.litProgram, "uOrthographic");
    g.quadMatrix = glGetUniformLocation(g.quadProgram, "uMatrix");
    g.quadCoverage = glGetUniformLocation(g.quadProgram, "uCoverage");
    g.quadTexture = glGetUniformLocation(g.quadProgram, "uTexture");

    // Slot i of shapes holds the mesh of kShapes[i]; the draw steps find it again through
    // ShapeSlot.
    for (std::size_t i = 0; i < gl::kShapes.size(); ++i) {
        g.shapes[i].Upload(BuildShapeMesh(gl::kShapes[i]));
    }

    glGenVertexArrays(1, &g.faceVao);
    glGenBuffers(1, &g.faceVertices);
    glGenBuffers(1, &g.faceIndices);
    glBindVertexArray(g.faceVao);
    // glVertexAttribPointer records the buffer bound at the time of the call, so the bind has to
    // come before the attributes.
    glBindBuffer(GL_ARRAY_BUFFER, g.faceVertices);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FaceVertex),
                          reinterpret_cast<void*>(offsetof(FaceVertex, position)));
    glEnableVertexAttribArray(1);
    // GL_TRUE scales the colour bytes to the range 0 to 1, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(FaceVertex),
                          reinterpret_cast<void*>(offsetof(FaceVertex, color)));
    // The index buffer's binding is part of the vertex array's state. It must be bound while
    // faceVao is, because DrawBoxFaces binds only the vertex array before it uploads indices and
    // draws.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.faceIndices);
    glBindVertexArray(0);

    glGenVertexArrays(1, &g.quadVao);
    glGenBuffers(1, &g.quadBuffer);
    glBindVertexArray(g.quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.quadBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(gl::QuadVertex),
                          reinterpret_cast<void*>(offsetof(gl::QuadVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(gl::QuadVertex),
                          reinterpret_cast<void*>(offsetof(gl::QuadVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(gl::QuadVertex),
                          reinterpret_cast<void*>(offsetof(gl::QuadVertex, color)));
    glBindVertexArray(0);

    // Rows of one-byte texels are packed without gaps. With GL's default alignment of 4, a row 5
    // texels wide would be read as if it took 8 bytes. The setting stays in the context, and the
    // font page uploads in LayOutTexts count on it too.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Bound for debug lines, and for plates and images without a sprite, so that they go through
    // the same quad program.
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &g.whiteTexture);
    glBindTexture(GL_TEXTURE_2D, g.whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps; with a single level the texture would be
    // incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    const std::vector<std::uint8_t> spot = gl::SpotPixels();
    glGenTextures(1, &g.spotTexture);
    glBindTexture(GL_TEXTURE_2D, g.spotTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, gl::kSpotSize, gl::kSpotSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                 spot.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    // GL keeps an error flag until it is read, so one check here covers all the calls above.
    if (glGetError() != GL_NO_ERROR) {
        error = "the GL objects cannot be made";
        return false;
    }
    return true;
}

// Also runs after a failed Build. GL ignores the name 0 when deleting, so objects that were not
// made need no test, nor do the 0 entries in fontPages and sprites.
GlRenderer::~GlRenderer() {
    Gpu& g = *gpu_;
    for (gl::GpuMesh& mesh : g.shapes) {
        mesh.Release();
    }
    glDeleteBuffers(1, &g.faceVertices);
    glDeleteBuffers(1, &g.faceIndices);
    glDeleteVertexArrays(1, &g.faceVao);
    glDeleteBuffers(1, &g.quadBuffer);
    glDeleteVertexArrays(1, &g.quadVao);
    if (!g.fontPages.empty()) {
        glDeleteTextures(static_cast<GLsizei>(g.fontPages.size()), g.fontPages.data());
    }
    glDeleteTextures(1, &g.whiteTexture);
    glDeleteTextures(1, &g.spotTexture);
    for (const auto& [name, texture] : g.sprites) {
        glDeleteTextures(1, &texture);
    }
    glDeleteProgram(g.litProgram);
    glDeleteProgram(g.quadProgram);
    glDeleteProgram(g.faceProgram);
}

// Returns the sprite's texture, loaded on first use, or 0 if it cannot be drawn; callers then use
// the white texture. Loading changes the bound texture, which does not disturb quads already
// gathered, since FlushQuads binds its own texture just before drawing.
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
        // The final 4 makes stb return RGBA whatever the file holds, matching the upload format
        // below; channels only receives the file's own count.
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
    // A failure is stored as 0 too, so the file is not tried again, nor the message repeated, on
    // later frames.
    gpu_->sprites.emplace(sprite, texture);
    return texture;
}

void GlRenderer::OnDraw() {
    // Returning here leaves lastDrawSeconds_ at its previous value.
    if (!drawToWindow_) {
        return;
    }
    auto start = std::chrono::steady_clock::now();
    list_.Collect(scene_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Used only when no Input service is there to give the screen's size.
    glm::ivec2 size{540, 960};
    if (const Input* input = Service<Input>::TryGet()) {
        size = input->screenSize();
    }
    Draw(list_, size);
    lastDrawSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// DrawTransparent sets no state itself: it needs the lit program, blending and disabled depth
// writes that DrawShadows leaves, even when there are no shadows. Likewise the lines, labels and
// UI draw with the program and buffer bound by BeginOverlay.
void GlRenderer::Draw(const SceneDrawList& list, glm::ivec2 size) {
    glm::mat4 viewProjection = list.projection * list.view;
    LayOutTexts(list);
    ClearFrame(list, size);
    DrawOpaque(list, viewProjection);
    DrawShadows(list, viewProjection);
    DrawTransparent(list);
    BeginOverlay();
    DrawDebugLines(list, viewProjection);
    DrawWorldLabels(list, viewProjection);
    DrawUi(list, size);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Every text of the frame is laid out before anything is drawn, so that the glyphs it brings
// are on the atlas's pages, and the pages on the GPU, by the time a draw reads them.
void GlRenderer::LayOutTexts(const SceneDrawList& list) {
    Gpu& g = *gpu_;
    font_->BeginFrame();
    // One layout per world text, in list order, so DrawWorldLabels can use the same index for
    // both.
    g.labelLayouts.clear();
    for (const WorldTextDraw& text : list.texts) {
        g.labelLayouts.push_back(font_->LayOut(text.text, text.lineHeight, 0.5f));
    }
    // Only text elements get an entry, so an index into list.ui does not fit here; DrawUi counts
    // texts separately, in the same order.
    g.uiLayouts.clear();
    for (const UiDraw& draw : list.ui) {
        if (draw.kind == UiDraw::Kind::Text) {
            g.uiLayouts.push_back(font_->LayOut(draw.text, draw.fontPixels,
                                                TextAnchorFractions(draw.alignment).x, draw.rect.z));
        }
    }
    const int side = font_->pageSize();
    for (int page : font_->TakeChangedPages()) {
        if (page >= static_cast<int>(g.fontPages.size())) {
            // Pages may arrive in any order. If page 2 comes while one texture is held, the list
            // grows to three and slots 1 and 2 start at 0, meaning not made yet.
            g.fontPages.resize(static_cast<std::size_t>(page) + 1, 0);
        }
        // The reference is taken after the resize, which may move the elements.
        GLuint& texture = g.fontPages[static_cast<std::size_t>(page)];
        if (texture == 0) {
            glGenTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, side, side, 0, GL_RED, GL_UNSIGNED_BYTE,
                         font_->pixels(page).data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        } else {
            // The texture already has storage of this size, so the whole page is overwritten in
            // place and its name stays valid.
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, side, side, GL_RED, GL_UNSIGNED_BYTE,
                            font_->pixels(page).data());
        }
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

} // namespace engine
