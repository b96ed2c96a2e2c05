/*
 * Checks how rectangles given in canvas units turn into screen pixels as {x, y, width, height},
 * with y growing upwards. Elements are built under one canvas, and tests change the screen size,
 * canvas settings or element scale and read the result back. No scene frame is run, so the
 * rectangles have to follow such changes when they are asked for.
 */
#include "engine/ui/RectTransform.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

using engine::Canvas;
using engine::GameObject;
using engine::RectTransform;

void ExpectRect(const glm::vec4& actual, const glm::vec4& expected) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-3f) << "component " << i;
    }
}

// A 1080 x 1920 canvas on a 540 x 960 screen: half a pixel per canvas unit.
class UiLayoutTest : public ::testing::Test {
protected:
    // The screen size is set before the canvas is added. The canvas keeps its default reference,
    // which gives the scale of 0.5 used in the expected numbers.
    UiLayoutTest() {
        input.SetScreenSize({540, 960});
        canvas = canvasObject.AddComponent<Canvas>();
    }

    RectTransform& Element(const std::string& name, GameObject& parent, glm::vec2 anchorMin,
                           glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
        GameObject& object = scene.CreateObject(name, &parent.transform());
        auto* rect = object.AddComponent<RectTransform>();
        rect->anchorMin = anchorMin;
        rect->anchorMax = anchorMax;
        rect->pivot = pivot;
        rect->anchoredPosition = position;
        rect->sizeDelta = size;
        return *rect;
    }

    engine::Input input;
    engine::Service<engine::Input>::Scoped inputScope{input};
    engine::Scene scene;
    GameObject& canvasObject = scene.CreateObject("Canvas");
    Canvas* canvas = nullptr;
};

TEST_F(UiLayoutTest, AnchorsPivotPositionAndSizePlaceTheRectangleInScreenPixels) {
    struct Case {
        const char* name;
        glm::vec2 anchorMin, anchorMax, pivot, position, size;
        glm::vec4 screen;
    };
    // The top-right row, traced: the anchor (1080, 1920) plus (-20, -40) puts the pivot at (1060,
    // 1880). Taking off the size 300 x 100 gives the corner (760, 1780), and halving it gives
    // (380, 890). In the last row the anchors span the width, so -100 is added to 1080: 980 units,
    // or 490 pixels.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {220, 455, 100, 50}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-20, -40}, {300, 100}, {380, 890, 150, 50}},
        {"bottom-left pivot", {0, 0}, {0, 0}, {0, 0}, {100, 60}, {400, 200}, {50, 30, 200, 100}},
        {"fills the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 540, 960}},
        {"a band along the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-100, 200}, {25, 860, 490, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform& rect =
            Element(c.name, canvasObject, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
        ExpectRect(rect.ScreenRect(), c.screen);
    }
}

TEST_F(UiLayoutTest, ScaleActsAboutThePivotAndCarriesToTheChildren) {
    RectTransform& panel =
        Element("Panel", canvasObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
    RectTransform& child = Element("Child", panel.gameObject(), {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100});
    panel.transform().SetLocalScale({0.5f, 0.5f, 1.0f});
    // The panel shrinks about its centre (270, 480) from 200 x 200 to 100 x 100 pixels.
    ExpectRect(panel.ScreenRect(), {220, 430, 100, 100});
    // The child at the panel's bottom-left corner follows it and shrinks with it.
    ExpectRect(child.ScreenRect(), {220, 430, 25, 25});
    panel.transform().SetLocalScale(glm::vec3(0.0f));
    // At zero scale the panel shrinks onto its pivot and takes the child with it. The check passes
    // if the child has no width or does not contain its old corner, so it does not depend on how
    // an empty rectangle treats its edge.
    EXPECT_FALSE(child.Contains({220, 430}) && child.ScreenRect().z > 0.0f);
}

TEST_F(UiLayoutTest, CanvasScaleFollowsTheScreenAgainstTheReferenceResolution) {
    struct Case {
        const char* name;
        glm::ivec2 screen;
        float match;
        float scale;
    };
    // By width the scale is 540 / 1080 = 0.5; by height it is 1200 / 1920 = 0.625. The halfway
    // value is their geometric mean, the square root of 0.3125.
    const Case cases[] = {
        {"same aspect, by width", {540, 960}, 0.0f, 0.5f},
        {"same aspect, by height", {540, 960}, 1.0f, 0.5f},
        {"taller screen, by width", {540, 1200}, 0.0f, 0.5f},
        {"taller screen, by height", {540, 1200}, 1.0f, 0.625f},
        // The blend is logarithmic: halfway between 0.5 and 0.625 in powers of two.
        {"taller screen, halfway", {540, 1200}, 0.5f, 0.559017f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        input.SetScreenSize(c.screen);
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f);
        glm::vec4 whole = canvas->CanvasRect();
        // The canvas size times the scale must give back the screen. At 0.625 the canvas is 864 x
        // 1920 units, which makes 540 x 1200 pixels.
        EXPECT_NEAR(whole.z * c.scale, static_cast<float>(c.screen.x), 1e-2f);
        EXPECT_NEAR(whole.w * c.scale, static_cast<float>(c.screen.y), 1e-2f);
    }
}

TEST_F(UiLayoutTest, AnExpandingCanvasHoldsItsReferenceOnEveryScreenAndTurnsItForWideOnes) {
    struct Case {
        glm::ivec2 screen;
        glm::vec2 canvasSize; // canvas units; never smaller than the reference in use
    };
    // The smaller of the two ratios sets the scale, and the other side grows. For 768 x 1024 the
    // ratios are 0.711 and 0.533, so the width becomes 768 / 0.533 = 1440. For 2000 x 960 the
    // landscape reference gives 1.042 and 0.889, and the width becomes 2250. The square screen
    // comes to 1920 x 1920 with either reference.
    const Case cases[] = {
        {{540, 960}, {1080, 1920}}, {{1080, 2400}, {1080, 2400}}, {{768, 1024}, {1440, 1920}},
        {{960, 540}, {1920, 1080}}, {{2000, 960}, {2250, 1080}},  {{1000, 1000}, {1920, 1920}},
    };
    canvas->expand = true;
    canvas->landscapeReference = {1920, 1080};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y));
        input.SetScreenSize(c.screen);
        glm::vec4 whole = canvas->CanvasRect();
        EXPECT_NEAR(whole.z, c.canvasSize.x, 0.5f);
        EXPECT_NEAR(whole.w, c.canvasSize.y, 0.5f);
    }
}

TEST_F(UiLayoutTest, AnElementTakesItsLandscapePlaceOnlyWhileTheScreenIsWide) {
    canvas->expand = true;
    canvas->landscapeReference = {1920, 1080};
    RectTransform& button =
        Element("Start", canvasObject, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.5f}, {0, 1000}, {560, 170});
    // The landscape values are a second, separate placement that is used only when this flag is
    // set and the screen is wider than tall.
    button.landscape = true;
    button.landscapeAnchorMin = button.landscapeAnchorMax = {1.0f, 0.5f};
    button.landscapePivot = {1.0f, 0.5f};
    button.landscapeAnchoredPosition = {-60, 0};
    button.landscapeSizeDelta = {480, 160};
    // The pivot is at (540, 1000) in canvas units. Half of 560 x 170 taken off gives (260, 915),
    // or (130, 457.5) in pixels.
    ExpectRect(button.ScreenRect(), {130, 457.5f, 280, 85});
    input.SetScreenSize({960, 540}); // the window turned wide
    // The canvas is now 1920 x 1080, still at scale 0.5. The right edge is at (1920 - 60) / 2 =
    // 930 and the width is 240; the vertical centre is 270, so the bottom is at 270 - 40 = 230.
    ExpectRect(button.ScreenRect(), {930 - 240, 230, 240, 80});
    EXPECT_EQ(button.ActivePivot(), glm::vec2(1.0f, 0.5f));
    input.SetScreenSize({540, 540}); // square is not wide
    EXPECT_FALSE(button.UsesLandscape());
    EXPECT_EQ(button.anchoredPosition, glm::vec2(0, 1000)); // its own values are never overwritten
}

TEST_F(UiLayoutTest, FilledImageDrawsItsFractionAndTextScalesWithTheCanvas) {
    RectTransform& bar = Element("Bar", canvasObject, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {800, 80});
    auto* image = bar.gameObject().AddComponent<engine::Image>();
    image->type = engine::ImageType::Filled;
    image->fillAmount = 0.25f;
    // The full bar is 400 x 40 pixels. A quarter of the width is 100, filled from the left; the
    // vertical fill below takes a quarter of the height, 10, from the bottom.
    ExpectRect(image->ScreenFillRect(), {50, 50, 100, 40});
    image->fillMethod = engine::FillMethod::Vertical;
    ExpectRect(image->ScreenFillRect(), {50, 50, 400, 10});
    // A fraction above 1 is held to a full bar and does not draw past the rectangle.
    image->fillAmount = 7.0f;
    ExpectRect(image->ScreenFillRect(), {50, 50, 400, 40});

    auto* text = bar.gameObject().AddComponent<engine::Text>();
    text->fontSize = 60.0f;
    bar.transform().SetLocalScale({1.0f, 2.0f, 1.0f});
    // The canvas scale of 0.5 and the vertical scale of 2 cancel out, so 60 stays 60. The
    // horizontal scale is left at 1 and would have given 30.
    EXPECT_NEAR(text->ScreenFontSize(), 60.0f, 1e-4f);
}

} // namespace
