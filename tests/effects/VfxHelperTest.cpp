/*
 * Calls the static play functions of VfxHelper and checks which clone appears, where it hangs,
 * what it aims at and how long it lives. The fixture builds a scene with inactive templates,
 * records the trace's "vfx" entries in `effects`, and creates the UIManager through which the home
 * screen is found. Lifetimes and shower types are table driven; the remaining tests cover
 * placement, the cached home screen and the teardown of the dispatcher together with the object
 * pools.
 */
#include "effects/VfxHelper.h"

#include <functional>

#include "effects/CoinEffect.h"
#include "effects/ObjectPools.h"
#include "effects/ParticleTarget.h"
#include "tests/effects/EffectsFixture.h"
#include "ui/framework/Singleton.h"
#include "ui/framework/UIManager.h"

namespace game::test {
namespace {

// The screens' canvas with the home screen and its coin text, and the dispatcher with plain
// templates (the showers keep their icons for 20 s, so that the dispatcher's own lifetime
// shows).
const char* kScene = R"(
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "HomeView", "components": [{"type": "RectTransform"}], "children": [
            {"name": "TopBar", "components": [{"type": "RectTransform"}], "children": [
                {"name": "CoinPanel", "components": [{"type": "RectTransform"}], "children": [
                    {"name": "coinText", "components": [{"type": "RectTransform",
                        "anchoredPosition": [300, 800], "sizeDelta": [200, 60]}]}]}]}]}]},
    {"name": "Counter", "components": [{"type": "Canvas"}], "children": [
        {"name": "Label", "components": [{"type": "RectTransform", "anchoredPosition": [-200, 700],
                                          "sizeDelta": [100, 50]}]}]},
    {"name": "Effects", "components": [{"type": "VfxHelper", "coinEffectObj": "Effects/Coins",
        "zombieBloodFx": "Effects/Blood", "doorExplodeFx": "Effects/Explosion",
        "coinEffect2D": "Effects/CoinShower", "diamondEffect2D": "Effects/DiamondShower",
        "starEffectObj": "Effects/Star"}],
     "children": [
        {"name": "Coins", "active": false, "components": [{"type": "RectTransform"}, {"type": "ParticleTarget"}]},
        {"name": "Blood", "active": false},
        {"name": "Explosion", "active": false},
        {"name": "Star", "active": false, "position": [1, 2, 3]},
        {"name": "CoinShower", "active": false, "components": [{"type": "RectTransform"},
            {"type": "CoinEffect", "coin": "Effects/CoinShower/Icon", "speed": 20, "coinNum": 4, "raidus": 10,
             "waitTime": 0.1}],
         "children": [{"name": "Icon", "active": false, "components": [{"type": "RectTransform"}]}]},
        {"name": "DiamondShower", "active": false, "components": [{"type": "RectTransform"},
            {"type": "CoinEffect", "coin": "Effects/DiamondShower/Icon", "speed": 20, "coinNum": 4,
             "raidus": 10, "waitTime": 0.1}],
         "children": [{"name": "Icon", "active": false, "components": [{"type": "RectTransform"}]}]}]})";

class VfxHelperTest : public EffectsFixture {
protected:
    // The scene is built before the UIManager is created over it, and one frame then runs so that
    // the active components have started before a test plays anything.
    VfxHelperTest() {
        trace.AddListener([this](const engine::Trace::Record& record) {
            if (record["kind"] == "vfx") {
                effects.push_back(record["effect"].get<std::string>());
            }
        });
        Build(kScene);
        Singleton<UIManager>::Create(scene);
        Frame();
    }
    // The singleton outlives a single test unless it is destroyed here, and it was created over
    // this fixture's scene.
    ~VfxHelperTest() override { Singleton<UIManager>::Destroy(); }

    // Live, active clones named `name` among the children of `parent` (the scene's roots when
    // empty).
    int Clones(const std::string& name, const std::string& parent = "") {
        const std::vector<engine::Transform*>& list =
            parent.empty() ? scene.roots() : Find(parent).transform().children();
        int count = 0;
        for (const engine::Transform* t : list) {
            const engine::GameObject& object = t->gameObject();
            // The templates share their clones' names but are inactive, so they are not counted.
            // An object marked for destruction stays in the list until the frame ends and is left
            // out as well.
            count += object.name() == name && object.activeSelf() && !object.IsDestroying() ? 1 : 0;
        }
        return count;
    }

    void Run(double seconds) {
        // Adding 0.5 rounds to the nearest frame. A product such as (2.0 - 0.6) * 60 may come out
        // just under 84, and plain truncation would then lose a frame.
        for (int frames = static_cast<int>(seconds * 60.0 + 0.5); frames > 0; --frames) {
            Frame();
        }
    }

    std::vector<std::string> effects;
};

// One row of the lifetime table: `effect` is the name expected in the trace, `clone` the object
// name to count, and `lifetime` the seconds after which that clone must be gone.
struct LifetimeCase {
    const char* effect;
    std::function<void(engine::Scene&)> play;
    const char* clone;
    const char* parent; // where the clone lives; "" for the roots
    double lifetime;
};

class VfxHelperLifetimes : public VfxHelperTest, public ::testing::WithParamInterface<LifetimeCase> {};

// With a lifetime of 2 s the clones start at 0 and 0.5 s and are due to end at 2.0 and 2.5 s. The
// counts are taken at 1.9, 2.1 and 2.6 s, so each check stands 0.1 s away from an end and does not
// depend on the exact frame.
TEST_P(VfxHelperLifetimes, EachCloneLivesItsOwnLifetime) {
    const LifetimeCase& row = GetParam();
    row.play(scene);
    Run(0.5);
    // A second call half a second later is an independent clone with its own end.
    row.play(scene);
    // Both calls must have been traced under the same name, with no further entry from the clones
    // themselves.
    EXPECT_EQ(effects, (std::vector<std::string>{row.effect, row.effect}));
    EXPECT_EQ(Clones(row.clone, row.parent), 2);
    Run(row.lifetime - 0.6);
    EXPECT_EQ(Clones(row.clone, row.parent), 2);
    Run(0.2);
    EXPECT_EQ(Clones(row.clone, row.parent), 1);
    Run(0.5);
    EXPECT_EQ(Clones(row.clone, row.parent), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Effects, VfxHelperLifetimes,
    ::testing::Values(
        LifetimeCase{"ZombieBlood",
                     [](engine::Scene&) {
                         VfxHelper::PlayZombieBlood({1, 0.5f, 2});
                     },
                     "Blood", "Effects", 2.0},
        LifetimeCase{"DoorExplode",
                     [](engine::Scene&) {
                         VfxHelper::PlayDoorExplode({0, 0.5f, 9});
                     },
                     "Explosion", "Effects", 4.0},
        LifetimeCase{"StarEffect", [](engine::Scene&) { VfxHelper::PlayStarEffect(); }, "Star", "", 6.0},
        LifetimeCase{"CoinEffect",
                     [](engine::Scene& scene) {
                         VfxHelper::PlayCoinEffect(
                             *scene.Find("Counter/Label")->GetComponent<engine::RectTransform>());
                     },
                     "Coins", "Canvas", 1.0},
        LifetimeCase{"CoinEffect2D", [](engine::Scene&) { VfxHelper::PlayCoinEffect2D(0); }, "CoinShower",
                     "Canvas", 5.0}),
    [](const ::testing::TestParamInfo<LifetimeCase>& row) { return std::string(row.param.effect); });

TEST_F(VfxHelperTest, BurstsStandWhereAskedAndTheExplosionIsLogged) {
    VfxHelper::PlayZombieBlood({1.0f, 0.5f, 2.0f});
    VfxHelper::PlayDoorExplode({-3.0f, 0.5f, 9.0f});
    Frame();
    // Both clones are children of the dispatcher, the explosion last, at the world position given.
    const std::vector<engine::Transform*>& clones = Find("Effects").transform().children();
    const engine::Transform* blood = clones[clones.size() - 2];
    const engine::Transform* explosion = clones.back();
    EXPECT_EQ(blood->gameObject().name(), "Blood");
    EXPECT_EQ(blood->position(), glm::vec3(1.0f, 0.5f, 2.0f));
    EXPECT_EQ(explosion->gameObject().name(), "Explosion");
    EXPECT_EQ(explosion->position(), glm::vec3(-3.0f, 0.5f, 9.0f));
    // Comparing the whole list also shows that the blood burst logs nothing.
    EXPECT_EQ(logLines, std::vector<std::string>{"PlayDoorExplode"});
    // The star plays where its template stands.
    VfxHelper::PlayStarEffect();
    // The star's clone is a root, unlike the bursts, and the newest root is the last one.
    EXPECT_EQ(scene.roots().back()->position(), glm::vec3(1.0f, 2.0f, 3.0f));
}

// The label hangs under the "Counter" canvas while the clone must be placed under "Canvas", so the
// test tells the parent of the flight apart from the parent of its target.
TEST_F(VfxHelperTest, TheCoinFlightAimsAtTheGivenLabelFromTheScreens) {
    auto& label = *Find("Counter/Label").GetComponent<engine::RectTransform>();
    VfxHelper::PlayCoinEffect(label);
    const engine::Transform* clone = Find("Canvas").transform().children().back();
    ASSERT_EQ(clone->gameObject().name(), "Coins");
    EXPECT_EQ(clone->gameObject().GetComponent<ParticleTarget>()->targetTransform.Get(), &label);
    // A zero anchored position puts the flight at its anchor in the canvas, whatever the label's
    // own position.
    EXPECT_EQ(clone->gameObject().GetComponent<engine::RectTransform>()->anchoredPosition, glm::vec2(0.0f));
}

struct ShowerCase {
    int type;
    const char* clone; // "" when nothing plays
};

class VfxHelperShowers : public VfxHelperTest, public ::testing::WithParamInterface<ShowerCase> {};

TEST_P(VfxHelperShowers, OnlyCoinsAndDiamondsFlyAndBothToTheHomeCoinText) {
    const ShowerCase& row = GetParam();
    // The canvas already holds the home screen, so the test compares against this count rather
    // than against zero.
    std::size_t before = Find("Canvas").transform().childCount();
    VfxHelper::PlayCoinEffect2D(row.type);
    const engine::Transform& canvas = Find("Canvas").transform();
    if (std::string(row.clone).empty()) {
        EXPECT_EQ(canvas.childCount(), before);
        // A type that plays nothing must leave no trace entry either; the recorded effects are
        // those that really play.
        EXPECT_TRUE(effects.empty());
        return;
    }
    ASSERT_EQ(canvas.childCount(), before + 1);
    const engine::GameObject& clone = canvas.children().back()->gameObject();
    EXPECT_EQ(clone.name(), row.clone);
    const CoinEffect* shower = clone.GetComponent<CoinEffect>();
    // The diamond shower is expected to aim at the coin text too, so the same target is checked
    // for both types.
    EXPECT_EQ(shower->target.Get(), &Find("Canvas/HomeView/TopBar/CoinPanel/coinText"));
    EXPECT_EQ(shower->coins.size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Types, VfxHelperShowers,
                         ::testing::Values(ShowerCase{0, "CoinShower"}, ShowerCase{1, "DiamondShower"},
                                           ShowerCase{2, ""}, ShowerCase{-1, ""}),
                         [](const ::testing::TestParamInfo<ShowerCase>& row) {
                             // The row's index is used instead of its type because a test name may
                             // not contain the minus sign of -1.
                             return "Type" + std::to_string(row.index);
                         });

TEST_F(VfxHelperTest, TheHomeScreenIsLookedUpOnceAndKeptAcrossCalls) {
    // This first call does the lookup and fills the cache that the second call depends on.
    VfxHelper::PlayCoinEffect2D(0);
    // A new registry (as after a reload) is not asked again: the cached home screen is used.
    Singleton<UIManager>::Destroy();
    VfxHelper::PlayCoinEffect2D(1);
    EXPECT_EQ(Clones("DiamondShower", "Canvas"), 1);
}

TEST_F(VfxHelperTest, DestroyingTheDispatcherForgetsItAndTearsThePoolsDown) {
    ASSERT_EQ(VfxHelper::GetInstance(), Find("Effects").GetComponent<VfxHelper>());
    ObjectPools& pools = ObjectPools::GetInstance();
    // The object is spawned and handed back, so at the teardown it is held by the pools as an
    // unused one and not as a playing effect.
    engine::GameObject& pooled =
        pools.SwpanObject(Find("Effects/Blood"), glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    // A handle can still be asked about the object after it is gone; the plain reference could not
    // be used then.
    engine::Ref<engine::GameObject> returned = &pooled;
    pools.DestoryObject(&pooled);
    scene.Destroy(Find("Effects"));
    // Destroy only marks the dispatcher. The frame's end removes it, and the static instance is
    // cleared with it.
    Frame();
    EXPECT_EQ(VfxHelper::GetInstance(), nullptr);
    EXPECT_TRUE(returned.IsDestroyed());
    // The pools are fetched again here, since the reference taken earlier may belong to the set
    // that was torn down.
    EXPECT_TRUE(ObjectPools::GetInstance().pools1.empty());
    // With no dispatcher the calls only trace.
    VfxHelper::PlayZombieBlood({0, 0, 0});
    EXPECT_EQ(effects.back(), "ZombieBlood");
}

} // namespace
} // namespace game::test
