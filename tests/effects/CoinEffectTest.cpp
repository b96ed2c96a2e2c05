/*
 * Plays a coin shower in a scene built from JSON and steps it frame by frame. One group of cases
 * counts the light haptic entries in the trace for different icon counts and checks that the
 * shower removes itself. The other follows the icons' positions until they have gathered beside
 * the counter.
 */
#include "effects/CoinEffect.h"

#include "effects/EffectSpace.h"
#include "tests/effects/EffectsFixture.h"

namespace game::test {
namespace {

// A shower under a 1080 x 1920 canvas on a 540 x 960 screen (scale factor 0.5), flying to a
// counter in the top-right corner.
std::string ShowerScene(int coinNum) {
    // The icon count is spliced in as a bare JSON number. The coin and target paths must match the
    // names of the objects in this same text.
    return R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Counter", "components": [{"type": "RectTransform", "anchoredPosition": [300, 800],
                                            "sizeDelta": [120, 60]}]},
        {"name": "Shower", "components": [{"type": "RectTransform"},
            {"type": "CoinEffect", "coin": "Canvas/Shower/Icon", "target": "Canvas/Counter", "speed": 0.5,
             "coinNum": )" +
           std::to_string(coinNum) + R"(, "raidus": 150, "waitTime": 0.3}],
         "children": [{"name": "Icon", "active": false,
                       "components": [{"type": "RectTransform", "sizeDelta": [40, 40]}, {"type": "Image"}]}]}]})";
}

struct PulseCase {
    int icons;
    int pulses;
};

class CoinEffectPulses : public EffectsFixture, public ::testing::WithParamInterface<PulseCase> {};

// The expected counts fit one pulse at each multiple of a quarter of the icons, in whole division,
// above 0 and below the icon count. For 21 icons the quarter is 5, so 5, 10, 15 and 20 give four;
// for 20 only 5, 10 and 15 count.
TEST_P(CoinEffectPulses, PulsesEveryQuarterOfTheIconsAndRemovesItself) {
    Build(ShowerScene(GetParam().icons));
    // A Ref can still be asked about the object after the shower has destroyed itself during the
    // loop.
    engine::Ref<engine::GameObject> shower = &Find("Canvas/Shower");
    shower->GetComponent<CoinEffect>()->Play();
    for (int frame = 0; frame < 120; ++frame) {
        Frame();
    }
    EXPECT_EQ(pulses, GetParam().pulses);
    EXPECT_TRUE(shower.IsDestroyed());
}

// Counts 2 and 3 make an interval of 0: no pulse rather than a division by zero.
INSTANTIATE_TEST_SUITE_P(Counts, CoinEffectPulses,
                         ::testing::Values(PulseCase{20, 3}, PulseCase{21, 4}, PulseCase{4, 3},
                                           PulseCase{7, 6}, PulseCase{3, 0}, PulseCase{2, 0}, PulseCase{1, 0},
                                           PulseCase{0, 0}),
                         [](const ::testing::TestParamInfo<PulseCase>& row) {
                             return std::to_string(row.param.icons) + "Icons";
                         });

// This is a plain test on a fixture with parameters, so no parameter is set and GetParam must not
// be called.
TEST_F(CoinEffectPulses, AllIconsLandTogetherRightOfTheCounter) {
    Build(ShowerScene(12));
    engine::Ref<CoinEffect> effect = Find("Canvas/Shower").GetComponent<CoinEffect>();
    effect->Play();
    ASSERT_EQ(effect->coins.size(), 12u);
    // 31 canvas units to the right of the counter, times the 0.5 canvas scale, is 15.5 in world
    // units.
    glm::vec3 end = EffectWorldPosition(Find("Canvas/Counter")) + glm::vec3(31.0f * 0.5f, 0.0f, 0.0f);
    int landedFrames = 0;
    bool flying = false;
    for (int frame = 0; frame < 120 && effect.Get() && !effect->gameObject().IsDestroying(); ++frame) {
        Frame();
        if (!effect.Get() || effect->gameObject().IsDestroying()) {
            break;
        }
        // The index is 0 before the flight and again after landing, so only a return to 0 after a
        // higher value counts as landed.
        flying = flying || effect->index > 0;
        if (!flying || effect->index != 0) {
            continue;
        }
        ++landedFrames;
        for (const auto& icon : effect->coins) {
            glm::vec3 at = EffectWorldPosition(*icon.Get());
            EXPECT_NEAR(at.x, end.x, 0.5f);
            EXPECT_NEAR(at.y, end.y, 0.5f);
        }
    }
    // Without this the position checks might never run and the test would still pass.
    EXPECT_GE(landedFrames, 1);
}

} // namespace
} // namespace game::test
