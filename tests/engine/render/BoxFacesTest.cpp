#include "engine/render/BoxFaces.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace {

const glm::vec3 kLight = glm::normalize(glm::vec3(-0.35f, 1.0f, -0.55f));
// Behind and above, looking along +Z and 30 degrees down, as the game's camera runs.
const glm::vec3 kSlant = glm::normalize(glm::vec3(0.0f, -0.5f, 0.866f));

glm::vec3 Corner(const engine::BoxFaces& faces, std::size_t face, std::size_t corner) {
    return faces.vertices()[face * engine::BoxFaces::kCorners + corner].position;
}

// The outward normals of the faces that were sent, each from its corners' winding: the two
// triangles (FaceTriangles) must run counter-clockwise around the outside, as the mesh's do, or
// the renderer culls the face.
std::vector<glm::vec3> SentNormals(const engine::BoxFaces& faces) {
    std::vector<glm::vec3> normals;
    const auto& t = engine::BoxFaces::FaceTriangles();
    for (std::size_t f = 0; f < faces.faceCount(); ++f) {
        glm::vec3 first = glm::cross(Corner(faces, f, t[1]) - Corner(faces, f, t[0]),
                                     Corner(faces, f, t[2]) - Corner(faces, f, t[0]));
        glm::vec3 second = glm::cross(Corner(faces, f, t[4]) - Corner(faces, f, t[3]),
                                      Corner(faces, f, t[5]) - Corner(faces, f, t[3]));
        EXPECT_GT(glm::dot(first, second), 0.0f) << "the two triangles of a face turn the same way";
        normals.push_back(glm::normalize(first));
    }
    return normals;
}

bool Near(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(a - b) < 1e-4f;
}

// Only the faces turned to the camera go out, wound to face it, with the corners where the box
// puts them; perspective sees a box beside the eye from its inner side.
TEST(BoxFacesTest, SendsTheFacesTurnedToTheCameraWoundOutward) {
    struct Case {
        const char* name;
        glm::mat4 model;
        glm::vec3 eye;
        glm::vec3 forward;
        bool orthographic;
        std::vector<glm::vec3> expected; // outward normals
    };
    const glm::mat4 turned =
        glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), {2, 1, 5}), glm::radians(30.0f), {0, 1, 0}),
                   {0.5f, 2, 0.3f});
    const glm::vec3 turnedX = glm::normalize(glm::vec3(turned[0]));
    const glm::vec3 turnedZ = glm::normalize(glm::vec3(turned[2]));
    const Case cases[] = {
        {"straight behind and above: top and back; the sides are edge-on",
         glm::mat4(1.0f),
         {0, 5, -8},
         kSlant,
         true,
         {{0, 1, 0}, {0, 0, -1}}},
        {"a turned, stretched box", turned, {0, 5, -8}, kSlant, true, {{0, 1, 0}, -turnedZ, turnedX}},
        {"perspective, a box to the right of the eye",
         glm::translate(glm::mat4(1.0f), {3, 0, 5}),
         {0, 0, 0},
         {0, 0, 1},
         false,
         {{-1, 0, 0}, {0, 0, -1}}},
        {"flat as a spot: only its top",
         glm::scale(glm::mat4(1.0f), {1, 0, 1}),
         {0, 5, -8},
         kSlant,
         true,
         {{0, 1, 0}}},
        {"flat along Z, as the renderer draws a quad: only its face toward -Z",
         glm::scale(glm::translate(glm::mat4(1.0f), {0, 8, 24}), {90, 20, 0}),
         {0, 5, -8},
         kSlant,
         true,
         {{0, 0, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::BoxFaces faces;
        faces.Begin(c.eye, c.forward, c.orthographic, kLight);
        faces.Add(c.model, {0.5f, 0.5f, 0.5f, 1.0f});
        std::vector<glm::vec3> sent = SentNormals(faces);
        ASSERT_EQ(sent.size(), c.expected.size());
        for (const glm::vec3& normal : c.expected) {
            EXPECT_TRUE(
                std::any_of(sent.begin(), sent.end(), [&](const glm::vec3& n) { return Near(n, normal); }))
                << normal.x << ", " << normal.y << ", " << normal.z;
        }
        // Every corner is a corner of the placed box.
        glm::mat4 solid = c.model;
        for (int axis = 0; axis < 3; ++axis) {
            if (solid[axis] == glm::vec4(0.0f)) {
                solid[axis][axis] = 1.0f;
            }
        }
        glm::mat4 inverse = glm::inverse(solid);
        for (const engine::FaceVertex& v : faces.vertices()) {
            glm::vec3 local = glm::abs(glm::vec3(inverse * glm::vec4(v.position, 1.0f)));
            EXPECT_NEAR(std::max({local.x, local.y, local.z}), 0.5f, 1e-4f);
        }
    }
}

// A new frame starts empty; a box turned away from every camera direction sends nothing.
TEST(BoxFacesTest, StartsEachFrameEmpty) {
    engine::BoxFaces faces;
    faces.Begin({0, 5, -8}, kSlant, true, kLight);
    faces.Add(glm::mat4(1.0f), glm::vec4(1.0f));
    EXPECT_EQ(faces.faceCount(), 2u);
    faces.Begin({0, 5, -8}, kSlant, true, kLight);
    EXPECT_EQ(faces.faceCount(), 0u);
    faces.Add(glm::scale(glm::mat4(1.0f), glm::vec3(0.0f)), glm::vec4(1.0f));
    EXPECT_EQ(faces.faceCount(), 0u) << "a box shrunk to a point";
}

// Each face takes one colour: the base lit by the sky and the sun through the face's own normal,
// capped at white, alpha as given.
TEST(BoxFacesTest, LightsEachFaceOnceLikeTheLitShapes) {
    engine::BoxFaces faces;
    faces.Begin({0, 5, -8}, kSlant, true, kLight);
    const glm::vec4 base{0.8f, 0.4f, 0.2f, 1.0f};
    faces.Add(glm::mat4(1.0f), base);
    ASSERT_EQ(faces.faceCount(), 2u);
    auto expected = [&](const glm::vec3& n) {
        float light = 0.38f + 0.32f * (0.5f + 0.5f * n.y) + 0.42f * std::max(glm::dot(n, kLight), 0.0f);
        glm::vec3 lit = glm::min(glm::vec3(base) * light, glm::vec3(1.0f));
        return std::array<int, 4>{static_cast<int>(std::lround(lit.r * 255)),
                                  static_cast<int>(std::lround(lit.g * 255)),
                                  static_cast<int>(std::lround(lit.b * 255)), 255};
    };
    std::vector<glm::vec3> sent = SentNormals(faces);
    for (std::size_t f = 0; f < faces.faceCount(); ++f) {
        std::array<int, 4> want = expected(sent[f]);
        for (std::size_t c = 0; c < engine::BoxFaces::kCorners; ++c) {
            const auto& got = faces.vertices()[f * engine::BoxFaces::kCorners + c].color;
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(got[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i)])
                    << "face " << f;
            }
        }
    }
    // The top is capped at white where a light base would pass it.
    EXPECT_EQ(faces.Lit({1, 1, 1, 0.5f}, {0, 1, 0}), (std::array<std::uint8_t, 4>{255, 255, 255, 128}));
}

} // namespace
