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

} // namespace
} // namespace game::test
