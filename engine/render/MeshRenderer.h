#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/data/FieldTable.h"

namespace engine {

// The simple meshes the renderer makes in code. Each is a unit shape centred on its object
// (a box of size 1, a capsule and a cylinder of height 2 and radius 0.5, a plane and a quad of
// size 1 facing up and toward -Z); the object's scale sizes it. A Character is a figure of blocks
// (legs, body, arms, head, eyes) standing on the object's position, posed from the object's
// Animator (CharacterPose): its clothes wear `color`, and its skin, legs and eyes their own
// colours when given.
enum class MeshShape { Box, Sphere, Capsule, Cylinder, Plane, Quad, Character };

// Draws one simple mesh in one colour at its object's placement.
class MeshRenderer : public Component {
public:
    MeshShape mesh = MeshShape::Box;
    glm::vec4 color{0.8f, 0.8f, 0.8f, 1.0f};
    // Offset of the shape from the object's position, in the object's local space.
    glm::vec3 center{0.0f};
    // Size of the shape in the object's local space, before the object's scale.
    glm::vec3 size{1.0f};
    // A Character's colours beside `color` (its clothes); alpha 0 derives one from `color`.
    glm::vec4 skinColor{0.0f};
    glm::vec4 legColor{0.0f};
    glm::vec4 eyeColor{0.0f};
    // How much a Character's clothes and skin vary from figure to figure (picked from the
    // object's identity, so a figure keeps its colours). [Limit: 0..1]
    float colorVariation = 0.0f;

    static void Describe(FieldTable& table) {
        table
            .Enum("mesh", &MeshRenderer::mesh,
                  {{"Box", MeshShape::Box},
                   {"Sphere", MeshShape::Sphere},
                   {"Capsule", MeshShape::Capsule},
                   {"Cylinder", MeshShape::Cylinder},
                   {"Plane", MeshShape::Plane},
                   {"Quad", MeshShape::Quad},
                   {"Character", MeshShape::Character}})
            .Optional();
        table.Color("color", &MeshRenderer::color).Optional();
        table.Vec3("center", &MeshRenderer::center).Optional();
        table.Vec3("size", &MeshRenderer::size).Optional();
        table.Color("skinColor", &MeshRenderer::skinColor).Optional();
        table.Color("legColor", &MeshRenderer::legColor).Optional();
        table.Color("eyeColor", &MeshRenderer::eyeColor).Optional();
        table.Float("colorVariation", &MeshRenderer::colorVariation).Optional();
    }
};

} // namespace engine
