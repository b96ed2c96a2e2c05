/*
 * Runs one RewardCoinEffect2D from its burst to its end and watches the size of rewardObjs after
 * each frame. A shrinking list is turned into a sequence of drops with their frame numbers, which
 * is then compared with the expected halving and with the frame of the playEnd call.
 */
#include "effects/RewardCoinEffect2D.h"

#include "tests/effects/EffectsFixture.h"

namespace game::test {
namespace {

class RewardCoinEffect2DTest : public EffectsFixture {};

// The copies burst, then fly together; each flight step takes every other remaining copy, so
// eight vanish as 4, 2, 1, 1 on four consecutive steps, and playEnd runs once, on the last.
TEST_F(RewardCoinEffect2DTest, CopiesVanishEveryOtherPerStepAndTheEndIsCalledOnce) {
    Build(R"({"name": "TopBar", "components": [{"type": "Canvas"}], "children": [
                 {"name": "GoldBG", "components": [{"type": "RectTransform"}], "children": [
                     {"name": "MoneyView", "components": [{"type": "RectTransform", "anchoredPosition": [300, 800]}]}]}]},
             {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                 {"name": "Burst", "components": [{"type": "RectTransform"},
                     {"type": "RewardCoinEffect2D", "rewardType": 0, "effectCount": 8, "radius": 100, "flySpeed": 2,
                      "startTran": "Canvas/Burst/Start", "endTran": "Canvas/Burst/End"}],
                  "children": [{"name": "coinObj", "components": [{"type": "RectTransform"}]},
                               {"name": "diamondObj", "components": [{"type": "RectTransform"}]},
                               {"name": "Start", "components": [{"type": "RectTransform"}]},
                               {"name": "End", "components": [{"type": "RectTransform"}]}]}]})");
    auto& effect = *Find("Canvas/Burst").GetComponent<RewardCoinEffect2D>();
    int ends = 0;
    int endFrame = -1;
    effect.playEnd = [&] { ++ends; };
    std::vector<std::size_t> drops;
    std::vector<int> dropFrames;
    std::size_t last = 8;
    // The condition is checked before a frame, so the frame in which playEnd runs still goes
    // through the whole body and its last drop is recorded.
    for (int frame = 0; frame < 300 && ends == 0; ++frame) {
        Frame();
        if (frame == 0) {
            ASSERT_EQ(effect.rewardObjs.size(), 8u);
            EXPECT_FALSE(Find("Canvas/Burst/coinObj").activeSelf());
        }
        if (effect.rewardObjs.size() != last) {
            drops.push_back(last - effect.rewardObjs.size());
            dropFrames.push_back(frame);
            last = effect.rewardObjs.size();
        }
        if (ends == 1) {
            endFrame = frame;
        }
    }
    // Taking every other copy rounds up: 8 loses 4, the remaining 4 lose 2, the remaining 2 lose
    // 1, and the single one left goes too.
    EXPECT_EQ(drops, (std::vector<std::size_t>{4, 2, 1, 1}));
    ASSERT_EQ(dropFrames.size(), 4u);
    // Four drops on consecutive frames span three frames from first to last.
    EXPECT_EQ(dropFrames[3] - dropFrames[0], 3);
    EXPECT_EQ(endFrame, dropFrames[3]);
    // Ten more frames give a repeated playEnd the chance to show.
    for (int frame = 0; frame < 10; ++frame) {
        Frame();
    }
    EXPECT_EQ(ends, 1);
}

} // namespace
} // namespace game::test
