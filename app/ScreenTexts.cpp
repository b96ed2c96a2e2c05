/*
 * Lists the texts visible on the screen with the rectangles they cover. Collect gathers a draw
 * list from the scene, settles the screen size and hands both to FromDrawList, which measures,
 * places and filters the texts. The font measure is one shared object that Collect puts in place
 * until it returns; FromDrawList called directly installs none.
 */
#include "app/ScreenTexts.h"

#include <memory>

#include "engine/core/Service.h"
#include "engine/input/Input.h"
#include "engine/platform/FontAtlas.h"
#include "engine/render/SceneDrawList.h"
#include "engine/render/TextMeasure.h"
#include "engine/ui/Text.h"

namespace app {
namespace {

class FontTextMeasure final : public engine::TextMeasure {
public:
    FontTextMeasure() {
        std::string error;
        font_ = engine::FontAtlas::Load(engine::FontAtlas::ChosenFontPath(), error);
    }
    glm::vec2 BlockSize(std::string_view utf8, float lineHeight, float maxWidth) const override {
        // A font that did not load leaves font_ null, and the guess used instead is given no
        // maxWidth.
        return font_ ? font_->Measure(utf8, lineHeight, maxWidth) : Guess(utf8, lineHeight);
    }

private:
    std::unique_ptr<engine::FontAtlas> font_;
};

// Touching an edge is not enough: a text at x = -20 that is 20 wide ends at 0 and is left out, as
// is one without width or height.
bool OnScreen(const glm::vec4& rect, glm::vec2 screen) {
    return rect.z > 0.0f && rect.w > 0.0f && rect.x < screen.x && rect.y < screen.y &&
           rect.x + rect.z > 0.0f && rect.y + rect.w > 0.0f;
}

} // namespace

engine::TextMeasure& ScreenTexts::FontMeasure() {
    static FontTextMeasure measure;
    return measure;
}

std::vector<ScreenTexts::Entry> ScreenTexts::Collect(const engine::Scene& scene) {
    // Measured in the game's font even where no host has installed it.
    engine::Service<engine::TextMeasure>::Scoped font(FontMeasure());
    engine::SceneDrawList list;
    list.Collect(scene);
    glm::vec2 screen = list.screenSize;
    // The input's size wins where an input is installed; otherwise the draw list's own is kept.
    if (const engine::Input* input = engine::Service<engine::Input>::TryGet()) {
        screen = glm::vec2(input->screenSize());
    }
    return FromDrawList(list, screen);
}

std::vector<ScreenTexts::Entry> ScreenTexts::FromDrawList(const engine::SceneDrawList& list,
                                                          glm::vec2 screen) {
    std::vector<Entry> entries;
    for (const engine::WorldTextDraw& label : list.texts) {
        glm::vec4 rect = list.ScreenRect(label);
        if (OnScreen(rect, screen)) {
            entries.push_back({label.text, rect, true, label.keepClear});
        }
    }
    for (const engine::UiDraw& draw : list.ui) {
        if (draw.kind != engine::UiDraw::Kind::Text) {
            continue;
        }
        // Broken into lines at the rectangle's width, as the renderer draws it.
        glm::vec2 size = engine::TextMeasure::Measure(draw.text, draw.fontPixels, draw.rect.z);
        // The fraction shares out the space left over: at 0.5, a text 120 wide in a rectangle 200
        // wide starts 40 in.
        glm::vec2 anchor = engine::TextAnchorFractions(draw.alignment);
        glm::vec4 rect{draw.rect.x + (draw.rect.z - size.x) * anchor.x,
                       draw.rect.y + (draw.rect.w - size.y) * anchor.y, size.x, size.y};
        if (OnScreen(rect, screen)) {
            entries.push_back({draw.text, rect, false, false});
        }
    }
    return entries;
}

} // namespace app
