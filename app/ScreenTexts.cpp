#include "app/ScreenTexts.h"

#include <algorithm>
#include <memory>

#include "engine/core/Service.h"
#include "engine/input/Input.h"
#include "engine/platform/FontAtlas.h"
#include "engine/render/SceneDrawList.h"
#include "engine/render/Utf8.h"

namespace app {
namespace {

// What the renderer adds around a world label's glyphs, as fractions of its line: the plate's
// padding (GlRenderer's world labels), and the rim of an outline or a drop shadow.
constexpr glm::vec2 kPlatePad{0.35f, 0.12f};
constexpr float kRim = 0.05f;

// The game's font, baked once for the whole process on first use; none when it cannot be read.
const engine::FontAtlas* Font() {
    static const std::unique_ptr<engine::FontAtlas> font = [] {
        std::string error;
        return engine::FontAtlas::Load(engine::FontAtlas::ChosenFontPath(), error);
    }();
    return font.get();
}

// Where the renderer places a text's block in its rectangle: 0 at the left / bottom, 1 at the
// right / top.
glm::vec2 AnchorFractions(engine::TextAnchor anchor) {
    switch (anchor) {
    case engine::TextAnchor::UpperLeft:
        return {0.0f, 1.0f};
    case engine::TextAnchor::UpperCenter:
        return {0.5f, 1.0f};
    case engine::TextAnchor::UpperRight:
        return {1.0f, 1.0f};
    case engine::TextAnchor::MiddleLeft:
        return {0.0f, 0.5f};
    case engine::TextAnchor::MiddleCenter:
        break;
    case engine::TextAnchor::MiddleRight:
        return {1.0f, 0.5f};
    case engine::TextAnchor::LowerLeft:
        return {0.0f, 0.0f};
    case engine::TextAnchor::LowerCenter:
        return {0.5f, 0.0f};
    case engine::TextAnchor::LowerRight:
        return {1.0f, 0.0f};
    }
    return {0.5f, 0.5f};
}

bool OnScreen(const glm::vec4& rect, glm::vec2 screen) {
    return rect.z > 0.0f && rect.w > 0.0f && rect.x < screen.x && rect.y < screen.y &&
           rect.x + rect.z > 0.0f && rect.y + rect.w > 0.0f;
}

} // namespace

glm::vec2 ScreenTexts::BlockSize(const std::string& text, float lineHeight) {
    if (const engine::FontAtlas* font = Font()) {
        return font->LayOut(text, lineHeight, 0.5f).size;
    }
    // Without the font: its widest glyphs, so that the guess is never too small.
    std::size_t lines = 1;
    std::size_t widest = 0;
    std::size_t current = 0;
    for (char32_t c : engine::DecodeUtf8(text)) {
        if (c == U'\n') {
            ++lines;
            current = 0;
            continue;
        }
        widest = std::max(widest, ++current);
    }
    return {0.75f * static_cast<float>(widest) * lineHeight, static_cast<float>(lines) * lineHeight};
}

std::vector<ScreenTexts::Entry> ScreenTexts::Collect(const engine::Scene& scene) {
    engine::SceneDrawList list;
    list.Collect(scene);
    glm::vec2 screen{0.0f};
    if (const engine::Input* input = engine::Service<engine::Input>::TryGet()) {
        screen = glm::vec2(input->screenSize());
    }
    return FromDrawList(list, screen);
}

std::vector<ScreenTexts::Entry> ScreenTexts::FromDrawList(const engine::SceneDrawList& list,
                                                          glm::vec2 screen) {
    std::vector<Entry> entries;
    const glm::mat4 viewProjection = list.projection * list.view;
    for (const engine::WorldTextDraw& label : list.texts) {
        glm::vec2 half = BlockSize(label.text, label.lineHeight) * 0.5f;
        half += label.badgeColor.a > 0.0f ? kPlatePad * label.lineHeight : glm::vec2(kRim * label.lineHeight);
        glm::vec2 low{std::numeric_limits<float>::infinity()};
        glm::vec2 high = -low;
        bool behind = false;
        for (glm::vec2 corner : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
            glm::vec3 world =
                label.position + list.cameraRight * (corner.x * half.x) + list.cameraUp * (corner.y * half.y);
            glm::vec4 clip = viewProjection * glm::vec4(world, 1.0f);
            if (clip.w <= 0.0f) {
                behind = true;
                break;
            }
            glm::vec2 ndc = glm::vec2(clip) / clip.w;
            glm::vec2 pixel = (ndc * 0.5f + 0.5f) * screen;
            low = glm::min(low, pixel);
            high = glm::max(high, pixel);
        }
        glm::vec4 rect{low, high - low};
        if (!behind && OnScreen(rect, screen)) {
            entries.push_back({label.text, rect, true});
        }
    }
    for (const engine::UiDraw& draw : list.ui) {
        if (draw.kind != engine::UiDraw::Kind::Text) {
            continue;
        }
        glm::vec2 size = BlockSize(draw.text, draw.fontPixels);
        glm::vec2 anchor = AnchorFractions(draw.alignment);
        glm::vec4 rect{draw.rect.x + (draw.rect.z - size.x) * anchor.x,
                       draw.rect.y + (draw.rect.w - size.y) * anchor.y, size.x, size.y};
        if (OnScreen(rect, screen)) {
            entries.push_back({draw.text, rect, false});
        }
    }
    return entries;
}

} // namespace app
