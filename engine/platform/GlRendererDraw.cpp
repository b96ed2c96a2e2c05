// The GL renderer's draw steps, in the order Draw runs them: the opaque shapes, the shadow
// spots, the see-through shapes, then over everything the debug lines, the world labels and the UI.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/platform/FontAtlas.h"
#include "engine/platform/GlRendererImpl.h"

namespace engine {
namespace {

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
// The spot's square reaches this far past the shadow's radius: its soft rim is half dark at
// about the radius.
constexpr float kSpotReach = 1.15f;

} // namespace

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
    // Boxes (nearly everything) and quads (the sky: a box flattened along Z keeps only the face
    // toward -Z, the quad's own) as their visible faces, the other shapes instanced.
    g.boxFaces.Begin(list.cameraPosition, list.cameraForward, list.orthographic, kLightDirection);
    for (const MeshDraw& draw : list.opaque) {
        if (draw.shape == MeshShape::Box) {
            g.boxFaces.Add(draw.model, draw.color);
        } else if (draw.shape == MeshShape::Quad) {
            g.boxFaces.Add(glm::scale(draw.model, glm::vec3(1.0f, 1.0f, 0.0f)), draw.color);
        } else {
            g.batches[gl::ShapeSlot(draw.shape)].push_back(gl::MakeInstance(draw.model, draw.color));
        }
    }
    DrawBoxFaces(viewProjection);
    glUseProgram(g.litProgram);
    for (std::size_t i = 0; i < gl::kShapes.size(); ++i) {
        g.shapes[i].Draw(g.batches[i].data(), g.batches[i].size());
    }
}

// The boxes' faces in one draw: the corners streamed into a fresh store, the indices (two
// triangles per face, the same for every face) uploaded again only when more faces come.
void GlRenderer::DrawBoxFaces(const glm::mat4& viewProjection) {
    Gpu& g = *gpu_;
    const std::size_t faces = g.boxFaces.faceCount();
    if (faces == 0) {
        return;
    }
    glUseProgram(g.faceProgram);
    glUniformMatrix4fv(g.faceViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glBindVertexArray(g.faceVao);
    if (faces > g.faceIndexCapacity) {
        std::size_t capacity = std::max<std::size_t>(1024, g.faceIndexCapacity);
        while (capacity < faces) {
            capacity *= 2;
        }
        g.faceIndexData.clear();
        for (std::size_t face = 0; face < capacity; ++face) {
            for (std::uint32_t corner : BoxFaces::FaceTriangles()) {
                g.faceIndexData.push_back(static_cast<std::uint32_t>(face * BoxFaces::kCorners) + corner);
            }
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(g.faceIndexData.size() * sizeof(std::uint32_t)),
                     g.faceIndexData.data(), GL_STATIC_DRAW);
        g.faceIndexCapacity = capacity;
    }
    const std::vector<FaceVertex>& vertices = g.boxFaces.vertices();
    glBindBuffer(GL_ARRAY_BUFFER, g.faceVertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(FaceVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(faces * BoxFaces::FaceTriangles().size()),
                   GL_UNSIGNED_INT, nullptr);
}

// The spots under the characters, blended over the ground and hidden by what stands in front,
// in one draw: each is a square of two triangles on the ground, its round, soft-edged spot from
// a texture (a disc of many segments costs the software renderer a setup per triangle).
void GlRenderer::DrawShadows(const SceneDrawList& list, const glm::mat4& viewProjection) {
    Gpu& g = *gpu_;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    if (list.shadows.empty()) {
        return;
    }
    glDisable(GL_CULL_FACE);
    BeginQuads();
    for (const ShadowDraw& shadow : list.shadows) {
        const glm::vec3& c = shadow.position;
        const float r = shadow.radius * kSpotReach;
        AddQuad({c + glm::vec3(-r, 0, -r), c + glm::vec3(r, 0, -r), c + glm::vec3(r, 0, r),
                 c + glm::vec3(-r, 0, r)},
                {0, 0, 1, 1}, kShadowColor);
    }
    FlushQuads(viewProjection, true, g.spotTexture);
    glEnable(GL_CULL_FACE);
    glUseProgram(g.litProgram);
}

// See-through shapes far to near, without depth writes; a run of one shape goes in one draw.
void GlRenderer::DrawTransparent(const SceneDrawList& list) {
    Gpu& g = *gpu_;
    for (std::size_t start = 0; start < list.transparent.size();) {
        std::size_t end = start;
        g.scratch.clear();
        while (end < list.transparent.size() &&
               list.transparent[end].shape == list.transparent[start].shape) {
            g.scratch.push_back(gl::MakeInstance(list.transparent[end].model, list.transparent[end].color));
            ++end;
        }
        g.shapes[gl::ShapeSlot(list.transparent[start].shape)].Draw(g.scratch.data(), g.scratch.size());
        start = end;
    }
}

// From here on nothing is hidden by the world: lines, labels and the UI draw over it.
void GlRenderer::BeginOverlay() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    BeginQuads();
}

// The textured quads' program, buffer and texture unit, with no quads gathered yet.
void GlRenderer::BeginQuads() {
    Gpu& g = *gpu_;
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
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.quads.size() * sizeof(gl::QuadVertex)),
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
    GLuint fontPage = g.fontPages.empty() ? 0 : g.fontPages[0];
    for (std::size_t i = 0; i < list.texts.size(); ++i) {
        const WorldTextDraw& text = list.texts[i];
        const FontAtlas::Layout& layout = g.labelLayouts[i];
        glm::vec2 origin{-layout.size.x * 0.5f, layout.size.y * 0.5f};
        auto at = [&](glm::vec2 p) { return text.position + list.cameraRight * p.x + list.cameraUp * p.y; };
        if (text.badgeColor.a > 0.0f) {
            FlushQuads(viewProjection, true, fontPage);
            glm::vec2 pad = glm::vec2(0.35f, 0.12f) * text.lineHeight;
            glm::vec2 lo = -layout.size * 0.5f - pad;
            glm::vec2 hi = layout.size * 0.5f + pad;
            GLuint sprite = text.badgeSprite.empty() ? 0 : SpriteTexture(text.badgeSprite);
            AddQuad({at(lo), at({hi.x, lo.y}), at(hi), at({lo.x, hi.y})}, {0, 0, 1, 1}, text.badgeColor);
            FlushQuads(viewProjection, false, sprite ? sprite : g.whiteTexture);
        }
        auto glyphs = [&](glm::vec2 shift, const glm::vec4& color) {
            for (const FontAtlas::GlyphQuad& glyph : layout.glyphs) {
                if (GLuint texture = g.fontPages[static_cast<std::size_t>(glyph.page)]; texture != fontPage) {
                    FlushQuads(viewProjection, true, fontPage);
                    fontPage = texture;
                }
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
    FlushQuads(viewProjection, true, fontPage);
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
    std::size_t textIndex = 0;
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
        glm::vec2 anchor = TextAnchorFractions(draw.alignment);
        const FontAtlas::Layout& layout = g.uiLayouts[textIndex++];
        // The block's top-left corner, placed in the rectangle by the alignment.
        glm::vec2 origin{draw.rect.x + (draw.rect.z - layout.size.x) * anchor.x,
                         draw.rect.y + layout.size.y + (draw.rect.w - layout.size.y) * anchor.y};
        for (const FontAtlas::GlyphQuad& glyph : layout.glyphs) {
            use(g.fontPages[static_cast<std::size_t>(glyph.page)], true);
            glm::vec2 lo = origin + glyph.min;
            glm::vec2 hi = origin + glyph.max;
            AddQuad(
                {turned(draw, lo), turned(draw, {hi.x, lo.y}), turned(draw, hi), turned(draw, {lo.x, hi.y})},
                {glyph.uvMin.x, glyph.uvMin.y, glyph.uvMax.x, glyph.uvMax.y}, draw.color);
        }
    }
    FlushQuads(screen, batchCoverage, batchTexture);
}

} // namespace engine
