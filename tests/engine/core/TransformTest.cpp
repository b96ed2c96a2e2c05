/*
 * Checks how placements combine down a tree of transforms: conversion between world and local
 * space, reparenting, lookup by path, sibling order, and the Euler and look-direction maths behind
 * rotations. The fixture builds a three-level chain in a fresh scene for each test, so a test may
 * move or reparent its objects freely. Expected values are either worked out by hand or reached by
 * a second route, such as the matrix beside the point method. Vectors are compared per component
 * within a tolerance, quaternions up to their sign.
 */
#include "engine/core/Transform.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"

namespace {

using engine::EulerToQuat;
using engine::GameObject;
using engine::LookRotation;
using engine::QuatToEuler;
using engine::Scene;
using engine::Transform;

// An absolute tolerance, which suits the small coordinates used here. With coordinates in the
// thousands, float rounding alone could exceed it.
constexpr float kTolerance = 1e-4f;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(actual[i], expected[i], kTolerance) << "component " << i;
    }
}

// q and -q are the same rotation.
void ExpectSameRotation(const glm::quat& actual, const glm::quat& expected) {
    // The dot product of two unit quaternions is the cosine of half the angle between the
    // rotations, and its absolute value removes the sign. The tolerance applies to that cosine, so
    // 1e-4 corresponds to a turn of about 1.6 degrees.
    EXPECT_NEAR(std::abs(glm::dot(glm::normalize(actual), glm::normalize(expected))), 1.0f, kTolerance);
}

// A root placed, turned and scaled, a child with a non-uniform scale under it, and a
// grandchild to move around.
class TransformTest : public ::testing::Test {
protected:
    // Must stay declared before the references below: members are initialised in declaration
    // order, and each reference is bound to an object this scene creates. A parent likewise has to
    // come before its child.
    Scene scene;
    GameObject& root = scene.CreateObject("Root");
    GameObject& middle = scene.CreateObject("Middle", &root.transform());
    GameObject& leaf = scene.CreateObject("Leaf", &middle.transform());

    // Angles are given as pitch, yaw, roll in degrees. Middle's uneven scale sits between two
    // rotations, so a conversion that applied scale and rotation in the wrong order would give a
    // different point. Leaf keeps its default scale.
    void SetUp() override {
        root.transform().SetLocalPosition({1, 2, 3});
        root.transform().SetLocalEulerAngles({10, 40, 0});
        root.transform().SetLocalScale(glm::vec3(2));
        middle.transform().SetLocalPosition({0, 1, 0});
        middle.transform().SetLocalEulerAngles({0, 0, 30});
        middle.transform().SetLocalScale({1, 3, 0.5f});
        leaf.transform().SetLocalPosition({0.5f, -1, 2});
        leaf.transform().SetLocalEulerAngles({-20, 70, 5});
    }
};

TEST_F(TransformTest, WorldAndLocalRoundTripUnderTurnedAndScaledParents) {
    Transform& t = leaf.transform();
    const glm::vec3 point(0.3f, -2, 4);
    glm::vec3 world = t.TransformPoint(point);
    // The w of 1 makes the matrix apply its translation; with 0 the point would be treated as a
    // direction.
    ExpectNear(world, glm::vec3(t.localToWorldMatrix() * glm::vec4(point, 1)));
    ExpectNear(t.InverseTransformPoint(world), point);
    ExpectNear(glm::vec3(t.worldToLocalMatrix() * glm::vec4(world, 1)), point);
    // A local position is expressed in the parent's space, so the parent's TransformPoint has to
    // give the world position.
    ExpectNear(t.position(), middle.transform().TransformPoint(t.localPosition()));
    // glm matrices are indexed by column, so [3] is the translation column.
    ExpectNear(t.position(), glm::vec3(t.localToWorldMatrix()[3]));
    ExpectNear(t.TransformDirection({0, 0, 1}), t.forward());
    // Local rotations multiply from the root downwards, and the scales take no part in the
    // product.
    ExpectSameRotation(t.rotation(), root.transform().localRotation() * middle.transform().localRotation() *
                                         t.localRotation());

    // World setters have to go back through both parents to find the local values. Reading the
    // world value afterwards shows that the inverse matches the forward path.
    t.SetPosition({-4, 5, 6});
    ExpectNear(t.position(), {-4, 5, 6});
    const glm::quat turn = EulerToQuat({25, -60, 15});
    t.SetRotation(turn);
    ExpectSameRotation(t.rotation(), turn);
    // Turning the object must leave its world position from the earlier SetPosition alone.
    ExpectNear(t.position(), {-4, 5, 6});
    t.SetEulerAngles({30, 120, 0});
    // Comparing the angles directly works because they already lie in [0, 360) and a pitch of 30
    // is far from straight up or down, so the triple reads back unchanged.
    ExpectNear(t.eulerAngles(), {30, 120, 0});
    t.SetPositionAndRotation({7, 0, -1}, turn);
    ExpectNear(t.position(), {7, 0, -1});
    ExpectSameRotation(t.rotation(), turn);
    // Scales multiply per axis down the chain: 2 * (1, 3, 0.5) * 1 = (2, 6, 1). The position and
    // rotation changes above must not have altered it.
    ExpectNear(t.lossyScale(), glm::vec3(2, 6, 1));
}

TEST_F(TransformTest, ReparentKeepsTheWorldPlacementOrTheLocalOne) {
    GameObject& other = scene.CreateObject("Other");
    other.transform().SetLocalPosition({-3, 0, 8});
    other.transform().SetLocalEulerAngles({0, -90, 0});
    other.transform().SetLocalScale(glm::vec3(0.5f));
    GameObject& mover = scene.CreateObject("Mover", &root.transform());
    mover.transform().SetLocalPosition({1, 1, 1});
    mover.transform().SetLocalEulerAngles({0, 30, 0});

    glm::vec3 position = mover.transform().position();
    glm::quat rotation = mover.transform().rotation();
    glm::vec3 scale = mover.transform().lossyScale();
    // With true, the world placement is kept and the local values are recomputed against the new
    // parent.
    mover.transform().SetParent(&other.transform(), true);
    EXPECT_EQ(mover.transform().parent(), &other.transform());
    ExpectNear(mover.transform().position(), position);
    ExpectSameRotation(mover.transform().rotation(), rotation);
    ExpectNear(mover.transform().lossyScale(), scale);
    // The world scale was 2 under Root. Under a parent scaled by 0.5, the local scale has to
    // become 2 / 0.5 = 4 to keep it.
    ExpectNear(mover.transform().localScale(), glm::vec3(4));

    // Without a parent, local and world placement are the same thing, so the local rotation must
    // now equal the saved world rotation. The object also joins the end of the root list.
    mover.transform().SetParent(nullptr, true);
    ExpectNear(mover.transform().position(), position);
    ExpectSameRotation(mover.transform().localRotation(), rotation);
    EXPECT_EQ(scene.roots().back(), &mover.transform());

    // Without keeping, the local values stay and the world placement follows the new parent.
    mover.transform().SetLocalPosition({1, 0, 0});
    mover.transform().SetParent(&other.transform(), false);
    ExpectNear(mover.transform().localPosition(), {1, 0, 0});
    ExpectNear(mover.transform().position(), other.transform().TransformPoint({1, 0, 0}));
    // The local (1, 0, 0) is halved to (0.5, 0, 0), the yaw of -90 turns it to (0, 0, 0.5), and
    // adding (-3, 0, 8) gives (-3, 0, 8.5).
    ExpectNear(mover.transform().position(), {-3, 0, 8.5f});
}

TEST_F(TransformTest, FindByPathTakesTheFirstMatchOfEachStep) {
    GameObject& canvas = scene.CreateObject("Canvas");
    GameObject& home = scene.CreateObject("HomeView", &canvas.transform());
    // Two siblings share this name on purpose. Lookups are expected to return the one created
    // first.
    GameObject& first = scene.CreateObject("startBtn", &home.transform());
    scene.CreateObject("startBtn", &home.transform());
    GameObject& hidden = scene.CreateObject("Hidden", &canvas.transform());
    GameObject& inside = scene.CreateObject("Inside", &hidden.transform());
    // Inside stays active itself; it becomes unreachable for the default lookup through its parent
    // alone.
    hidden.SetActive(false);

    EXPECT_EQ(canvas.transform().Find("HomeView/startBtn"), &first.transform());
    EXPECT_EQ(canvas.transform().Find(""), &canvas.transform());
    EXPECT_EQ(canvas.transform().Find("HomeView/missing"), nullptr);
    // A transform's Find matches the first step against direct children, so a grandchild's bare
    // name is not found.
    EXPECT_EQ(canvas.transform().Find("startBtn"), nullptr);
    EXPECT_EQ(first.Path(), "Canvas/HomeView/startBtn");

    EXPECT_EQ(scene.Find("Canvas/HomeView/startBtn"), &first);
    // Unlike the lookup on a transform, a bare name given to the scene is searched for at any
    // depth.
    EXPECT_EQ(scene.Find("startBtn"), &first);
    // A path with a slash starts at a root, and HomeView is not one.
    EXPECT_EQ(scene.Find("HomeView/startBtn"), nullptr);
    // Inactive objects, and everything below them, only with includeInactive.
    EXPECT_EQ(scene.Find("Inside"), nullptr);
    EXPECT_EQ(scene.Find("Canvas/Hidden/Inside"), nullptr);
    EXPECT_EQ(scene.Find("Inside", true), &inside);
    EXPECT_EQ(scene.Find("Canvas/Hidden/Inside", true), &inside);
    // Inside is two levels below Canvas, so the test covers ancestors beyond the direct parent.
    EXPECT_TRUE(inside.transform().IsChildOf(canvas.transform()));
    EXPECT_FALSE(canvas.transform().IsChildOf(inside.transform()));
}

TEST_F(TransformTest, SiblingOrder) {
    GameObject& a = scene.CreateObject("A", &root.transform());
    GameObject& b = scene.CreateObject("B", &root.transform());
    // Each name is followed by a space, so the expected strings end in one too.
    auto names = [](const Transform& parent) {
        std::string joined;
        for (const Transform* child : parent.children()) {
            joined += child->gameObject().name() + " ";
        }
        return joined;
    };
    EXPECT_EQ(names(root.transform()), "Middle A B ");
    EXPECT_EQ(b.transform().GetSiblingIndex(), 2u);

    b.transform().SetSiblingIndex(0);
    EXPECT_EQ(names(root.transform()), "B Middle A ");
    // An index past the end is clamped to the last place. A is already there, so the order stays
    // the same.
    a.transform().SetSiblingIndex(99);
    EXPECT_EQ(names(root.transform()), "B Middle A ");
    EXPECT_EQ(root.transform().GetChild(1), &middle.transform());
    // Three children have the indices 0 to 2; an index beyond them gives null.
    EXPECT_EQ(root.transform().GetChild(3), nullptr);

    // A reparent appends, even to the same parent.
    b.transform().SetParent(&root.transform());
    EXPECT_EQ(names(root.transform()), "Middle A B ");
    leaf.transform().SetParent(&root.transform());
    EXPECT_EQ(names(root.transform()), "Middle A B Leaf ");

    // Roots keep their order in the scene too.
    GameObject& second = scene.CreateObject("Second");
    // Root, made by the fixture, holds index 0 among the roots.
    EXPECT_EQ(second.transform().GetSiblingIndex(), 1u);
    second.transform().SetSiblingIndex(0);
    EXPECT_EQ(scene.roots().front(), &second.transform());
    EXPECT_EQ(root.transform().GetSiblingIndex(), 1u);
}

// A walk over a child list (or the roots) holds that list still: a change to it under the walk
// stops a debug build with the names involved, where it would pull the list from under the walk.
// A walk over a copy, or a change to another list, goes through.
TEST_F(TransformTest, ChangingAListWhileItIsWalkedIsRefused) {
#ifdef NDEBUG
    GTEST_SKIP() << "the check is on in debug builds";
#else
    // Each change is stored as a callable so that it runs inside the death check, not while the
    // table is being built.
    struct Row {
        const char* name;
        std::function<void()> change;
        const char* message;
    };
    const Row rows[] = {
        {"moved out",
         [&] {
             for (Transform* child : root.transform().children()) {
                 child->SetParent(nullptr);
             }
         },
         "SetParent of 'Root/Middle' changes the children of 'Root' while they are walked"},
        {"moved in",
         [&] {
             // The loop variable is unused; the loop is there to keep the walk open while its body
             // changes the list.
             for ([[maybe_unused]] Transform* child : root.transform().children()) {
                 leaf.transform().SetParent(&root.transform());
             }
         },
         "SetParent of 'Root/Middle/Leaf' changes the children of 'Root' while they are walked"},
        {"reordered",
         [&] {
             for ([[maybe_unused]] Transform* child : middle.transform().children()) {
                 leaf.transform().SetSiblingIndex(0);
             }
         },
         "SetSiblingIndex of 'Root/Middle/Leaf' changes the children of 'Root/Middle'"},
        {"created",
         [&] {
             for ([[maybe_unused]] Transform* child : root.transform().children()) {
                 scene.CreateObject("Late", &root.transform());
             }
         },
         "CreateObject of 'Late' changes the children of 'Root' while they are walked"},
        {"roots",
         [&] {
             for ([[maybe_unused]] Transform* top : scene.roots()) {
                 leaf.transform().SetParent(nullptr);
             }
         },
         "SetParent of 'Root/Middle/Leaf' changes the roots while they are walked"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The change runs in a child process, so the tree here is untouched and each row starts
        // from the same one. The message is a pattern searched for in the error output, so a row
        // may give just part of the text.
        EXPECT_DEATH(row.change(), row.message);
    }

    // A copy may be walked while the tree changes; another list may change under a walk.
    for (Transform* child : std::vector<Transform*>(root.transform().children())) {
        child->SetParent(nullptr);
    }
    // Middle has one child, so the body runs once and Root, emptied by the loop above, ends with
    // one child. The roots are then Root and Middle.
    for ([[maybe_unused]] Transform* child : middle.transform().children()) {
        scene.CreateObject("Elsewhere", &root.transform());
    }
    EXPECT_EQ(scene.roots().size(), 2u);
    EXPECT_EQ(root.transform().childCount(), 1u);
#endif
}

TEST(TransformEulerTest, AxesAndOrderOfEulerAngles) {
    const glm::vec3 forward(0, 0, 1);
    const glm::vec3 right(1, 0, 0);
    // Yaw 90 turns forward to +X; pitch 90 turns it down; roll 90 turns right to up.
    ExpectNear(EulerToQuat({0, 90, 0}) * forward, {1, 0, 0});
    ExpectNear(EulerToQuat({90, 0, 0}) * forward, {0, -1, 0});
    ExpectNear(EulerToQuat({0, 0, 90}) * right, {0, 1, 0});
    // Z, then X, then Y: pitch before yaw, roll before yaw.
    ExpectNear(EulerToQuat({90, 90, 0}) * forward, {0, -1, 0});
    // Roll turns right to up, and yaw then leaves up alone. In the opposite order yaw would send
    // right to -Z, and roll would leave it there.
    ExpectNear(EulerToQuat({0, 90, 90}) * right, {0, 1, 0});
    // Pitch 45 turns forward to (0, -0.707, 0.707), then yaw 90 moves the Z part onto X.
    ExpectNear(EulerToQuat({45, 90, 0}) * forward, {0.70710678f, -0.70710678f, 0});

    Scene scene;
    GameObject& object = scene.CreateObject("Turned");
    object.transform().SetLocalEulerAngles({0, 90, 0});
    ExpectNear(object.transform().forward(), {1, 0, 0});
    ExpectNear(object.transform().right(), {0, 0, -1});
    ExpectNear(object.transform().up(), {0, 1, 0});

    // Read back in [0, 360), away from straight up or down.
    struct Case {
        glm::vec3 in;
        glm::vec3 out;
    };
    // The pitches stay strictly between -90 and 90, where a triple is unique up to full turns: -30
    // comes back as 330, -90 as 270 and -170 as 190.
    const Case cases[] = {
        {{30, 45, 60}, {30, 45, 60}},
        {{-30, 200, 10}, {330, 200, 10}},
        {{0, -90, 0}, {0, 270, 0}},
        {{80, 10, -170}, {80, 10, 190}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::to_string(row.in.x) + " " + std::to_string(row.in.y) + " " +
                     std::to_string(row.in.z));
        ExpectNear(QuatToEuler(EulerToQuat(row.in)), row.out);
    }
    // Straight down, yaw and roll turn about one axis: the same rotation comes back with roll 0.
    glm::vec3 gimbal = QuatToEuler(EulerToQuat({90, 30, 20}));
    EXPECT_NEAR(gimbal.z, 0.0f, kTolerance);
    ExpectSameRotation(EulerToQuat(gimbal), EulerToQuat({90, 30, 20}));
}

TEST(TransformEulerTest, LookRotationFacesForwardWithUpAsNearAsItCan) {
    ExpectSameRotation(LookRotation({1, 0, 0}), EulerToQuat({0, 90, 0}));
    // The length of the direction does not matter, so -5 along Z is a plain half turn.
    ExpectSameRotation(LookRotation({0, 0, -5}), EulerToQuat({0, 180, 0}));
    // A zero direction has no facing, and the result is the identity; glm's constructor takes w
    // first.
    ExpectSameRotation(LookRotation({0, 0, 0}), glm::quat(1, 0, 0, 0));

    const glm::vec3 direction(1, 2, 3);
    glm::quat look = LookRotation(direction);
    ExpectNear(look * glm::vec3(0, 0, 1), glm::normalize(direction));
    glm::vec3 up = look * glm::vec3(0, 1, 0);
    EXPECT_GT(up.y, 0.0f);
    EXPECT_NEAR(glm::dot(up, glm::normalize(direction)), 0.0f, kTolerance);
    // A level right axis means that the look adds no roll.
    EXPECT_NEAR((look * glm::vec3(1, 0, 0)).y, 0.0f, kTolerance);

    // Another up, and a forward along up itself.
    ExpectNear(LookRotation({1, 0, 0}, {0, 0, 1}) * glm::vec3(0, 1, 0), {0, 0, 1});
    // Forward is parallel to the default up here, so up cannot settle the roll. The check
    // therefore covers the facing alone.
    ExpectNear(LookRotation({0, 3, 0}) * glm::vec3(0, 0, 1), {0, 1, 0});
}

} // namespace
