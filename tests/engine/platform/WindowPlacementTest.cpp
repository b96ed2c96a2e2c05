/*
 * Feeds a table of displays, wanted sizes and frame widths through PlaceWindow and compares each
 * result with numbers worked out by hand. A second set of checks ties the result back to its
 * input: content plus frame must stay inside the usable area, so a wrong number in the table shows
 * up too.
 */
#include "engine/platform/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

using engine::DesktopRect;
using engine::PlaceWindow;
using engine::WindowBorders;

TEST(WindowPlacementTest, TheWindowFitsInsideTheUsableAreaKeepingItsShape) {
    struct Row {
        const char* name;
        DesktopRect usable;
        glm::ivec2 wanted;
        WindowBorders borders;
        DesktopRect placed;
    };
    // The borders read top, left and then the other two sides. In the frames row, 1000 less 30 and
    // 5 leaves 965 of height, so y is 30 + (965 - 960) / 2 = 32, the half pixel dropped. In the
    // narrow row the factor is 400 / 540, giving 711 of height. A size that would come out as zero
    // or less is placed as 1 x 1.
    const Row rows[] = {
        {"a large display keeps the size, centred", {0, 0, 1920, 1080}, {540, 960}, {}, {690, 60, 540, 960}},
        // 1366 x 768 less a 28-pixel panel at the top and a 32-pixel title bar: 708 pixels of
        // height, and the width scaled by the same factor.
        {"a laptop display scales it down",
         {0, 28, 1366, 740},
         {540, 960},
         {32, 0, 0, 0},
         {484, 60, 398, 708}},
        {"a second display to the right", {1920, 0, 1280, 1024}, {540, 960}, {}, {2290, 32, 540, 960}},
        {"a display above another", {0, -1080, 1920, 1080}, {540, 960}, {}, {690, -1020, 540, 960}},
        {"exactly the area's height", {0, 0, 800, 960}, {540, 960}, {}, {130, 0, 540, 960}},
        {"a narrow display scales by the width", {0, 0, 400, 2000}, {540, 960}, {}, {0, 644, 400, 711}},
        {"a landscape window on a portrait display", {0, 0, 768, 1366}, {1920, 1080}, {}, {0, 467, 768, 432}},
        {"frames on every side", {0, 0, 1000, 1000}, {540, 960}, {30, 5, 5, 5}, {230, 32, 540, 960}},
        {"an area smaller than the frame", {10, 20, 4, 4}, {540, 960}, {30, 5, 5, 5}, {15, 50, 1, 1}},
        {"an empty wanted size", {0, 0, 1920, 1080}, {0, 0}, {}, {959, 539, 1, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DesktopRect placed = PlaceWindow(row.usable, row.wanted, row.borders);
        EXPECT_EQ(placed.x, row.placed.x);
        EXPECT_EQ(placed.y, row.placed.y);
        EXPECT_EQ(placed.width, row.placed.width);
        EXPECT_EQ(placed.height, row.placed.height);
        // Content and frame lie inside the usable area whenever the area can hold the frame.
        if (row.usable.width > row.borders.left + row.borders.right &&
            row.usable.height > row.borders.top + row.borders.bottom) {
            EXPECT_GE(placed.x - row.borders.left, row.usable.x);
            EXPECT_GE(placed.y - row.borders.top, row.usable.y);
            EXPECT_LE(placed.x + placed.width + row.borders.right, row.usable.x + row.usable.width);
            EXPECT_LE(placed.y + placed.height + row.borders.bottom, row.usable.y + row.usable.height);
        }
    }
}

} // namespace
