#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldTable.h"

namespace game {

// The building at the end of a level and its layout: the rungs of the living ladder (bottom
// first), the landing spots on the roof, the lead character's places at the foot and on the
// roof, and the roof plane. Its "Climber" collider sits on a direct child.
class ClimbBuildingScript : public engine::Component {
public:
    // The rungs, bottom first; a member on rung k takes its position and rotation.
    std::vector<engine::Ref<engine::GameObject>> positions;
    // Landing spots on the roof.
    std::vector<engine::Ref<engine::GameObject>> endPoints;
    // The lead character's place at the foot of the building during the climb.
    engine::Ref<engine::GameObject> startPoint;
    // The lead character's place on the roof; its rotation is given to the roof members too.
    engine::Ref<engine::GameObject> endPoint;
    // Number of rungs; the length of `positions` once the building has started.
    std::int32_t maxClimbCount = 0;
    // The roof plane, with a collider.
    engine::Ref<engine::GameObject> topPlane;

    static void Describe(engine::FieldTable& table) {
        table.RefList("positions", &ClimbBuildingScript::positions);
        table.RefList("endPoints", &ClimbBuildingScript::endPoints);
        table.Ref("startPoint", &ClimbBuildingScript::startPoint);
        table.Ref("endPoint", &ClimbBuildingScript::endPoint);
        table.Ref("topPlane", &ClimbBuildingScript::topPlane);
    }

protected:
    void OnStart() override { maxClimbCount = static_cast<std::int32_t>(positions.size()); }
};

} // namespace game
