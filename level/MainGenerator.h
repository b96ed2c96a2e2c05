#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldTable.h"

namespace game {

// Loads the level's map under its own node and clones new crowd members from the member
// template into the crowd container.
class MainGenerator : public engine::Component {
public:
    // The inactive member template that every new member is cloned from.
    engine::Ref<engine::GameObject> zombieTemplate;
    // Parent of every cloned member (the crowd container).
    engine::Ref<engine::GameObject> zombieContainer;
    // The map instance of the current level, once loaded.
    engine::Ref<engine::GameObject> mapObj;

    static void Describe(engine::FieldTable& table);

    // Builds "Map/Map_<level>" as a child of this node. A level without a map is a LoadError.
    void GenerateMap(std::int32_t level);
    // A new, active member at the given world placement, last child of the crowd container.
    engine::GameObject& CreateZombie(const glm::vec3& position, const glm::quat& rotation);
};

} // namespace game
