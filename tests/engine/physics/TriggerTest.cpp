/*
 * Moves objects into and out of trigger volumes and checks which enter and exit moments their
 * recorders write to one shared log, and in what order. The tests build a volume and a mover,
 * change a transform, a shape or a component, and call Step so that the world acts on the change.
 * They then compare Take() with the expected lines. They rely on Take() emptying the log, so each
 * comparison covers just the steps since the last one. Tests that loop over cases destroy their
 * objects and step once more, so that nothing carries over into the next case.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/core/Layers.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace {

using engine::Collider;
using engine::GameObject;
using physicstest::Log;
using physicstest::TriggerRecorder;

class PhysicsTriggerTest : public physicstest::PhysicsTest {
public:
    // Public, unlike the helpers, because CrossingCase and BodyCase name it from outside the
    // class. Static stands for a collider with no Rigidbody at all.
    enum class Kind { Static, Kinematic, Dynamic };

protected:
    // A mover 0.5 wide along x with a recorder; a dynamic one floats (no gravity) so that only
    // its transform moves it.
    GameObject& Mover(glm::vec3 position, Kind kind,
                      Collider::Shape::Kind shape = Collider::Shape::Kind::Box) {
        GameObject& mover = Object("Mover", position);
        // Box, sphere and capsule all reach 0.25 to either side of the centre along x, so one pair
        // of expected crossing positions serves them all.
        switch (shape) {
        case Collider::Shape::Kind::Box:
            AddBox(mover, glm::vec3(0.5f));
            break;
        case Collider::Shape::Kind::Sphere:
            mover.AddComponent<engine::SphereCollider>()->radius = 0.25f;
            break;
        case Collider::Shape::Kind::Capsule: {
            auto* capsule = mover.AddComponent<engine::CapsuleCollider>();
            capsule->radius = 0.25f;
            capsule->height = 1.0f;
            break;
        }
        }
        if (kind != Kind::Static) {
            AddBody(mover, kind == Kind::Kinematic).useGravity = false;
        }
        Record(mover);
        // Activated last, so that the mover starts with its shape, body and recorder in place.
        mover.SetActive(true);
        return mover;
    }

    static void MoveTo(GameObject& object, glm::vec3 position) { object.transform().SetPosition(position); }
};

// The gate's line comes first because the tests create the gate before the mover.
const Log kEnter = {"Gate.enter(Mover)", "Mover.enter(Gate)"};
const Log kExit = {"Gate.exit(Mover)", "Mover.exit(Gate)"};

// The side that has been in the world longer goes first; where a case changes which one that
// is, only the moments count.
Log Sorted(Log log) {
    // The log is passed by value, so the caller's copy keeps its order. Both sides of a comparison
    // have to go through here.
    std::sort(log.begin(), log.end());
    return log;
}

struct CrossingCase {
    std::string name;
    PhysicsTriggerTest::Kind kind;
    Collider::Shape::Kind shape;
    int layer;
};

// Sweeps the mover along x from -4 to 4 in 81 steps of 0.1 and notes the x at which the log grows.
TEST_F(PhysicsTriggerTest, CrossingAVolumeEntersAndExitsOnceWhereTheShapesMeet) {
    using Kind = PhysicsTriggerTest::Kind;
    const std::vector<CrossingCase> cases = {
        {"kinematic box", Kind::Kinematic, Collider::Shape::Kind::Box, engine::layers::kDefault},
        {"member capsule on the Player layer", Kind::Kinematic, Collider::Shape::Kind::Capsule,
         engine::layers::kPlayer},
        {"floating dynamic sphere", Kind::Dynamic, Collider::Shape::Kind::Sphere, engine::layers::kDefault},
    };
    for (const CrossingCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& gate = Box("Gate", glm::vec3(0.0f), glm::vec3(4.0f, 1.0f, 1.0f), true);
        Record(gate);
        GameObject& mover = Mover(glm::vec3(-4.0f, 0.0f, 0.0f), c.kind, c.shape);
        mover.SetLayer(c.layer);

        // The shapes meet while |x| < 2.25; their padded bounding boxes meet well before.
        float enteredAt = 0.0f;
        float exitedAt = 0.0f;
        for (int i = 0; i <= 80; ++i) {
            float x = -4.0f + 0.1f * static_cast<float>(i);
            MoveTo(mover, glm::vec3(x, 0.0f, 0.0f));
            // The log is empty until the mover enters, so growth from zero marks the entry and
            // later growth the exit. A second exit position would overwrite the first, but the
            // comparison of the whole log below would then fail.
            std::size_t before = log.size();
            Step();
            if (log.size() > before) {
                (before == 0 ? enteredAt : exitedAt) = x;
            }
        }
        // The mover is inside for 45 steps, from x -2.2 to 2.2. The first of them raises the
        // enters and the other 44 must add nothing.
        EXPECT_EQ(Take(), (Log{kEnter[0], kEnter[1], kExit[0], kExit[1]}));
        // Half the gate's width plus the mover's 0.25 gives 2.25. On the grid of 0.1, -2.3 is
        // still outside and -2.2 is the first position inside; on the way out 2.2 is inside and
        // 2.3 is the first outside.
        EXPECT_NEAR(enteredAt, -2.2f, 1e-4f);
        EXPECT_NEAR(exitedAt, 2.3f, 1e-4f);
        scene.Destroy(gate);
        scene.Destroy(mover);
        Step();
        EXPECT_EQ(Take(), Log{});
    }
}

TEST_F(PhysicsTriggerTest, InOneStepEveryExitIsRaisedBeforeAnyEnter) {
    // A mover jumps from one volume into another in one step: the components hear that it left
    // the first before they hear that it came into the second (a gate row counts a member out
    // before it counts it in elsewhere).
    GameObject& first = Box("Gate", glm::vec3(0.0f), glm::vec3(2.0f, 1.0f, 2.0f), true);
    Record(first);
    GameObject& second = Box("Next", glm::vec3(10.0f, 0.0f, 0.0f), glm::vec3(2.0f, 1.0f, 2.0f), true);
    Record(second);
    GameObject& mover = Mover(glm::vec3(0.0f), Kind::Kinematic);
    Step();
    EXPECT_EQ(Take(), kEnter);
    MoveTo(mover, glm::vec3(10.0f, 0.0f, 0.0f));
    Step();
    Log moments = Take();
    // An ASSERT, since the indexing below needs all four entries.
    ASSERT_EQ(moments.size(), 4u);
    // Each half is sorted by itself: that leaves open which side of a pair is told first but still
    // fails if an enter comes before an exit. Sorting all four together would lose that.
    EXPECT_EQ(Sorted({moments[0], moments[1]}), Sorted(kExit));
    EXPECT_EQ(Sorted({moments[2], moments[3]}), Sorted(Log{"Next.enter(Mover)", "Mover.enter(Next)"}));
}

TEST_F(PhysicsTriggerTest, BoundingBoxesThatMeetAreNotEnough) {
    // A volume turned 45 degrees: the mover sits inside its bounding box, off its faces.
    GameObject& gate = Box("Gate", glm::vec3(0.0f), glm::vec3(2.0f, 1.0f, 2.0f), true);
    gate.transform().SetEulerAngles(glm::vec3(0.0f, 45.0f, 0.0f));
    Record(gate);
    // Turned, the gate's corners reach 1.41 along x and z, and the sphere spans 0.85 to 1.35 on
    // both axes. Along the diagonal its centre is 1.56 from the middle and its surface 1.31, while
    // the gate's face is at 1.
    GameObject& mover = Mover(glm::vec3(1.1f, 0.0f, 1.1f), Kind::Kinematic, Collider::Shape::Kind::Sphere);
    Step(3);
    EXPECT_EQ(Take(), Log{});
    // The centre is now 0.85 out along the diagonal, behind the face at 1.
    MoveTo(mover, glm::vec3(0.6f, 0.0f, 0.6f));
    Step();
    EXPECT_EQ(Take(), kEnter);
}

TEST_F(PhysicsTriggerTest, APairThatStaysStillIsTestedAgainWhenAShapeChanges) {
    // Neither object moves, and the mover stays inside the volume's bounding box all along (a
    // volume turned 45 degrees, as above): only the exact test of the changed shape tells
    // whether they meet, so a kept answer would be wrong here.
    GameObject& gate = Box("Gate", glm::vec3(0.0f), glm::vec3(2.0f, 1.0f, 2.0f), true);
    gate.transform().SetEulerAngles(glm::vec3(0.0f, 45.0f, 0.0f));
    Record(gate);
    auto& volume = *gate.GetComponent<engine::BoxCollider>();
    GameObject& mover = Mover(glm::vec3(1.1f, 0.0f, 1.1f), Kind::Kinematic, Collider::Shape::Kind::Sphere);
    Step(3);
    EXPECT_EQ(Take(), Log{});
    // The face moves out from 1 to 1.5, past the sphere's near side at 1.31, so the two meet.
    // Three steps with a single pair of enters also show that the new answer is not raised again.
    volume.size = glm::vec3(3.0f, 1.0f, 3.0f);
    Step(3);
    EXPECT_EQ(Take(), kEnter);
    volume.size = glm::vec3(2.0f, 1.0f, 2.0f);
    Step(3);
    EXPECT_EQ(Take(), kExit);
    volume.size = glm::vec3(3.0f, 1.0f, 3.0f);
    Step();
    EXPECT_EQ(Take(), kEnter);
    // A new mover in the place of a destroyed one is a new pair, tested for itself.
    scene.Destroy(mover);
    // The mover was inside when it was destroyed, yet neither side is told of an exit.
    Step();
    EXPECT_EQ(Take(), Log{});
    Mover(glm::vec3(1.1f, 0.0f, 1.1f), Kind::Kinematic, Collider::Shape::Kind::Sphere);
    Step();
    EXPECT_EQ(Take(), kEnter);
}

// The gate is told once, about the object that holds the collider. On the other side the hand is
// told first, then the object with the body it is attached to.
TEST_F(PhysicsTriggerTest, ColliderOnAChildReportsToTheBodysObjectToo) {
    Record(Box("Gate", glm::vec3(0.0f), glm::vec3(1.0f), true));
    // Solid and without a body, so it raises nothing until the hand becomes a trigger.
    GameObject& post = Box("Post", glm::vec3(0.0f, 0.0f, 10.0f));
    Record(post);
    GameObject& body = Object("Body", glm::vec3(-3.0f, 0.0f, 0.0f));
    auto& rigidbody = AddBody(body, true);
    Record(body);
    GameObject& hand = Object("Hand", glm::vec3(-3.0f, 0.0f, 0.0f), &body.transform());
    auto& handCollider = AddBox(hand, glm::vec3(0.5f));
    Record(hand);
    hand.SetActive(true);
    body.SetActive(true);
    EXPECT_EQ(handCollider.attachedRigidbody(), &rigidbody);

    MoveTo(body, glm::vec3(0.0f));
    Step();
    EXPECT_EQ(Take(), (Log{"Gate.enter(Hand)", "Hand.enter(Gate)", "Body.enter(Gate)"}));
    Step(3);
    EXPECT_EQ(Take(), Log{});
    MoveTo(body, glm::vec3(-3.0f, 0.0f, 0.0f));
    Step();
    EXPECT_EQ(Take(), (Log{"Gate.exit(Hand)", "Hand.exit(Gate)", "Body.exit(Gate)"}));

    // The trigger may be the body's own: a solid static post meets it.
    handCollider.isTrigger = true;
    MoveTo(body, glm::vec3(0.0f, 0.0f, 10.0f));
    Step();
    // The post is told first although the hand is now the volume: the order follows age in the
    // world, not which side is the trigger.
    EXPECT_EQ(Take(), (Log{"Post.enter(Hand)", "Hand.enter(Post)", "Body.enter(Post)"}));
}

struct LeaveCase {
    std::string name;
    // Takes the pair out of the world while the mover stays inside, and puts it back.
    std::function<void(GameObject& gate, GameObject& mover)> leave;
    // Has to undo leave completely, because the test runs the two in turn twice on the same pair.
    std::function<void(GameObject& gate, GameObject& mover)> back;
};

TEST_F(PhysicsTriggerTest, LeavingTheWorldInsideRaisesNoExitAndComingBackEntersAgain) {
    // Declared before the cases, whose functions capture it by reference.
    auto collider = [](GameObject& object) { return object.GetComponent<Collider>(); };
    const std::vector<LeaveCase> cases = {
        {"mover's collider disabled", [&](GameObject&, GameObject& m) { collider(m)->SetEnabled(false); },
         [&](GameObject&, GameObject& m) { collider(m)->SetEnabled(true); }},
        {"mover deactivated", [](GameObject&, GameObject& m) { m.SetActive(false); },
         [](GameObject&, GameObject& m) { m.SetActive(true); }},
        {"volume deactivated", [](GameObject& g, GameObject&) { g.SetActive(false); },
         [](GameObject& g, GameObject&) { g.SetActive(true); }},
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& gate = Box("Gate", glm::vec3(0.0f), glm::vec3(2.0f), true);
        Record(gate);
        GameObject& mover = Mover(glm::vec3(0.0f), Kind::Kinematic);
        Step();
        EXPECT_EQ(Take(), kEnter);

        c.leave(gate, mover);
        Step(3);
        EXPECT_EQ(Take(), Log{});
        c.back(gate, mover);
        Step();
        // In the last case the gate has rejoined after the mover and is now the younger side, so
        // the order of the lines can change.
        EXPECT_EQ(Sorted(Take()), Sorted(kEnter));

        // Out and back within one frame: the pair is forgotten all the same.
        c.leave(gate, mover);
        c.back(gate, mover);
        // Leaving and coming back both fall before this step, so comparing positions from step to
        // step would show no change. The second enter, with no exit before it, shows that the pair
        // really was dropped.
        Step();
        EXPECT_EQ(Sorted(Take()), Sorted(kEnter));

        MoveTo(mover, glm::vec3(5.0f, 0.0f, 0.0f));
        Step();
        EXPECT_EQ(Sorted(Take()), Sorted(kExit));
        scene.Destroy(gate);
        scene.Destroy(mover);
        Step();
    }
}

struct CallbackCase {
    std::string name;
    // Set up on the gate's (first) and the mover's (second) recorders.
    std::function<void(TriggerRecorder& gate, TriggerRecorder& mover)> arrange;
    // What the step that brings the mover inside logs. The gate is told first, so a change made in
    // its callback can cancel the mover's line, while one made in the mover's callback comes too
    // late to cancel anything.
    Log onEntry;
    // What moving the mover out logs. It also picks the check in between: empty expects quiet
    // steps, anything else expects the mover to enter a volume named Extra.
    Log afterLeaving;
};

TEST_F(PhysicsTriggerTest, CallbacksMayDisableDeactivateDestroyAndAdd) {
    const std::vector<CallbackCase> cases = {
        {"the volume destroys the mover",
         [this](TriggerRecorder& gate, TriggerRecorder&) {
             // The mover is gone before its own enter is due, so that line is absent from the
             // expected log.
             gate.onEnter = [this](TriggerRecorder&, Collider& other) { scene.Destroy(other.gameObject()); };
         },
         {"Gate.enter(Mover)"},
         {}},
        {"the volume disables its own collider, as the finish does",
         [](TriggerRecorder& gate, TriggerRecorder&) {
             gate.onEnter = [](TriggerRecorder& self, Collider&) {
                 self.gameObject().GetComponent<Collider>()->SetEnabled(false);
             };
         },
         {"Gate.enter(Mover)"},
         {}},
        {"the mover disables the collider it entered and deactivates its root, as at a gate",
         [](TriggerRecorder&, TriggerRecorder& mover) {
             mover.onEnter = [](TriggerRecorder&, Collider& other) {
                 other.SetEnabled(false);
                 // The parent is the Root object that the test puts above the gate; this callback
                 // needs the gate to have one.
                 other.transform().parent()->gameObject().SetActive(false);
             };
         },
         {"Gate.enter(Mover)", "Mover.enter(Gate)"},
         {}},
        {"the mover disables its own collider",
         [](TriggerRecorder&, TriggerRecorder& mover) {
             mover.onEnter = [](TriggerRecorder& self, Collider&) {
                 self.gameObject().GetComponent<Collider>()->SetEnabled(false);
             };
         },
         {"Gate.enter(Mover)", "Mover.enter(Gate)"},
         {}},
        {"the volume adds another volume around the mover",
         [this](TriggerRecorder& gate, TriggerRecorder&) {
             gate.onEnter = [this](TriggerRecorder&, Collider& other) {
                 // Extra is younger than the mover, so in their pair the mover is told first. On
                 // leaving, the gate's pair still comes before theirs, as its older collider is
                 // the older of the two.
                 Record(Box("Extra", other.transform().position(), glm::vec3(1.0f), true));
             };
         },
         {"Gate.enter(Mover)", "Mover.enter(Gate)"},
         {"Gate.exit(Mover)", "Mover.exit(Gate)", "Mover.exit(Extra)", "Extra.exit(Mover)"}},
    };
    for (const CallbackCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& root = scene.CreateObject("Root");
        GameObject& gate = Object("Gate", glm::vec3(0.0f), &root.transform());
        AddBox(gate, glm::vec3(2.0f), true);
        TriggerRecorder& gateRecorder = Record(gate);
        gate.SetActive(true);
        GameObject& mover = Mover(glm::vec3(-3.0f, 0.0f, 0.0f), Kind::Kinematic);
        // Set up while the mover is still outside at x -3, so the callbacks are in place before
        // the first enter.
        c.arrange(gateRecorder, *mover.GetComponent<TriggerRecorder>());

        MoveTo(mover, glm::vec3(0.0f));
        Step();
        EXPECT_EQ(Take(), c.onEntry);
        if (c.afterLeaving.empty()) {
            Step(3);
            EXPECT_EQ(Take(), Log{});
        } else {
            // A volume added during a callback is not met in the step that added it, but in this
            // one.
            Step();
            EXPECT_EQ(Take(), (Log{"Mover.enter(Extra)", "Extra.enter(Mover)"}));
        }
        // Looked up by name because the first case has destroyed the mover, and the reference from
        // above must not be used then.
        if (GameObject* still = scene.Find("Mover")) {
            MoveTo(*still, glm::vec3(5.0f, 0.0f, 0.0f));
        }
        Step(2);
        EXPECT_EQ(Take(), c.afterLeaving);
        for (const char* name : {"Root", "Mover", "Extra"}) {
            // Not every case leaves all three: the first destroys the mover and only the last adds
            // Extra. The gate goes with its root, which the third case has left inactive.
            if (GameObject* object = scene.Find(name, true)) {
                scene.Destroy(*object);
            }
        }
        Step();
        EXPECT_EQ(Take(), Log{});
    }
}

struct BodyCase {
    std::string name;
    PhysicsTriggerTest::Kind kind;
    bool raises;
};

TEST_F(PhysicsTriggerTest, APairNeedsABodyOnOneSide) {
    using Kind = PhysicsTriggerTest::Kind;
    const std::vector<BodyCase> cases = {
        {"static collider moved by its transform", Kind::Static, false},
        {"kinematic body", Kind::Kinematic, true},
        {"dynamic body", Kind::Dynamic, true},
    };
    // Static solids placed inside a static volume from the start never raise anything either.
    Record(Box("Ground", glm::vec3(0.0f, -0.5f, 0.0f), glm::vec3(10.0f, 1.0f, 10.0f)));
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& gate = Box("Gate", glm::vec3(0.0f), glm::vec3(2.0f), true);
        Record(gate);
        // At y 0.5 the mover spans 0.25 to 0.75, clear of the ground's top at 0 but within the
        // gate's -1 to 1.
        GameObject& mover = Mover(glm::vec3(-5.0f, 0.5f, 0.0f), c.kind);
        Step();
        MoveTo(mover, glm::vec3(0.0f, 0.5f, 0.0f));
        Step(2);
        MoveTo(mover, glm::vec3(-5.0f, 0.5f, 0.0f));
        Step();
        // The ground overlaps each gate and has a recorder too, so a moment between two colliders
        // without bodies would show up here as an extra line.
        EXPECT_EQ(Take(), c.raises ? (Log{kEnter[0], kEnter[1], kExit[0], kExit[1]}) : Log{});
        scene.Destroy(gate);
        scene.Destroy(mover);
        Step();
    }
}

} // namespace
