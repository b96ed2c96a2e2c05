/*
 * Fills a DebugDraw through the free function, which reaches it only while a scoped service is
 * installed, and through its own methods, then checks the stored lines, the limit and the count of
 * dropped lines. BeginFrame resets the buffer between the stages.
 */
#include "engine/render/DebugDraw.h"

#include <gtest/gtest.h>

#include "engine/core/Service.h"

namespace {

using engine::DebugDraw;

TEST(DebugDrawTest, KeepsTheLinesOfOneFrameUpToTheLimit) {
    DebugDraw draw;
    // Without an installed service the free function draws nowhere (and does not fail).
    engine::DrawDebugLine({0, 0, 0}, {1, 0, 0}, engine::debugcolors::kGreen);
    {
        engine::Service<DebugDraw>::Scoped installed(draw);
        engine::DrawDebugLine({0, 0, 0}, {0, 0.1f, 0}, engine::debugcolors::kGreen);
    }
    draw.DrawWireSphere({1, 2, 3}, 0.5f, engine::debugcolors::kWhite);
    // One line comes from the call inside the scope and three per sphere segment; the call before
    // the install adds none.
    ASSERT_EQ(draw.lines().size(), 1u + 3u * DebugDraw::kSphereSegments);
    EXPECT_EQ(draw.lines()[0].to, glm::vec3(0, 0.1f, 0));
    EXPECT_EQ(draw.lines()[0].color, engine::debugcolors::kGreen);
    for (std::size_t i = 1; i < draw.lines().size(); ++i) {
        EXPECT_NEAR(glm::distance(draw.lines()[i].from, glm::vec3(1, 2, 3)), 0.5f, 1e-5f);
    }

    // The next frame starts empty.
    draw.BeginFrame();
    EXPECT_TRUE(draw.lines().empty());

    for (std::size_t i = 0; i < DebugDraw::kMaxLines + 10; ++i) {
        draw.DrawLine({0, 0, 0}, {0, 1, 0}, engine::debugcolors::kYellow);
    }
    EXPECT_EQ(draw.lines().size(), DebugDraw::kMaxLines);
    EXPECT_EQ(draw.droppedCount(), 10u);
    draw.BeginFrame();
    EXPECT_EQ(draw.droppedCount(), 0u);
}

} // namespace
