#include "engine/core/Scene.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneSystem.h"
#include "engine/tween/Ease.h"
#include "tests/engine/core/Recorder.h"

namespace {

using engine::GameObject;
using engine::Scene;
using enginetest::AddRecorder;
using enginetest::Recorder;
using Log = std::vector<std::string>;

// One fixed step (0.02 s) per frame, so each frame logs exactly one physics moment.
constexpr float kStepFrame = 0.02f;

class SceneTest : public ::testing::Test {
protected:
    // The log outlives the scene: tearing the scene down still logs.
    Log log;
    Scene scene;

    // Returns the log and leaves it empty in one step, so that consecutive checks do not see each
    // other's entries.
    Log Take() { return std::exchange(log, {}); }
};

TEST_F(SceneTest, ActivationRunsParentsFirstAndDeactivationChildrenFirst) {
    GameObject& a = scene.CreateObject("A");
    a.SetActive(false);
    GameObject& b = scene.CreateObject("B", &a.transform());
    GameObject& c = scene.CreateObject("C", &b.transform());
    // The recorders are added out of hierarchy order on purpose. The expected order then comes
    // from the tree, and only A1 and A2, on the same object, follow the order of adding.
    AddRecorder(c, log);
    AddRecorder(a, log, "A1");
    AddRecorder(b, log);
    AddRecorder(a, log, "A2");
    EXPECT_EQ(Take(), Log{});

    a.SetActive(true);
    EXPECT_EQ(Take(), (Log{"A1.create", "A1.enable", "A2.create", "A2.enable", "B.create", "B.enable",
                           "C.create", "C.enable"}));
    a.SetActive(false);
    // Objects are left from the leaf upwards, but the components of one object are still visited
    // in the order they were added.
    EXPECT_EQ(Take(), (Log{"C.disable", "B.disable", "A1.disable", "A2.disable"}));
    a.SetActive(true);
    // Creation happens once in a component's life, so a second activation brings only the enable
    // moments.
    EXPECT_EQ(Take(), (Log{"A1.enable", "A2.enable", "B.enable", "C.enable"}));

    // An inactive child keeps its subtree out of its parent's activation.
    b.SetActive(false);
    EXPECT_EQ(Take(), (Log{"C.disable", "B.disable"}));
    a.SetActive(false);
    a.SetActive(true);
    // B's own flag is still off, so switching A off and on again reaches neither B nor C.
    EXPECT_EQ(Take(), (Log{"A1.disable", "A2.disable", "A1.enable", "A2.enable"}));
}

TEST_F(SceneTest, DestructionRunsChildrenFirstAtTheEndOfTheFrame) {
    GameObject& a = scene.CreateObject("A");
    GameObject& b = scene.CreateObject("B", &a.transform());
    GameObject& c = scene.CreateObject("C", &b.transform());
    GameObject& d = scene.CreateObject("D", &a.transform());
    for (GameObject* object : {&a, &b, &c, &d}) {
        AddRecorder(*object, log).logFrames = false;
    }
    AddRecorder(a, log, "A2").logFrames = false;
    // Discards the creation and enable entries, which are not the subject here.
    Take();

    scene.Destroy(a);
    // Still there, and marked, until the frame ends.
    EXPECT_TRUE(c.IsDestroying());
    EXPECT_EQ(Take(), Log{});
    scene.RunFrame(kStepFrame);
    // Siblings go in order, B with its child C before D. On A, both components are disabled before
    // either is destroyed, so a component's OnDisable can still count on its neighbours.
    EXPECT_EQ(Take(), (Log{"C.disable", "C.destroy", "B.disable", "B.destroy", "D.disable", "D.destroy",
                           "A.disable", "A2.disable", "A.destroy", "A2.destroy"}));
    EXPECT_EQ(scene.ObjectCount(), 0u);
    EXPECT_TRUE(scene.roots().empty());
}

// Components that log the per-frame moments they override, and one whose override calls that
// of its base class, which overrides the moment too.
class LateOnly : public engine::Component {
public:
    Log* log = nullptr;

protected:
    void OnLateUpdate() override { log->push_back(gameObject().name() + ".late"); }
};
class Updater : public engine::Component {
public:
    Log* log = nullptr;

protected:
    void OnUpdate() override { log->push_back(gameObject().name() + ".update"); }
};
// Its override must be found although the base class already overrides the same moment, and the
// object must be visited once: the two entries come from one call.
class DerivedUpdater : public Updater {
protected:
    void OnUpdate() override {
        Updater::OnUpdate();
        log->push_back(gameObject().name() + ".derived");
    }
};
class Idle : public engine::Component {};

// Each per-frame moment walks only the components that override it, still in creation order;
// the others leave its list after their first frame.
TEST_F(SceneTest, APerFrameMomentVisitsOnlyTheComponentsThatOverrideIt) {
    scene.CreateObject("A").AddComponent<LateOnly>()->log = &log;
    AddRecorder(scene.CreateObject("B"), log);
    scene.CreateObject("C").AddComponent<DerivedUpdater>()->log = &log;
    scene.CreateObject("D").AddComponent<Idle>();
    Take();

    const Log frame = {"B.physics", "B.update", "C.update", "C.derived", "A.late", "B.late"};
    scene.RunFrame(kStepFrame);
    // Only the Recorder logs its start, so B.start is the one entry by which the first frame
    // differs from the later ones.
    EXPECT_EQ(Take(), (Log{"B.start", "B.physics", "B.update", "C.update", "C.derived", "A.late", "B.late"}));
    scene.RunFrame(kStepFrame);
    EXPECT_EQ(Take(), frame);
    // Physics keeps B alone, update keeps B and C, and late update keeps A and B; D has left all
    // three lists.
    Scene::MomentListSizes sizes = scene.momentListSizes();
    EXPECT_EQ(sizes.physicsStep, 1u);
    EXPECT_EQ(sizes.update, 2u);
    EXPECT_EQ(sizes.lateUpdate, 2u);

    // One added later joins every list at its place, after the others.
    scene.CreateObject("E").AddComponent<Updater>()->log = &log;
    // E is an Updater, so after this frame it remains in the update list only, which grows from 2
    // to 3.
    scene.RunFrame(kStepFrame);
    EXPECT_EQ(Take(),
              (Log{"B.physics", "B.update", "C.update", "C.derived", "E.update", "A.late", "B.late"}));
    EXPECT_EQ(scene.momentListSizes().update, 3u);
}

TEST_F(SceneTest, OnStartRunsBeforeTheFirstPhysicsStepAndUpdate) {
    AddRecorder(scene.CreateObject("P"), log);
    AddRecorder(scene.CreateObject("Q"), log);
    EXPECT_EQ(Take(), (Log{"P.create", "P.enable", "Q.create", "Q.enable"}));

    scene.RunFrame(kStepFrame);
    // Each moment goes through all objects before the next moment begins: P and Q are both started
    // before P gets its first physics step.
    EXPECT_EQ(Take(), (Log{"P.start", "Q.start", "P.physics", "Q.physics", "P.update", "Q.update", "P.late",
                           "Q.late"}));
    scene.RunFrame(kStepFrame);
    EXPECT_EQ(Take(), (Log{"P.physics", "Q.physics", "P.update", "Q.update", "P.late", "Q.late"}));

    // A first frame too short for a physics step still starts the component first.
    AddRecorder(scene.CreateObject("R"), log);
    // Half a fixed step is too little for physics, so no physics entry appears for P, Q or R,
    // while update and late update still run.
    scene.RunFrame(0.01f);
    EXPECT_EQ(Take(), (Log{"R.create", "R.enable", "R.start", "P.update", "Q.update", "R.update", "P.late",
                           "Q.late", "R.late"}));
}

TEST_F(SceneTest, OnCreateRunsOnlyOnceTheObjectIsActive) {
    GameObject& parent = scene.CreateObject("Parent");
    parent.SetActive(false);
    GameObject& child = scene.CreateObject("Child", &parent.transform());
    AddRecorder(child, log);
    AddRecorder(scene.CreateObject("Never", &parent.transform()), log);
    // A whole frame passes to show that being in the scene under an inactive parent is not enough
    // to be created or started.
    scene.RunFrame(kStepFrame);
    EXPECT_EQ(Take(), Log{});

    // Moved out from under the inactive parent, the child comes alive.
    child.transform().SetParent(nullptr);
    EXPECT_EQ(Take(), (Log{"Child.create", "Child.enable"}));

    // An object that was never active is destroyed without any moment.
    scene.Destroy(parent);
    scene.RunFrame(kStepFrame);
    EXPECT_EQ(Take(), (Log{"Child.start", "Child.physics", "Child.update", "Child.late"}));
    // Only the child is left; the parent and "Never" are gone, and they logged nothing because
    // destruction is reported only to components that were created.
    EXPECT_EQ(scene.ObjectCount(), 1u);
}

TEST_F(SceneTest, DisabledComponentGetsOnlyCreateAndDestroy) {
    GameObject& object = scene.CreateObject("O");
    object.SetActive(false);
    Recorder& recorder = AddRecorder(object, log);
    recorder.SetEnabled(false);
    object.SetActive(true);
    // Activating the object creates the disabled component but does not enable it.
    EXPECT_EQ(Take(), Log{"O.create"});
    EXPECT_FALSE(recorder.isActiveAndEnabled());
    scene.RunFrame(kStepFrame);
    EXPECT_EQ(Take(), Log{});

    recorder.SetEnabled(true);
    EXPECT_EQ(Take(), Log{"O.enable"});
    scene.RunFrame(kStepFrame);
    // Start was held back until the first frame after enabling, even though a frame had already
    // passed since creation.
    EXPECT_EQ(Take(), (Log{"O.start", "O.physics", "O.update", "O.late"}));

    recorder.SetEnabled(false);
    scene.RunFrame(kStepFrame);
    scene.Destroy(object);
    scene.RunFrame(kStepFrame);
    // The disable entry comes from SetEnabled. Destroying a component that is already disabled
    // adds no second one.
    EXPECT_EQ(Take(), (Log{"O.disable", "O.destroy"}));
}

TEST_F(SceneTest, DestroyFromInsideACallback) {
    GameObject& a = scene.CreateObject("A");
    GameObject& b = scene.CreateObject("B");
    GameObject& c = scene.CreateObject("C");
    // A destroys B, which has not updated yet; C destroys A, which already has.
    engine::Ref<GameObject> first = &a;
    AddRecorder(a, log, {}, {{"update", [&](Recorder&) { scene.Destroy(b); }}});
    AddRecorder(b, log);
    AddRecorder(c, log, {}, {{"update", [&](Recorder&) {
                                  if (GameObject* target = first.Get()) {
                                      scene.Destroy(*target);
                                  }
                              }}});
    Take();

    scene.RunFrame(kStepFrame);
    // B is marked before its turn and misses its update and late update. A has already updated and
    // misses only the late one. Both are destroyed after the last moment of the frame, in the
    // order they were marked.
    EXPECT_EQ(Take(), (Log{"A.start", "B.start", "C.start", "A.physics", "B.physics", "C.physics", "A.update",
                           "C.update", "C.late", "B.disable", "B.destroy", "A.disable", "A.destroy"}));
    scene.RunFrame(kStepFrame);
    EXPECT_EQ(Take(), (Log{"C.physics", "C.update", "C.late"}));

    // Destroying one component leaves its object and the other components.
    Recorder& second = AddRecorder(c, log, "C2", {{"update", [&](Recorder& self) { scene.Destroy(self); }}});
    // With per-frame logging off the update action still runs, so C2 destroys itself without an
    // update entry in the log.
    second.logFrames = false;
    scene.RunFrame(kStepFrame);
    EXPECT_EQ(Take(), (Log{"C2.create", "C2.enable", "C2.start", "C.physics", "C.update", "C.late",
                           "C2.disable", "C2.destroy"}));
    // The object keeps its other recorder, and the destroyed one is no longer found by a lookup.
    EXPECT_EQ(c.components().size(), 1u);
    EXPECT_EQ(c.GetComponents<Recorder>().size(), 1u);
}

TEST_F(SceneTest, DestroyInsideOnCreateSkipsOnEnable) {
    AddRecorder(scene.CreateObject("X"), log, {},
                {{"create", [&](Recorder& self) { scene.Destroy(self.gameObject()); }}});
    scene.RunFrame(kStepFrame);
    // The object was never enabled, so no disable entry comes before the destroy either.
    EXPECT_EQ(Take(), (Log{"X.create", "X.destroy"}));
}

TEST_F(SceneTest, DisableFromInsideACallback) {
    GameObject& a = scene.CreateObject("A");
    GameObject& b = scene.CreateObject("B");
    GameObject& c = scene.CreateObject("C");
    GameObject& d = scene.CreateObject("D");
    AddRecorder(a, log, {}, {{"update", [&](Recorder&) {
                                  b.GetComponent<Recorder>()->SetEnabled(false);
                                  c.SetActive(false);
                              }}});
    AddRecorder(b, log);
    AddRecorder(c, log);
    // D switches itself off in its first moment of the frame.
    AddRecorder(d, log, {}, {{"start", [&](Recorder& self) { self.SetEnabled(false); }}});
    Take();

    scene.RunFrame(kStepFrame);
    // A disabled component drops out of the rest of the frame at once. D is started but gets no
    // physics step, and B and C have had theirs but miss update and late update.
    EXPECT_EQ(Take(), (Log{"A.start", "B.start", "C.start", "D.start", "D.disable", "A.physics", "B.physics",
                           "C.physics", "A.update", "B.disable", "C.disable", "A.late"}));
}

TEST_F(SceneTest, ComponentAddedDuringAnUpdateStartsNextFrame) {
    GameObject& a = scene.CreateObject("A");
    bool added = false;
    AddRecorder(a, log, {}, {{"update", [&](Recorder& self) {
                                  // The exchange returns the old value, so the recorder is added
                                  // in the first update only and not again in each frame.
                                  if (!std::exchange(added, true)) {
                                      AddRecorder(self.gameObject(), log, "N");
                                  }
                              }}});
    Take();

    scene.RunFrame(kStepFrame);
    // N is created and enabled on the spot but stays out of this frame's late update, since it has
    // not been started.
    EXPECT_EQ(Take(), (Log{"A.start", "A.physics", "A.update", "N.create", "N.enable", "A.late"}));
    scene.RunFrame(kStepFrame);
    EXPECT_EQ(Take(), (Log{"N.start", "A.physics", "N.physics", "A.update", "N.update", "A.late", "N.late"}));
}

TEST_F(SceneTest, ComponentsRunByTheirOrderThenInTheOrderTheyWereMade) {
    // Made in the order L, E1, M, E2 with orders 5, -1, 0, -1: every moment runs E1, E2, M, L.
    AddRecorder(scene.CreateObject("L"), log, {}, {}, 5);
    GameObject& e1 = scene.CreateObject("E1");
    AddRecorder(e1, log, {}, {}, -1);
    // M adds components while its update runs: one that goes first and one that goes last.
    // They take their places from the next frame, and nobody runs twice or is skipped meanwhile.
    bool added = false;
    AddRecorder(scene.CreateObject("M"), log, {}, {{"update", [&](Recorder& self) {
                                                        if (!std::exchange(added, true)) {
                                                            AddRecorder(self.gameObject(), log, "F", {}, -9);
                                                            AddRecorder(self.gameObject(), log, "Z", {}, 9);
                                                        }
                                                    }}});
    AddRecorder(scene.CreateObject("E2"), log, {}, {}, -1);
    Take();

    scene.RunFrame(kStepFrame);
    EXPECT_EQ(Take(),
              (Log{"E1.start",  "E2.start",  "M.start",   "L.start",  "E1.physics", "E2.physics", "M.physics",
                   "L.physics", "E1.update", "E2.update", "M.update", "F.create",   "F.enable",   "Z.create",
                   "Z.enable",  "L.update",  "E1.late",   "E2.late",  "M.late",     "L.late"}));
    scene.RunFrame(kStepFrame);
    EXPECT_EQ(Take(),
              (Log{"F.start",   "Z.start",  "F.physics", "E1.physics", "E2.physics", "M.physics", "L.physics",
                   "Z.physics", "F.update", "E1.update", "E2.update",  "M.update",   "L.update",  "Z.update",
                   "F.late",    "E1.late",  "E2.late",   "M.late",     "L.late",     "Z.late"}));
    // Destroying one keeps the others' order.
    scene.Destroy(e1);
    scene.RunFrame(kStepFrame);
    Take();
    scene.RunFrame(kStepFrame);
    EXPECT_EQ(Take(),
              (Log{"F.physics", "E2.physics", "M.physics", "L.physics", "Z.physics", "F.update", "E2.update",
                   "M.update", "L.update", "Z.update", "F.late", "E2.late", "M.late", "L.late", "Z.late"}));
}

// The frame in which the object's OnDestroy runs, for a delay asked for before the first frame.
struct DelayCase {
    const char* name;
    float fps;
    double delay;
    std::uint64_t frame;
};

TEST_F(SceneTest, DestroyAfterADelayHappensInTheFrameThatReachesIt) {
    // Frame k starts at (k - 1) / fps. Frame times of 0.02 s and 0.01 s are a little below their
    // value as floats, so a sum of them must still count as reaching the delay.
    const DelayCase cases[] = {
        {"60 fps, 0.5 s", 60.0f, 0.5, 31},
        {"50 fps, 0.1 s", 50.0f, 0.1, 6},
        {"100 fps, 0.5 s", 100.0f, 0.5, 51},
        {"30 fps, 1 s", 30.0f, 1.0, 31},
    };
    for (const DelayCase& row : cases) {
        SCOPED_TRACE(row.name);
        // Every row needs its own scene, because the frame count and the clock must begin anew.
        Scene local;
        std::uint64_t destroyedAt = 0;
        GameObject& object = local.CreateObject("Timed");
        AddRecorder(object, log, {},
                    {{"destroy", [&](Recorder& self) { destroyedAt = self.time().frameCount; }}})
            .logFrames = false;
        local.Destroy(object, row.delay);
        // Stops as soon as the object is destroyed; the limit of 200 lies well beyond the largest
        // expected frame, 51.
        for (int frame = 0; frame < 200 && destroyedAt == 0; ++frame) {
            local.RunFrame(1.0f / row.fps);
        }
        // At 60 fps frame 31 starts at 30 / 60 = 0.5 s and is the first to reach that delay; frame
        // 30 starts at about 0.483 s.
        EXPECT_EQ(destroyedAt, row.frame);
        EXPECT_EQ(local.ObjectCount(), 0u);
        Take();
    }

    // Asked for inside a frame, the delay counts from that frame's start: frame 10 starts at 0.18 s.
    GameObject& object = scene.CreateObject("Late");
    std::uint64_t destroyedAt = 0;
    AddRecorder(object, log, {},
                {{"update",
                  [&](Recorder& self) {
                      if (self.time().frameCount == 10) {
                          scene.Destroy(self.gameObject(), 0.5);
                      }
                  }},
                 {"destroy", [&](Recorder& self) { destroyedAt = self.time().frameCount; }}})
        .logFrames = false;
    for (int frame = 0; frame < 60; ++frame) {
        scene.RunFrame(kStepFrame);
    }
    // The delay ends at 0.18 + 0.5 = 0.68 s, which is 34 steps of 0.02 s, the start of frame 35.
    EXPECT_EQ(destroyedAt, 35u);
}

// Writes the unload notice into the same log as the objects, so that its place among their moments
// can be checked.
class RecordingSystem : public engine::SceneSystem {
public:
    explicit RecordingSystem(Log& log) : log_(log) {}
    void OnSceneUnload() override { log_.push_back("system.unload"); }

private:
    Log& log_;
};

TEST_F(SceneTest, SceneLoadTearsTheOldSceneDownThenBuildsTheNewOne) {
    RecordingSystem system(log);
    scene.AddSystem(system);
    scene.SetSceneBuilder([&](Scene& s, std::string_view name) {
        if (name == "One") {
            GameObject& root = s.CreateObject("Root");
            GameObject& left = s.CreateObject("Left", &root.transform());
            GameObject& right = s.CreateObject("Right", &root.transform());
            GameObject& leaf = s.CreateObject("Leaf", &right.transform());
            AddRecorder(s.CreateObject("Solo"), log, {},
                        {{"update",
                          [&](Recorder& self) {
                              // Asking for a load inside an update must not tear down the scene
                              // that is still being walked. The object also destroys itself, which
                              // lets the log show which of the two happens first.
                              scene.LoadScene("Two");
                              scene.Destroy(self.gameObject());
                          }}})
                .logFrames = false;
            for (GameObject* object : {&root, &left, &right, &leaf}) {
                AddRecorder(*object, log).logFrames = false;
            }
        } else {
            AddRecorder(s.CreateObject("Other"), log).logFrames = false;
        }
    });
    scene.SetSceneLoadedHook([&](std::string_view name) { log.push_back("loaded " + std::string(name)); });

    scene.LoadScene("One");
    // Outside a frame nothing carries out the request by itself, so it is flushed by hand.
    scene.FlushSceneLoad();
    // The first load has an empty scene to unload.
    EXPECT_EQ(Take(), (Log{"system.unload", "Solo.create", "Solo.enable", "Root.create", "Root.enable",
                           "Left.create", "Left.enable", "Right.create", "Right.enable", "Leaf.create",
                           "Leaf.enable", "loaded One"}));

    // The load asked for during the frame waits for the frame's own destruction.
    scene.RunFrame(kStepFrame);
    // Solo goes first, with the frame's own destruction. Then the old tree is torn down children
    // first, with Leaf before Right, the systems hear of the unload, and only then is the new
    // scene built.
    EXPECT_EQ(Take(), (Log{"Solo.start", "Root.start", "Left.start", "Right.start", "Leaf.start",
                           "Solo.disable", "Solo.destroy", "Left.disable", "Left.destroy", "Leaf.disable",
                           "Leaf.destroy", "Right.disable", "Right.destroy", "Root.disable", "Root.destroy",
                           "system.unload", "Other.create", "Other.enable", "loaded Two"}));
    EXPECT_EQ(scene.name(), "Two");
    EXPECT_EQ(scene.sceneLoadCount(), 2);
    EXPECT_EQ(scene.ObjectCount(), 1u);

    scene.RunFrame(kStepFrame);
    EXPECT_EQ(Take(), Log{"Other.start"});
    // The system is local to this test and is gone before the fixture's scene is, so the scene
    // must not keep a pointer to it.
    scene.RemoveSystem(system);
}

TEST_F(SceneTest, PersistentObjectsSurviveSceneLoads) {
    scene.SetSceneBuilder([&](Scene& s, std::string_view name) {
        GameObject& level = s.CreateObject(std::string(name));
        // An offset level makes the position test meaningful: a child at 1 under a parent at 5
        // stands at 6 in the world, and keeping its local position would leave it at 1.
        level.transform().SetLocalPosition({5, 0, 0});
        if (name == "One") {
            GameObject& player = s.CreateObject("Player", &level.transform());
            player.transform().SetLocalPosition({1, 0, 0});
            AddRecorder(player, log).logFrames = false;
        }
        AddRecorder(level, log).logFrames = false;
    });
    scene.LoadScene("One");
    scene.FlushSceneLoad();
    GameObject* player = scene.Find("One/Player");
    ASSERT_NE(player, nullptr);
    // A child is kept as a root of its own, where it stood in the world.
    scene.MarkPersistent(*player);
    EXPECT_EQ(player->transform().parent(), nullptr);
    EXPECT_EQ(player->transform().position(), glm::vec3(6, 0, 0));
    // Its timer to be destroyed runs on through the load.
    scene.Destroy(*player, 1.0);
    Take();

    scene.LoadScene("Two");
    scene.RunFrame(kStepFrame);
    // The player gets its start but neither disable nor destroy, although the level it was made
    // under is torn down.
    EXPECT_EQ(Take(),
              (Log{"Player.start", "One.start", "One.disable", "One.destroy", "Two.create", "Two.enable"}));
    EXPECT_EQ(scene.Find("Player"), player);
    EXPECT_EQ(scene.ObjectCount(), 2u);

    // Frame 1 ran above. The delay of 1 s was set before it, so it is reached in frame 51, which
    // starts at 50 * 0.02 s; the load in between does not reset the clock.
    for (int frame = 2; frame <= 51; ++frame) {
        scene.RunFrame(kStepFrame);
        if (frame == 2) {
            EXPECT_EQ(Take(), Log{"Two.start"});
        }
    }
    EXPECT_EQ(Take(), (Log{"Player.disable", "Player.destroy"}));
    EXPECT_EQ(scene.Find("Player"), nullptr);
}

TEST_F(SceneTest, ObjectsMadeDuringATeardownGoWithTheirDyingParent) {
    // Counts engine objects beyond this scene's own list, so an object dropped from the scene but
    // never freed would show as a difference at the end.
    std::size_t liveBefore = engine::Object::LiveCount();
    GameObject& dying = scene.CreateObject("Dying");
    AddRecorder(dying, log, {},
                {{"disable",
                  [&](Recorder& self) {
                      AddRecorder(self.gameObject(), log, "Added");
                      // The debris is created under the object that is being torn down, after the
                      // walk over its children may already be over.
                      AddRecorder(scene.CreateObject("Debris", &self.transform()), log);
                  }}})
        .logFrames = false;
    Take();

    scene.Destroy(dying);
    scene.RunFrame(kStepFrame);
    // Neither "Added" nor "Debris" logs anything: they join a dying object, so they are never
    // created in the sense of OnCreate and get no destroy moment.
    EXPECT_EQ(Take(), (Log{"Dying.disable", "Dying.destroy"}));
    EXPECT_EQ(scene.ObjectCount(), 0u);
    EXPECT_EQ(engine::Object::LiveCount(), liveBefore);
    // The frames after must not touch what is gone.
    scene.RunFrame(kStepFrame);
}

TEST(SceneTeardownTest, ASceneGoingAwayTearsDownObjectsAlreadyMarked) {
    Log log;
    {
        Scene scene;
        GameObject& marked = scene.CreateObject("Marked");
        AddRecorder(marked, log);
        AddRecorder(scene.CreateObject("Child", &marked.transform()), log);
        scene.Destroy(marked);
        // Drops the creation entries; what follows in the log comes from the scene's destructor at
        // the end of this block.
        log.clear();
    }
    // Every root was already marked: their moments must still run.
    EXPECT_EQ(log, (Log{"Child.disable", "Child.destroy", "Marked.disable", "Marked.destroy"}));
}

// Steps in one second of frames, and in ten, for common frame rates.
class MotionCounter : public engine::SceneSystem {
public:
    void OnFrameMotion(float) override { ++frames; }
    int frames = 0;
};

// A pause stops everything that runs on game time and nothing else: updates and the tweens on
// the frames' own time (the screens' animations) run on, physics, agents and animators, tweens
// on game time and delayed destroys wait, and game time itself stands still until the pause
// ends; a scene load ends it too.
TEST_F(SceneTest, APauseStopsGameTimeAndWhatRunsOnIt) {
    MotionCounter motion;
    scene.AddSystem(motion);
    int updates = 0;
    int steps = 0;
    GameObject& owner = scene.CreateObject("Owner");
    AddRecorder(owner, log, {},
                {{"update", [&](Recorder&) { ++updates; }}, {"physics", [&](Recorder&) { ++steps; }}})
        .logFrames = false;
    GameObject& timed = scene.CreateObject("Timed");
    scene.Destroy(timed, 0.5);
    float world = 0.0f;
    float screen = 0.0f;
    scene.tweens()
        .FloatTo(owner, 0.0f, 1.0f, 1.0f, [&](float v) { world = v; })
        .SetEase(engine::Ease::Linear);
    scene.tweens()
        .FloatTo(owner, 0.0f, 1.0f, 1.0f, [&](float v) { screen = v; })
        .SetEase(engine::Ease::Linear)
        .SetUnscaled();
    for (int frame = 0; frame < 10; ++frame) {
        scene.RunFrame(kStepFrame);
    }
    const double pausedAt = scene.time().time + scene.time().deltaTime;
    const float worldAt = world;
    scene.SetPaused(true);
    EXPECT_TRUE(scene.paused());
    for (int frame = 0; frame < 30; ++frame) {
        scene.RunFrame(kStepFrame);
    }
    EXPECT_TRUE(scene.time().paused);
    EXPECT_EQ(scene.time().deltaTime, 0.0f);
    EXPECT_DOUBLE_EQ(scene.time().time, pausedAt);
    EXPECT_EQ(steps, 10);
    EXPECT_EQ(motion.frames, 10);
    EXPECT_EQ(updates, 40);
    EXPECT_FLOAT_EQ(world, worldAt);
    EXPECT_NEAR(screen, 0.8f, 1e-4f);
    EXPECT_FALSE(timed.IsDestroying()) << "a delayed destroy ran on while paused";

    scene.SetPaused(false);
    for (int frame = 0; frame < 20; ++frame) {
        scene.RunFrame(kStepFrame);
    }
    EXPECT_FALSE(scene.time().paused);
    EXPECT_EQ(steps, 30);
    EXPECT_EQ(motion.frames, 30);
    EXPECT_NEAR(world, 0.6f, 1e-4f);
    EXPECT_EQ(scene.Find("Timed"), nullptr);

    scene.SetPaused(true);
    scene.SetSceneBuilder([](Scene&, std::string_view) {});
    scene.LoadScene("Next");
    scene.FlushSceneLoad();
    EXPECT_FALSE(scene.paused());
    scene.RemoveSystem(motion);
    Take();
}

// Steps in one second of frames, and in ten, for common frame rates.
TEST(SceneFixedStepTest, StepCountsForCommonFrameRates) {
    for (int fps : {60, 30, 50, 144}) {
        SCOPED_TRACE(std::to_string(fps) + " fps");
        Log log;
        Scene scene;
        int steps = 0;
        int mostInAFrame = 0;
        // Starts above any possible count so that the first frame always replaces it.
        int fewestInAFrame = 100;
        AddRecorder(scene.CreateObject("Counter"), log, {}, {{"physics", [&](Recorder&) { ++steps; }}})
            .logFrames = false;
        const float frameTime = 1.0f / static_cast<float>(fps);
        for (int frame = 0; frame < fps; ++frame) {
            int before = steps;
            scene.RunFrame(frameTime);
            mostInAFrame = std::max(mostInAFrame, steps - before);
            fewestInAFrame = std::min(fewestInAFrame, steps - before);
        }
        // A fixed step is 0.02 s, so one second holds 50 steps whatever the frame rate.
        EXPECT_EQ(steps, 50);
        EXPECT_EQ(scene.time().physicsStepCount, 50u);
        // Never more steps in a frame than its time holds, rounded up, nor fewer than rounded down.
        EXPECT_EQ(mostInAFrame, static_cast<int>(std::ceil(50.0 / fps - 1e-9)));
        // At 30 fps a frame holds 50 / 30 = 1.67 steps, so frames take 1 or 2. At 144 fps it holds
        // 0.35, so frames take 0 or 1. At 50 fps both bounds are 1.
        EXPECT_EQ(fewestInAFrame, static_cast<int>(std::floor(50.0 / fps + 1e-9)));
        // Continues to ten seconds in total, where a small rounding error per frame would have
        // added up to a lost or an extra step.
        for (int frame = fps; frame < 10 * fps; ++frame) {
            scene.RunFrame(frameTime);
        }
        EXPECT_EQ(steps, 500);
    }
}

} // namespace
