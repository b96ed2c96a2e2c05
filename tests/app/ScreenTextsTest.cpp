/*
 * Checks that the rectangle reported for a text on screen is the block its lines fill, not the
 * larger box it was given. A draw list with a single text goes through FromDrawList, while a
 * separately loaded font atlas lays out the same text to give the size to compare with. The
 * alignment then decides how the spare room in the box is shared out around the block.
 */
#include "app/ScreenTexts.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Service.h"
#include "engine/platform/FontAtlas.h"
#include "engine/render/SceneDrawList.h"
#include "engine/render/TextMeasure.h"

namespace {

// The state's rectangle of a UI text is the block the renderer draws: broken into lines at the
// rectangle's width by the same layout, and placed by its alignment.
TEST(ScreenTextsTest, AWrappedTextTakesTheBlockTheRendererDraws) {
    engine::Service<engine::TextMeasure>::Scoped font(app::ScreenTexts::FontMeasure());
    std::string error;
    std::unique_ptr<engine::FontAtlas> atlas =
        engine::FontAtlas::Load(engine::FontAtlas::ChosenFontPath(), error);
    ASSERT_NE(atlas, nullptr) << error;
    struct Case {
        const char* text;
        engine::TextAnchor alignment;
        int lines;
    } cases[] = {
        {"Drag up to climb", engine::TextAnchor::MiddleCenter, 2},
        {"Тяни вверх, чтобы залезть", engine::TextAnchor::UpperLeft, 3},
        {"Paused", engine::TextAnchor::LowerRight, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::SceneDrawList list;
        engine::UiDraw draw;
        draw.kind = engine::UiDraw::Kind::Text;
        draw.text = c.text;
        draw.fontPixels = 30.0f;
        draw.alignment = c.alignment;
        draw.rect = {20.0f, 40.0f, 180.0f, 80.0f};
        list.ui.push_back(draw);
        std::vector<app::ScreenTexts::Entry> entries = app::ScreenTexts::FromDrawList(list, {540.0f, 960.0f});
        ASSERT_EQ(entries.size(), 1u);
        // The 30 and the 180 repeat fontPixels and the width of draw.rect, and have to change with
        // them, or the two layouts could break lines at different places.
        engine::FontAtlas::Layout drawn = atlas->LayOut(c.text, 30.0f, 0.0f, 180.0f);
        EXPECT_EQ(drawn.lines, c.lines);
        const glm::vec4& rect = entries[0].rect;
        EXPECT_FLOAT_EQ(rect.z, drawn.size.x);
        EXPECT_FLOAT_EQ(rect.w, drawn.size.y);
        EXPECT_LE(rect.z, 180.0f);
        glm::vec2 anchor = engine::TextAnchorFractions(c.alignment);
        // A block 100 wide leaves 80 of the box's 180 free, so a fraction of 0.5 puts its left
        // edge at 20 + 40 = 60.
        EXPECT_FLOAT_EQ(rect.x, 20.0f + (180.0f - rect.z) * anchor.x);
        EXPECT_FLOAT_EQ(rect.y, 40.0f + (80.0f - rect.w) * anchor.y);
    }
}

} // namespace
