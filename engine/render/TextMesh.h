#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/data/FieldTable.h"

namespace engine {

// A text label in the world that always faces the camera (gate numbers, the crowd's count, a
// door's health). The renderer draws it centred on its object's position.
class TextMesh : public Component {
public:
    std::string text;
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    // Height of a line of text in world units at scale 1. [Limit: > 0]
    float characterSize = 1.0f;

    static void Describe(FieldTable& table) {
        table.String("text", &TextMesh::text).Optional();
        table.Color("color", &TextMesh::color).Optional();
        table.Float("characterSize", &TextMesh::characterSize).Optional();
    }
};

} // namespace engine
