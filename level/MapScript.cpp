/*
 * Creates the gates of a map when it starts. OnStart makes sure the gate values are present, then
 * CreateCircleZones draws them without replacement and hands each to a new gate.
 */
#include "level/MapScript.h"

#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/random/Random.h"
#include "level/ZoneNodeScript.h"
#include "progress/Constants.h"

namespace game {

void MapScript::Describe(engine::FieldTable& table) {
    table.Ref("zonePoints", &MapScript::zonePoints);
    table.Ref("zoneParent", &MapScript::zoneParent);
    table.TemplatePath("zoneTemplate", &MapScript::zoneTemplate).Optional();
    table.DocumentPath("mapData", &MapScript::mapDataPath).Optional();
}

void MapScript::OnStart() {
    // Values that are already set are kept and no document is read; otherwise an explicit path
    // wins over the level's own.
    if (!mapData) {
        std::string path = mapDataPath.empty()
                               ? "Mapdata/MapData_" + std::to_string(Constants::GetGameLevel())
                               : mapDataPath;
        mapData = MapData::Load(path);
    }
    CreateCircleZones();
}

void MapScript::CreateCircleZones() {
    // A working copy, because drawing erases entries and mapData should keep the full list.
    std::vector<ZoneNode> remaining = mapData->zoneNode;
    engine::TemplateLibrary& templates = engine::Service<engine::TemplateLibrary>::Get();
    engine::Random& random = engine::Service<engine::Random>::Get();
    const engine::Transform& gatePoints = zonePoints->transform();
    // With 5 points and 3 values the last 2 points stay empty; with 3 points and 5 values, 2
    // random values go unused.
    for (std::size_t i = 0; i < gatePoints.childCount() && !remaining.empty(); ++i) {
        // The pick is used as an index, so with 3 values left it has to be 0, 1 or 2.
        auto pick = static_cast<std::size_t>(random.Range(0, static_cast<int>(remaining.size())));
        ZoneNode entry = remaining[pick];
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(pick));
        engine::GameObject& gate = templates.Instantiate(scene(), zoneTemplate, &zoneParent->transform());
        if (ZoneNodeScript* zone = gate.GetComponent<ZoneNodeScript>()) {
            zone->Init(entry.ChangeType, entry.number, gatePoints.GetChild(i)->position());
        }
        // The gate gets its values and position before it is activated.
        gate.SetActive(true);
    }
}

} // namespace game
