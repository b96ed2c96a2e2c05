/*
 * Pours coins from one ResEffect to a target ten units away and checks what its finish callback
 * reports and what its pool keeps afterwards. SetUp builds the scene and calls Init before any
 * Play. Pour then steps frames until the callback has delivered 1, so the tests look at a play
 * that has ended.
 */
#include "effects/ResEffect.h"

#include "tests/effects/EffectsFixture.h"

namespace game::test {
namespace {

class ResEffectTest : public EffectsFixture {
protected:
    void SetUp() override {
        Build(R"({"name": "Stream", "components": [{"type": "ResEffect"}]},
                 {"name": "Pool"}, {"name": "Coin"}, {"name": "Target", "position": [10, 0, 0]})");
        effect = Find("Stream").GetComponent<ResEffect>();
        std::vector<engine::GameObject*> templates{&Find("Coin")};
        effect->Init(&Find("Pool"), &templates);
    }
    // The calls of onFinish as (value, frame), until the play ends.
    std::vector<std::pair<int, int>> Pour(int count) {
        std::vector<std::pair<int, int>> calls;
        int frame = 0;
        effect->Play(0, glm::vec3(0.0f), Find("Target"), count,
                     [&](std::int32_t n) { calls.emplace_back(n, frame); });
        // The test comes before the frame, so a final call made inside Play itself is recorded as
        // frame 0 and no frame runs. The limit of 600 keeps a play that never ends from hanging
        // the test.
        for (; frame < 600 && (calls.empty() || calls.back().first != 1); ++frame) {
            Frame();
        }
        return calls;
    }
    ResEffect* effect = nullptr;
};

TEST_F(ResEffectTest, HearsTheFirstArrivalThenTheLast) {
    auto calls = Pour(6);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].first, 0);
    EXPECT_EQ(calls[1].first, 1);
    // Coins come out over a second, so the last lands well after the first.
    EXPECT_GT(calls[1].second - calls[0].second, 30);
    EXPECT_EQ(effect->objectPool[0].size(), 6u);
}

TEST_F(ResEffectTest, OneCoinArrivesFirstAndLastOnOneStepAndNoCoinOnlyEnds) {
    auto one = Pour(1);
    ASSERT_EQ(one.size(), 2u);
    EXPECT_EQ(one[0].second, one[1].second);
    auto none = Pour(0);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].first, 1);
}

TEST_F(ResEffectTest, ASecondPlayReusesTheReleasedCoins) {
    Pour(5);
    // Counted after five coins exist; an equal count later means the second five were not new
    // objects.
    std::size_t objects = scene.ObjectCount();
    Pour(5);
    EXPECT_EQ(scene.ObjectCount(), objects);
    for (const ResEffect::Coin& coin : effect->objectPool[0]) {
        EXPECT_FALSE(coin.mTransform->activeInHierarchy());
    }
}

} // namespace
} // namespace game::test
