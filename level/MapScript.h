#pragma once

#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldTable.h"
#include "level/MapData.h"

namespace game {

// The gate placer of a map: when it starts it deals the level's gate values out over its gate
// points at random, one value per point in child order until the values run out.
class MapScript : public engine::Component {
public:
    // Its children, in order, are the gate points.
    engine::Ref<engine::GameObject> zonePoints;
    // Parent of the created gates.
    engine::Ref<engine::GameObject> zoneParent;
    // Resource path of the gate template.
    std::string zoneTemplate = "Prefab/CircleZone";
    // Resource path of the level's gate values; empty: "Mapdata/MapData_<level>".
    std::string mapDataPath;
    std::optional<MapData> mapData;

    static void Describe(engine::FieldTable& table);

    void CreateCircleZones();

protected:
    void OnStart() override;
};

} // namespace game
