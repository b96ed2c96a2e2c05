/*
 * Builds the level's map from its numbered template and clones crowd members into the container.
 */
#include "level/MainGenerator.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/data/TemplateLibrary.h"
#include "level/MapRules.h"

namespace game {

void MainGenerator::Describe(engine::FieldTable& table) {
    table.Ref("zombieTemplate", &MainGenerator::zombieTemplate);
    table.Ref("zombieContainer", &MainGenerator::zombieContainer);
}

void MainGenerator::GenerateMap(std::int32_t level) {
    std::string path = "Map/Map_" + std::to_string(level);
    engine::TemplateLibrary& templates = engine::Service<engine::TemplateLibrary>::Get();
    // The rules are checked on the loaded data before anything is instantiated, so a map that
    // fails throws with the scene and mapObj unchanged.
    MapRules::Require(templates.Load(path), path + ".json");
    engine::GameObject& map = templates.Instantiate(scene(), path, &transform());
    mapObj = &map;
}

engine::GameObject& MainGenerator::CreateZombie(const glm::vec3& position, const glm::quat& rotation) {
    engine::GameObject& clone = scene().Instantiate(*zombieTemplate, &zombieContainer->transform());
    clone.transform().SetPositionAndRotation(position, rotation);
    // Activation comes last, so the member becomes active already at its final placement.
    clone.SetActive(true);
    return clone;
}

} // namespace game
