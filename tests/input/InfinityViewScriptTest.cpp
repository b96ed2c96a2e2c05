#include "input/InfinityViewScript.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "input/GlobalTouchManager3.h"
#include "input/TutorialHandHelper.h"

namespace game {
namespace {

// A tutorial object carrying the script (and, when asked, the helper that hides it), with the
// hand icon as its child. Frames are 0.01 s, fine enough to see every wait of the path.
class TutorialHandTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.01f;

    InfinityViewScript& Build(bool uiHand = false, bool hideOnTouch = false) {
        tutorial = &scene.CreateObject("Tutorial");
        tutorial->SetActive(false);
        hand = &scene.CreateObject("Hand", &tutorial->transform());
        if (uiHand) {
            hand->AddComponent<engine::RectTransform>();
        }
        auto* script = tutorial->AddComponent<InfinityViewScript>();
        script->handCursor = hand;
        if (hideOnTouch) {
            tutorial->AddComponent<TutorialHandHelper>();
        }
        tutorial->SetActive(true);
        return *script;
    }

    glm::vec2 HandAt() const {
        if (auto* rect = hand->GetComponent<engine::RectTransform>()) {
            return rect->anchoredPosition;
        }
        return glm::vec2(hand->transform().localPosition());
    }

    void Frame() {
        input.BeginFrame();
        scene.RunFrame(kFrame);
    }
    // Runs frames until one starts `seconds` of game time after `since`.
    void RunUntil(double since, double seconds) {
        while (scene.time().time < since + seconds - kFrame * 0.5) {
            Frame();
        }
    }

    static glm::vec2 Point(const InfinityViewScript& s, std::size_t i) {
        return s.handMovePoints[i % InfinityViewScript::kPointCount];
    }
    static glm::vec2 Midpoint(const InfinityViewScript& s, std::size_t i) {
        return (Point(s, i) + Point(s, i + 1)) * 0.5f;
    }

    engine::Input input;
    engine::Service<engine::Input>::Scoped installInput{input};
    engine::Scene scene;
    engine::GameObject* tutorial = nullptr;
    engine::GameObject* hand = nullptr;
};

TEST_F(TutorialHandTest, TracesTheFigureOfEightThroughEveryMidpointAndBackToTheStart) {
    InfinityViewScript& script = Build();

    // The places the hand takes, each with how long it stays there.
    struct Stop {
        glm::vec2 at;
        double since;
    };
    std::vector<Stop> stops{{HandAt(), scene.time().time}};
    while (stops.size() < 2 * InfinityViewScript::kPointCount + 3) {
        Frame();
        if (HandAt() != stops.back().at) {
            stops.push_back({HandAt(), scene.time().time});
        }
    }

    // Point 0, then for every point the midpoint from the one before and the point itself; after
    // point 14 the way back to point 0 runs through (5, -62.5).
    std::vector<glm::vec2> expected{Point(script, 0)};
    for (std::size_t i = 0; i < InfinityViewScript::kPointCount + 1; ++i) {
        expected.push_back(Midpoint(script, i));
        expected.push_back(Point(script, i + 1));
    }
    ASSERT_GE(stops.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE("stop " + std::to_string(k));
        EXPECT_EQ(stops[k].at, expected[k]);
    }
    EXPECT_EQ(Midpoint(script, 14), glm::vec2(5.0f, -62.5f));
    EXPECT_EQ(Point(script, 0), Point(script, 8)) << "both loops cross at point 0";

    // Holds: 0.05 s at the start, 0.02 s on a midpoint, 0.07 s on a point; a wait ends on the
    // first frame at least that long after it began, so each may run up to a frame over.
    auto held = [&](std::size_t k) { return stops[k + 1].since - stops[k].since; };
    EXPECT_GE(held(0), 0.05 - 1e-6);
    EXPECT_LE(held(0), 0.05 + kFrame + 1e-6);
    for (std::size_t k = 1; k + 1 < expected.size(); ++k) {
        SCOPED_TRACE("stop " + std::to_string(k));
        double wanted = k % 2 == 1 ? 0.02 : 0.07;
        EXPECT_GE(held(k), wanted - 1e-6);
        EXPECT_LE(held(k), wanted + 2 * kFrame + 1e-6);
    }
    // One lap, from a midpoint to the same midpoint one lap on: 15 points of 0.09 s.
    EXPECT_NEAR(stops[2 * InfinityViewScript::kPointCount + 1].since - stops[1].since, 1.35, 0.1);
}

TEST_F(TutorialHandTest, StoppingAfterSixHundredthsLeavesTheHandHalfwayToPointOneAndEnablingStartsOver) {
    struct Case {
        const char* name;
        bool uiHand;
        bool byObject;
    };
    for (const Case& c : {Case{"component disabled", false, false}, Case{"object deactivated", false, true},
                          Case{"hand on the UI", true, false}}) {
        SCOPED_TRACE(c.name);
        InfinityViewScript& script = Build(c.uiHand);
        double start = scene.time().time;
        EXPECT_EQ(HandAt(), Point(script, 0));
        RunUntil(start, 0.06);
        if (c.byObject) {
            tutorial->SetActive(false);
        } else {
            script.SetEnabled(false);
        }
        EXPECT_EQ(HandAt(), glm::vec2(45.0f, -17.5f));
        EXPECT_EQ(HandAt(), Midpoint(script, 0));
        // Stopped where it is.
        RunUntil(scene.time().time, 0.5);
        EXPECT_EQ(HandAt(), Midpoint(script, 0));

        // Enabled again, it starts over at point 0.
        if (c.byObject) {
            tutorial->SetActive(true);
        } else {
            script.SetEnabled(true);
        }
        EXPECT_EQ(HandAt(), Point(script, 0));
        RunUntil(scene.time().time, 0.06);
        EXPECT_EQ(HandAt(), Midpoint(script, 0));
        scene.Destroy(*tutorial);
        Frame();
    }
}

TEST_F(TutorialHandTest, TheHandShowsUntilTheFirstFingerOfTheLevelGoesDown) {
    // The tap that started the level is still on the screen when the hand appears: it does not
    // count.
    input.FingerDown(0, {270, 100});
    Frame();
    Build(false, true);
    Frame();
    input.FingerUp(0);
    Frame();
    Frame();
    RunUntil(scene.time().time, 0.5);
    EXPECT_TRUE(tutorial->activeSelf());
    glm::vec2 before = HandAt();

    // The first touch of the level hides it, and the hand stops where it was.
    input.FingerDown(0, {270, 500});
    Frame();
    EXPECT_FALSE(tutorial->activeSelf());
    input.FingerUp(0);
    RunUntil(scene.time().time, 0.5);
    EXPECT_FALSE(tutorial->activeSelf());
    EXPECT_EQ(HandAt(), before);
}

TEST_F(TutorialHandTest, ThePressThatStartedTheLevelHidesTheHandOnceItSteers) {
    // Pressed on the home screen, the finger is down when the hand appears; held still it does
    // not count, dragged it is the player's first move.
    input.FingerDown(0, {270, 300});
    Frame();
    Build(false, true);
    Frame();
    Frame();
    EXPECT_TRUE(tutorial->activeSelf());
    input.FingerMove(0, {270, 340});
    Frame();
    EXPECT_FALSE(tutorial->activeSelf());
}

TEST_F(TutorialHandTest, SteeringWithTheStickHidesTheHand) {
    scene.CreateObject("Hub").AddComponent<GlobalTouchManager3>();
    Build(false, true);
    Frame();
    Frame();
    EXPECT_TRUE(tutorial->activeSelf());
    input.SetStick({0.0f, 1.0f});
    Frame();
    Frame();
    EXPECT_FALSE(tutorial->activeSelf());
}

} // namespace
} // namespace game
