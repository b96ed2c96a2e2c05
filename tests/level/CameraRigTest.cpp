#include <cmath>

#include "app/AutoPlayer.h"
#include "engine/render/Camera.h"
#include "engine/render/SceneDrawList.h"
#include "engine/render/TextMesh.h"
#include "level/CameraRigScript.h"
#include "level/ClimbBuildingScript.h"
#include "tests/level/LevelHarness.h"

namespace game::testing {
namespace {

bool Inside(glm::vec3 viewport) {
    return viewport.x >= 0.0f && viewport.x <= 1.0f && viewport.y >= 0.0f && viewport.y <= 1.0f &&
           viewport.z > 0.0f;
}

// The count as it is drawn this frame: the world label with the count's text and size.
const engine::WorldTextDraw* DrawnCount(const engine::SceneDrawList& list, const TitleCursorScript& label) {
    const engine::TextMesh* text = label.textMesh.Get();
    for (const engine::WorldTextDraw& draw : list.texts) {
        if (text && draw.text == text->text && draw.lineHeight >= text->characterSize * 0.99f) {
            return &draw;
        }
    }
    return nullptr;
}

// A player never loses the leader or the count: from the home screen through the run, the
// doors, the climb and the roof walk to the win screen, both are inside the screen in every
// frame of the autoplayer's level until the result screen, with the starting crowd and with
// forty members.
TEST(CameraRigTest, TheLeaderAndTheCountStayOnScreenThroughAnAutoplayedLevel) {
    for (int crowd : {1, 40}) {
        SCOPED_TRACE(crowd);
        LevelHarness level(1, crowd);
        app::AutoPlayer player(level.host);
        engine::SceneDrawList list;
        int frames = 0;
        for (; frames < 60 * 60 && player.finishedLevels() == 0; ++frames) {
            player.BeforeFrame(LevelHarness::kFrame);
            level.Frames(1);
            if (player.finishedLevels() > 0) {
                break;
            }
            engine::Camera* camera = engine::Camera::main(level.scene());
            ASSERT_NE(camera, nullptr);
            glm::vec3 chest = level.player().transform().position() + glm::vec3(0.0f, 1.0f, 0.0f);
            ASSERT_TRUE(Inside(camera->WorldToViewportPoint(chest)))
                << "leader off screen at frame " << frames;
            list.Collect(level.scene());
            const TitleCursorScript& label = level.label();
            if (!label.textMesh->isActiveAndEnabled()) {
                continue; // the level is won or lost: the result screen stands where the count was
            }
            const engine::WorldTextDraw* count = DrawnCount(list, label);
            ASSERT_NE(count, nullptr) << "no count drawn at frame " << frames;
            ASSERT_TRUE(Inside(camera->WorldToViewportPoint(count->position)))
                << "count off screen at frame " << frames;
        }
        EXPECT_EQ(player.finishedLevels(), 1) << "the level did not end in " << frames << " frames";
    }
}

// On the run the rig never touches the size, so a pinch stays; the rig's own wish at the
// building moves the size by its change only, inside 4..12.
TEST(CameraRigTest, APinchedSizeStaysAndTheRigOnlyAddsItsOwnChange) {
    LevelHarness level;
    level.Frames(2);
    engine::Camera* camera = engine::Camera::main(level.scene());
    camera->orthographicSize = 6.0f; // as a pinch leaves it
    level.Drag({270, 200}, {0, 100}, 0.5f);
    level.Seconds(2.0f);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 6.0f);

    // At the building the rig wishes for less than 10: the pinched size falls by as much, never
    // under 4.
    level.Lift();
    level.character().isClimbing = true;
    level.Seconds(1.5f);
    EXPECT_LT(camera->orthographicSize, 6.0f);
    EXPECT_GE(camera->orthographicSize, 4.0f);
}

// Level 5's wall is 34 rungs high. While the members climb over its full ladder, the member on the
// top rung, the roof's edge and nine in ten of the crowd waiting at the foot are all on screen.
TEST(CameraRigTest, AtTheTallestBuildingTheLadderTopAndTheCrowdAtItsFootStayInView) {
    LevelHarness level(5);
    app::AutoPlayer player(level.host);
    const ClimbBuildingScript* building = nullptr;
    int roofFrames = 0;
    for (int frame = 0; frame < 60 * 90 && !level.crowd().isAllOnTop; ++frame) {
        player.BeforeFrame(LevelHarness::kFrame);
        level.Frames(1);
        building = level.character().climbBuildingScript.Get();
        if (!building || level.crowd().climberCount < building->maxClimbCount + 10) {
            continue; // the ladder is not full yet, and the camera settles on it
        }
        ++roofFrames;
        engine::Camera* camera = engine::Camera::main(level.scene());
        glm::vec3 topRung = building->positions.back()->transform().position();
        EXPECT_TRUE(Inside(camera->WorldToViewportPoint(topRung + glm::vec3(0.0f, 2.0f, 0.0f))))
            << "the top of the ladder is off screen at frame " << frame;
        EXPECT_TRUE(Inside(camera->WorldToViewportPoint(building->endPoint->transform().position())))
            << "the roof is off screen at frame " << frame;
        int waiting = 0;
        int shown = 0;
        const auto& members = level.crowd().zombieList;
        for (std::size_t i = static_cast<std::size_t>(level.crowd().climberCount) + 1; i < members.size();
             ++i) {
            if (const ZombieScript* member = members[i].Get()) {
                ++waiting;
                shown += Inside(camera->WorldToViewportPoint(member->transform().position())) ? 1 : 0;
            }
        }
        EXPECT_GE(shown * 10, waiting * 9)
            << shown << " of " << waiting << " at the foot on screen, frame " << frame;
        if (::testing::Test::HasFailure()) {
            break;
        }
    }
    ASSERT_NE(building, nullptr);
    ASSERT_EQ(building->maxClimbCount, 34);
    EXPECT_GT(roofFrames, 60) << "the climb over the full ladder was not seen";
}

// The rig's run framing keeps the scene's own size: a camera made 20 units high stays so with no
// finger down, and with one the touch hub's rebound alone pulls it in, 40 % of the way to 15 a
// frame.
TEST(CameraRigTest, TheRunKeepsTheScenesOwnSize) {
    LevelHarness level;
    engine::Camera* camera = engine::Camera::main(level.scene());
    camera->orthographicSize = 20.0f; // as the scene sets it, before the first frame
    level.Seconds(3.0f);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 20.0f);
    level.input().FingerDown(0, {270, 200});
    level.Frames(1);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 18.0f);
}

// The deeper the crowd, the flatter the view and the further ahead its top edge reaches, with
// the crowd's back always above the bottom edge.
TEST(CameraRigTest, ADeeperCrowdSeesMoreTrackAhead) {
    CameraRigScript rig;
    const glm::vec3 leader{0.0f, 0.0f, 40.0f};
    float previousTop = -1e9f;
    for (float depth : {1.0f, 4.0f, 7.0f, 10.0f}) {
        SCOPED_TRACE(depth);
        CameraRigScript::Framing f = rig.RunFraming(leader, depth, 10.0f);
        float half = 10.0f / std::sin(glm::radians(f.pitch));
        float top = f.look.z + half;
        float bottom = f.look.z - half;
        EXPECT_GE(top, previousTop);
        EXPECT_LT(bottom, leader.z - depth) << "the crowd's back is in view";
        EXPECT_GE(top, leader.z + rig.aheadBase);
        EXPECT_FLOAT_EQ(f.look.x, 0.0f);
        previousTop = top;
    }
    EXPECT_LT(rig.RunFraming(leader, 10.0f, 10.0f).pitch, rig.RunFraming(leader, 1.0f, 10.0f).pitch);
}

} // namespace
} // namespace game::testing
