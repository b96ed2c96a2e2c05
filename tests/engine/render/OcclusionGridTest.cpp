#include "engine/render/OcclusionGrid.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "engine/render/CharacterPose.h"

namespace {

constexpr glm::vec2 kScreen{540.0f, 960.0f};

// An orthographic view of size `size` from behind and above, pitched `pitch` degrees down.
struct View {
    glm::mat4 viewProjection;
    glm::vec3 right;
    glm::vec3 forward;
};

View Slanted(float pitchDegrees, float size = 6.0f) {
    float pitch = glm::radians(pitchDegrees);
    glm::vec3 forward{0.0f, -std::sin(pitch), std::cos(pitch)};
    glm::vec3 eye = glm::vec3(0.0f, 0.0f, 4.0f) - forward * 30.0f;
    // A left-handed view: +X to the right of the picture, looking along +Z.
    glm::mat4 view = glm::lookAtLH(eye, eye + forward, glm::vec3(0.0f, 1.0f, 0.0f));
    float aspect = kScreen.x / kScreen.y;
    glm::mat4 projection = glm::orthoLH_NO(-size * aspect, size * aspect, -size, size, 0.3f, 100.0f);
    return {projection * view, glm::vec3(1.0f, 0.0f, 0.0f), forward};
}

// The unit boxes that can hide something, as the inverses of their placements (a flat spot on
// the ground hides nothing), so that each ray test below is two products.
std::vector<glm::mat4> SolidInverses(const std::vector<glm::mat4>& models) {
    std::vector<glm::mat4> inverses;
    for (const glm::mat4& model : models) {
        if (std::abs(glm::determinant(model)) >= 1e-9f) {
            inverses.push_back(glm::inverse(model));
        }
    }
    return inverses;
}

// Whether the ray from `from` along `direction` passes through the unit box whose placement's
// inverse is `inverse`.
bool RayHits(const glm::mat4& inverse, const glm::vec3& from, const glm::vec3& direction) {
    glm::vec3 p = glm::vec3(inverse * glm::vec4(from, 1.0f));
    glm::vec3 d = glm::vec3(inverse * glm::vec4(direction, 0.0f));
    float enter = 0.0f;
    float leave = 1e9f;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(d[axis]) < 1e-9f) {
            if (std::abs(p[axis]) > 0.5f) {
                return false;
            }
            continue;
        }
        float t0 = (-0.5f - p[axis]) / d[axis];
        float t1 = (0.5f - p[axis]) / d[axis];
        enter = std::max(enter, std::min(t0, t1));
        leave = std::min(leave, std::max(t0, t1));
    }
    return enter <= leave;
}

glm::vec2 ToPixels(const View& view, const glm::vec3& p) {
    glm::vec4 clip = view.viewProjection * glm::vec4(p, 1.0f);
    return (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * kScreen;
}

// A packed running crowd, each figure's parts placed in the world, as the draw list gathers it.
struct Figure {
    float reach = 0.0f;
    std::vector<glm::mat4> parts;
    std::vector<glm::mat4> cores;
};

std::vector<Figure> Crowd(unsigned seed, float spacing) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<Figure> crowd;
    for (int row = 0; row < 14; ++row) {
        for (int column = -6; column <= 6; ++column) {
            glm::vec3 at{column * spacing + (unit(random) - 0.5f) * spacing, 0.0f,
                         row * spacing + (unit(random) - 0.5f) * spacing};
            float yaw = (unit(random) - 0.5f) * 1.2f;
            float size = 0.9f + 0.2f * unit(random);
            glm::mat4 model =
                glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), at), yaw, {0, 1, 0}), glm::vec3(size));
            engine::CharacterPoseInput input{true, unit(random), unit(random)};
            input.facingAway = true;
            Figure figure;
            figure.reach = at.z;
            for (const engine::CharacterPart& part : engine::CharacterPose::Parts(input)) {
                figure.parts.push_back(model * part.local);
                if (part.core[3][3] != 0.0f) {
                    figure.cores.push_back(model * part.core);
                }
            }
            // The shadow spot, flat on the ground.
            figure.parts.push_back(glm::scale(glm::translate(glm::mat4(1.0f), at + glm::vec3(0, 0.03f, 0)),
                                              glm::vec3(0.95f, 0.0f, 0.95f)));
            crowd.push_back(figure);
        }
    }
    std::sort(crowd.begin(), crowd.end(), [](const Figure& a, const Figure& b) { return a.reach < b.reach; });
    return crowd;
}

// Every box the grid hides is hidden indeed: from points all over its faces, the way to the
// camera passes through a box that is drawn. And in a packed crowd it does hide a good part.
TEST(OcclusionGridTest, HidesOnlyWhatDrawnFiguresCoverAndAGoodPartOfAPackedCrowd) {
    struct Case {
        float pitch;
        float spacing;
        // Of the boxes (parts and spots) drawn, at least this many are hidden.
        float hiddenShare;
    };
    // From high above a figure shows more of itself: there the grid hides little.
    for (Case c : {Case{30.0f, 0.45f, 0.1f}, Case{30.0f, 0.7f, 0.1f}, Case{58.0f, 0.45f, 0.0f}}) {
        {
            SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << ", spacing " << c.spacing);
            View view = Slanted(c.pitch);
            engine::OcclusionGrid grid;
            ASSERT_TRUE(grid.Begin(view.viewProjection, kScreen, view.right, view.forward, true));
            std::vector<Figure> crowd = Crowd(7, c.spacing);
            std::vector<glm::mat4> drawn;
            std::vector<glm::mat4> hidden;
            for (const Figure& figure : crowd) {
                for (const glm::mat4& part : figure.parts) {
                    (grid.Hidden(part) ? hidden : drawn).push_back(part);
                }
                for (const glm::mat4& core : figure.cores) {
                    grid.AddOccluder(core);
                }
            }
            EXPECT_GE(static_cast<float>(hidden.size()), c.hiddenShare * static_cast<float>(drawn.size()));
            int checked = 0;
            std::vector<glm::mat4> solids = SolidInverses(drawn);
            for (const glm::mat4& box : hidden) {
                for (int axis = 0; axis < 3; ++axis) {
                    for (float side : {-0.5f, 0.5f}) {
                        for (float u : {-0.5f, -0.25f, 0.0f, 0.25f, 0.5f}) {
                            for (float v : {-0.5f, -0.25f, 0.0f, 0.25f, 0.5f}) {
                                glm::vec3 local{0.0f};
                                local[axis] = side;
                                local[(axis + 1) % 3] = u;
                                local[(axis + 2) % 3] = v;
                                glm::vec3 point = glm::vec3(box * glm::vec4(local, 1.0f));
                                glm::vec2 pixel = ToPixels(view, point);
                                if (pixel.x < 0 || pixel.y < 0 || pixel.x > kScreen.x ||
                                    pixel.y > kScreen.y) {
                                    continue;
                                }
                                bool covered =
                                    std::any_of(solids.begin(), solids.end(), [&](const glm::mat4& inverse) {
                                        return RayHits(inverse, point, -view.forward);
                                    });
                                ++checked;
                                ASSERT_TRUE(covered)
                                    << "a hidden box shows at " << pixel.x << ", " << pixel.y;
                            }
                        }
                    }
                }
            }
            EXPECT_EQ(checked > 0, !hidden.empty());
        }
    }
}

// The grid is off, and hides nothing, where its ordering does not hold; off the screen is hidden.
TEST(OcclusionGridTest, IsOffForViewsItCannotOrderAndHidesWhatIsOffTheScreen) {
    View view = Slanted(30.0f);
    engine::OcclusionGrid grid;
    EXPECT_FALSE(grid.Begin(view.viewProjection, kScreen, view.right, view.forward, false)) << "perspective";
    EXPECT_FALSE(
        grid.Begin(view.viewProjection, kScreen, glm::normalize(glm::vec3(1, 0.1f, 0)), view.forward, true))
        << "rolled";
    EXPECT_FALSE(grid.Begin(view.viewProjection, kScreen, view.right, {0, -1, 0}, true)) << "straight down";
    // A wall in front of a box hides it only while the grid is on.
    glm::mat4 wall = glm::scale(glm::translate(glm::mat4(1.0f), {0, 1, 2}), {4, 2, 0.3f});
    glm::mat4 behind = glm::scale(glm::translate(glm::mat4(1.0f), {0, 0.5f, 3}), glm::vec3(0.5f));
    grid.AddOccluder(wall);
    EXPECT_FALSE(grid.Hidden(behind));
    ASSERT_TRUE(grid.Begin(view.viewProjection, kScreen, view.right, view.forward, true));
    EXPECT_FALSE(grid.Hidden(behind));
    grid.AddOccluder(wall);
    EXPECT_TRUE(grid.Hidden(behind));
    // Nothing is hidden by what stands behind it, and a leaning box covers nothing.
    glm::mat4 front = glm::scale(glm::translate(glm::mat4(1.0f), {0, 0.5f, 1}), glm::vec3(0.5f));
    EXPECT_FALSE(grid.Hidden(front));
    ASSERT_TRUE(grid.Begin(view.viewProjection, kScreen, view.right, view.forward, true));
    grid.AddOccluder(glm::rotate(wall, 0.2f, glm::vec3(1, 0, 0)));
    EXPECT_FALSE(grid.Hidden(behind));
    EXPECT_TRUE(grid.Hidden(glm::translate(glm::mat4(1.0f), {40, 0, 3}))) << "off the screen";
}

} // namespace
