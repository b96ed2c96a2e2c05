#include "engine/render/CharacterPose.h"

#include <gtest/gtest.h>

namespace {

using engine::CharacterPose;

// Parts in the order the pose gives them.
enum Part { LeftLeg, RightLeg, Body, LeftArm, RightArm, Head };

// Where the lower end of a limb (its unit box's bottom face centre) is, in the character's space.
glm::vec3 LowerEnd(const engine::CharacterPart& part) {
    return glm::vec3(part.local * glm::vec4(0.0f, -0.5f, 0.0f, 1.0f));
}

TEST(CharacterPoseTest, StandsStillWithoutForwardWhateverTheCycle) {
    auto rest = CharacterPose::Parts({true, 0.0f, 0.0f});
    for (float t : {0.1f, 0.25f, 0.6f, 3.75f}) {
        SCOPED_TRACE(t);
        auto parts = CharacterPose::Parts({true, 0.0f, t});
        for (std::size_t i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(parts[i].local, rest[i].local) << "part " << i;
        }
    }
    // Feet on the ground, head on top.
    EXPECT_NEAR(LowerEnd(rest[LeftLeg]).y, 0.0f, 0.03f);
    EXPECT_NEAR(LowerEnd(rest[LeftLeg]).z, 0.0f, 1e-5f);
    EXPECT_GT(glm::vec3(rest[Head].local[3]).y, glm::vec3(rest[Body].local[3]).y);
}

TEST(CharacterPoseTest, RunningSwingsTheLegsAgainstEachOtherAndBobs) {
    // A quarter cycle: the widest stride, the highest bob.
    auto stride = CharacterPose::Parts({true, 1.0f, 0.25f});
    auto rest = CharacterPose::Parts({true, 0.0f, 0.25f});
    float left = LowerEnd(stride[LeftLeg]).z;
    float right = LowerEnd(stride[RightLeg]).z;
    EXPECT_LT(left, -0.2f);
    EXPECT_GT(right, 0.2f);
    EXPECT_NEAR(left, -right, 1e-5f);
    EXPECT_NEAR(glm::vec3(stride[Body].local[3]).y - glm::vec3(rest[Body].local[3]).y,
                CharacterPose::kBobHeight, 1e-5f);
    // Half a cycle later the legs have changed over; a whole cycle later the pose repeats.
    auto changed = CharacterPose::Parts({true, 1.0f, 0.75f});
    EXPECT_NEAR(LowerEnd(changed[LeftLeg]).z, right, 1e-5f);
    auto again = CharacterPose::Parts({true, 1.0f, 1.25f});
    EXPECT_NEAR(LowerEnd(again[LeftLeg]).z, left, 1e-4f);
}

TEST(CharacterPoseTest, ForwardIsClampedAndItsSignDoesNotMatter) {
    auto full = CharacterPose::Parts({true, 1.0f, 0.25f});
    for (float forward : {2.0f, -1.0f, -5.0f}) {
        SCOPED_TRACE(forward);
        auto parts = CharacterPose::Parts({true, forward, 0.25f});
        EXPECT_NEAR(LowerEnd(parts[LeftLeg]).z, LowerEnd(full[LeftLeg]).z, 1e-5f);
    }
    auto half = CharacterPose::Parts({true, 0.5f, 0.25f});
    EXPECT_GT(LowerEnd(half[LeftLeg]).z, LowerEnd(full[LeftLeg]).z);
    EXPECT_LT(LowerEnd(half[LeftLeg]).z, 0.0f);
}

TEST(CharacterPoseTest, RunnersReachForwardAndBystandersLetTheirArmsHang) {
    auto runner = CharacterPose::Parts({true, 0.0f, 0.0f});
    auto bystander = CharacterPose::Parts({false, 1.0f, 0.25f});
    EXPECT_GT(LowerEnd(runner[LeftArm]).z, 0.4f);
    EXPECT_NEAR(LowerEnd(bystander[LeftArm]).z, 0.0f, 1e-5f);
    // Without an Animator nothing runs, whatever Forward says.
    EXPECT_NEAR(LowerEnd(bystander[LeftLeg]).z, 0.0f, 1e-5f);
}

} // namespace
