#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldTable.h"

namespace game {

class BaseEnemy;

// The damage of a barricade, shown: as its hits run out, planks drop away in the listed order
// (the last one stays until it breaks) and those left darken, so a player sees how near the door
// is to giving way before reading its number.
class DoorLook : public engine::Component {
public:
    engine::Ref<BaseEnemy> door;
    // The planks, in the order they drop.
    std::vector<engine::Ref<engine::GameObject>> planks;
    // Brightness of the planks left when one hit remains. [Limit: 0..1]
    float worn = 0.55f;

    static void Describe(engine::FieldTable& table);

    // How many planks are down with `left` of `full` hits to go.
    static std::size_t PlanksDown(std::int32_t left, std::int32_t full, std::size_t planks);

protected:
    void OnStart() override;
    void OnLateUpdate() override;

private:
    std::int32_t full_ = 0;
    std::int32_t shown_ = -1;
    std::vector<glm::vec4> colors_;
};

} // namespace game
