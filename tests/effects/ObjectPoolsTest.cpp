/*
 * Exercises the two kinds of pool behind one shared instance: a single free list for all
 * templates, and keyed lists with one per template. Objects are spawned from inactive templates,
 * returned, and spawned again, and the tests compare addresses to see whether a clone was reused.
 * The instance outlives each test while the scene does not, so the pools have to be emptied after
 * every test.
 */
#include "effects/ObjectPools.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/log/Log.h"

namespace game {
namespace {

class ObjectPoolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.SetRegistry(&registry);
        coin = &scene.CreateObject("Coin");
        // The templates are inactive, so an active clone shows that the pool switched it on.
        coin->SetActive(false);
        gem = &scene.CreateObject("Gem");
        gem->SetActive(false);
        log.AddSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    // Runs before the members are destroyed, so the scene still exists while the pooled objects
    // are given up. Left in place, they would be handed to the next test after their scene had
    // gone.
    void TearDown() override { ObjectPools::GetInstance().DestoryAllReal(); }

    engine::ComponentRegistry registry;
    engine::Scene scene;
    engine::Log log;
    engine::Service<engine::Log>::Scoped installLog{log};
    std::vector<std::string> lines;
    engine::GameObject* coin = nullptr;
    engine::GameObject* gem = nullptr;
    const glm::quat still{1, 0, 0, 0};
};

TEST_F(ObjectPoolsTest, TheSharedFreeListHandsOutWhateverIsFirst) {
    ObjectPools& pools = ObjectPools::GetInstance();
    engine::GameObject& a = pools.SwpanObject(*coin, {1, 2, 3}, still);
    EXPECT_NE(&a, coin);
    EXPECT_TRUE(a.activeSelf());
    EXPECT_EQ(a.transform().position(), glm::vec3(1, 2, 3));
    pools.DestoryObject(&a);
    EXPECT_FALSE(a.activeSelf());
    // Asked for a gem, the list gives back the coin clone, placed as asked.
    engine::GameObject& b = pools.SwpanObject(*gem, {4, 5, 6}, still);
    EXPECT_EQ(&b, &a);
    EXPECT_TRUE(b.activeSelf());
    EXPECT_EQ(b.transform().position(), glm::vec3(4, 5, 6));
    // Returned twice, handed out twice.
    pools.DestoryObject(&b);
    pools.DestoryObject(&b);
    // The list does not check for duplicates, so two callers now hold the same object.
    EXPECT_EQ(&pools.SwpanObject(*coin, {}, still), &b);
    EXPECT_EQ(&pools.SwpanObject(*coin, {}, still), &b);
    pools.DestoryObject(nullptr);
    // Both entries were taken out again, and returning null added none.
    EXPECT_TRUE(pools.pools1.empty());
}

TEST_F(ObjectPoolsTest, KeyedPoolsKeepOneListPerTemplate) {
    ObjectPools& pools = ObjectPools::GetInstance();
    engine::GameObject& c = pools.SwpanObject2(*coin, {}, still);
    engine::GameObject& g = pools.SwpanObject2(*gem, {}, still);
    // The clone's name is its template's key in decimal. Renaming a clone would break its way
    // back, since an object whose name is not a key is destroyed on return.
    EXPECT_EQ(c.name(), std::to_string(ObjectPools::KeyOf(*coin)));
    EXPECT_NE(c.name(), g.name());
    pools.DestoryObject2(&c);
    pools.DestoryObject2(&g);
    EXPECT_EQ(&pools.SwpanObject2(*coin, {}, still), &c);
    EXPECT_EQ(&pools.SwpanObject2(*gem, {}, still), &g);
    // A fresh clone when the template's list is empty.
    EXPECT_NE(&pools.SwpanObject2(*coin, {}, still), &c);
}

// A template destroyed and a new one made in its slot: the new template's clones are its own.
TEST_F(ObjectPoolsTest, ATemplateInAReusedSlotGetsNoneOfTheOldClones) {
    ObjectPools& pools = ObjectPools::GetInstance();
    engine::GameObject& oldClone = pools.SwpanObject2(*coin, {}, still);
    pools.DestoryObject2(&oldClone);
    // The id is copied now because the template is gone after the next frame.
    engine::ObjectId oldId = coin->Id();
    scene.Destroy(*coin);
    scene.RunFrame(0.02f);

    engine::GameObject& gold = scene.CreateObject("GoldCoin");
    gold.SetActive(false);
    // The case depends on the slot being reused; without that, different clones would prove
    // nothing. Since the index is the same, the key must hold more than the index.
    ASSERT_EQ(gold.Id().index, oldId.index);
    engine::GameObject& goldClone = pools.SwpanObject2(gold, {}, still);
    EXPECT_NE(&goldClone, &oldClone);
    EXPECT_EQ(goldClone.name(), std::to_string(ObjectPools::KeyOf(gold)));
    EXPECT_NE(goldClone.name(), oldClone.name());
}

TEST_F(ObjectPoolsTest, ReturningAStrangerToAKeyedPoolDestroysIt) {
    engine::GameObject& stranger = scene.CreateObject("not a key");
    engine::Ref<engine::GameObject> ref = &stranger;
    ObjectPools::GetInstance().DestoryObject2(&stranger);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("not a key"), std::string::npos);
    // Destruction takes effect when a frame runs, so the Ref is checked only after this.
    scene.RunFrame(0.02f);
    EXPECT_TRUE(ref.IsDestroyed());
    EXPECT_TRUE(ObjectPools::GetInstance().pools2.empty());
}

TEST_F(ObjectPoolsTest, TeardownDestroysTheFreeListAndForgetsTheKeyedPools) {
    ObjectPools* first = &ObjectPools::GetInstance();
    engine::GameObject& free = first->SwpanObject(*coin, {}, still);
    engine::GameObject& keyed = first->SwpanObject2(*coin, {}, still);
    engine::Ref<engine::GameObject> freeRef = &free;
    engine::Ref<engine::GameObject> keyedRef = &keyed;
    first->DestoryObject(&free);
    first->DestoryObject2(&keyed);
    first->DestoryAllReal();
    scene.RunFrame(0.02f);
    EXPECT_TRUE(freeRef.IsDestroyed());
    // Teardown treats the pools differently: objects in the free list are destroyed, while keyed
    // clones stay in the scene, inactive and no longer known to any pool.
    ASSERT_FALSE(keyedRef.IsDestroyed());
    EXPECT_FALSE(keyedRef->activeSelf());
    // The instance is fetched anew, and the pointer from before the teardown is not used again.
    ObjectPools& fresh = ObjectPools::GetInstance();
    EXPECT_TRUE(fresh.pools1.empty());
    EXPECT_TRUE(fresh.pools2.empty());
}

} // namespace
} // namespace game
