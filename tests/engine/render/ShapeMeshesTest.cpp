#include "engine/render/ShapeMeshes.h"

#include <gtest/gtest.h>

namespace {

using engine::MeshShape;

struct ShapeCase {
    const char* name;
    MeshShape shape;
    glm::vec3 min;
    glm::vec3 max;
    // The side every face must turn to: away from the centre for closed shapes, else this way.
    glm::vec3 facing;
};

class ShapeMeshesTest : public ::testing::TestWithParam<ShapeCase> {};

// The renderer culls the back of every face, so a face wound the wrong way is a hole: each
// triangle must run counter-clockwise around its outward side, and the shape must have the size
// the MeshRenderer's documentation gives it.
TEST_P(ShapeMeshesTest, FacesTurnOutwardAndTheSizeIsAsDocumented) {
    const ShapeCase& c = GetParam();
    engine::MeshData mesh = engine::BuildShapeMesh(c.shape);
    ASSERT_FALSE(mesh.indices.empty());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    glm::vec3 lo(1e9f);
    glm::vec3 hi(-1e9f);
    for (const engine::MeshVertex& v : mesh.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(lo[i], c.min[i], 1e-4f) << "axis " << i;
        EXPECT_NEAR(hi[i], c.max[i], 1e-4f) << "axis " << i;
    }
    int wrong = 0;
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        glm::vec3 a = mesh.vertices[mesh.indices[t]].position;
        glm::vec3 b = mesh.vertices[mesh.indices[t + 1]].position;
        glm::vec3 d = mesh.vertices[mesh.indices[t + 2]].position;
        glm::vec3 area = glm::cross(b - a, d - a);
        if (glm::length(area) < 1e-7f) {
            continue; // the pole of a sphere
        }
        glm::vec3 outward = c.facing == glm::vec3(0.0f) ? (a + b + d) / 3.0f : c.facing;
        wrong += glm::dot(area, outward) > 0.0f ? 0 : 1;
    }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeMeshesTest,
    ::testing::Values(ShapeCase{"Box", MeshShape::Box, glm::vec3(-0.5f), glm::vec3(0.5f), {}},
                      ShapeCase{"Sphere", MeshShape::Sphere, glm::vec3(-0.5f), glm::vec3(0.5f), {}},
                      ShapeCase{"Capsule", MeshShape::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, {}},
                      ShapeCase{"Cylinder", MeshShape::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, {}},
                      ShapeCase{"Plane", MeshShape::Plane, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {0, 1, 0}},
                      ShapeCase{"Quad", MeshShape::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {0, 0, -1}}),
    [](const ::testing::TestParamInfo<ShapeCase>& row) { return std::string(row.param.name); });

} // namespace
