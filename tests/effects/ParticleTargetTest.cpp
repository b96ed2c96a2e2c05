#include "effects/ParticleTarget.h"

#include "tests/effects/EffectsFixture.h"

namespace game::test {
namespace {

std::string FlightScene(float waitTime) {
    return R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Label", "components": [{"type": "RectTransform", "anchoredPosition": [300, 800],
                                          "sizeDelta": [120, 60]}]},
        {"name": "Flight", "components": [{"type": "RectTransform"},
            {"type": "ParticleSystem", "maxParticles": 30, "burstCount": 20, "startLifetime": 10, "startSpeed": 100},
            {"type": "ParticleTarget", "targetTransform": "Canvas/Label", "waitTime": )" +
           std::to_string(waitTime) + "}]}]}";
}

class ParticleTargetTest : public EffectsFixture {};

// One record is released per physics step, from the last slot to the first.
TEST_F(ParticleTargetTest, LaunchesOneSlotPerPhysicsStepFromTheLast) {
    Build(FlightScene(5.0f));
    auto& target = *Find("Canvas/Flight").GetComponent<ParticleTarget>();
    for (int step = 1; step <= 30; ++step) {
        Frame(0.02f);
        ASSERT_EQ(target.particleObjs.size(), 30u);
        for (int i = 0; i < 30; ++i) {
            EXPECT_EQ(target.particleObjs[i].isStart, i >= 30 - step) << "step " << step << " slot " << i;
        }
    }
}

// Every record pulses once as it arrives, slots with no live coin included; then the effect
// switches itself off.
TEST_F(ParticleTargetTest, PulsesOncePerArrivalAndSwitchesOff) {
    Build(FlightScene(0.1f));
    engine::GameObject& flight = Find("Canvas/Flight");
    for (int frame = 0; frame < 240 && flight.activeSelf(); ++frame) {
        Frame();
    }
    EXPECT_EQ(pulses, 30);
    EXPECT_FALSE(flight.activeSelf());
    EXPECT_TRUE(flight.GetComponent<ParticleTarget>()->particleObjs.empty());
}

// A label that slides while the coins fly (a screen coming back into view) is followed: the
// coins end at its new place, not where it stood when they left.
TEST_F(ParticleTargetTest, FollowsALabelThatMovesDuringTheFlight) {
    Build(FlightScene(0.1f));
    auto& label = *Find("Canvas/Label").GetComponent<engine::RectTransform>();
    auto& target = *Find("Canvas/Flight").GetComponent<ParticleTarget>();
    Frame();
    label.anchoredPosition = glm::vec2(-300.0f, -800.0f);
    // Half the width of the label is added to its pivot; the flight node sits at the centre. A
    // coin that has arrived still drifts a little with its own speed.
    glm::vec3 end(-300.0f + 60.0f, -800.0f, 0.0f);
    engine::GameObject& flight = Find("Canvas/Flight");
    for (int frame = 0; frame < 240 && flight.activeSelf(); ++frame) {
        Frame();
    }
    ASSERT_FALSE(flight.activeSelf());
    EXPECT_NEAR(target.targetPosition.x, end.x, 0.5f);
    EXPECT_NEAR(target.targetPosition.y, end.y, 0.5f);
    std::vector<engine::Particle> live(30);
    int count = flight.GetComponent<engine::ParticleSystem>()->GetParticles(live);
    ASSERT_EQ(count, 20);
    // The old place is 1700 units away.
    for (int i = 0; i < count; ++i) {
        EXPECT_LT(glm::distance(live[i].position, end), 60.0f) << "slot " << i;
    }
}

} // namespace
} // namespace game::test
