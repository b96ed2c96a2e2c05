/*
 * Fetches a template's parsed JSON from the resource cache and has the scene loader build a new
 * object from it, passing the path with ".json" added as the file name for errors.
 */
#include "engine/data/TemplateLibrary.h"

#include <string>

#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"

namespace engine {

const nlohmann::json& TemplateLibrary::Load(std::string_view resourcePath) {
    return resources_.LoadJson(resourcePath);
}

GameObject& TemplateLibrary::Instantiate(Scene& scene, std::string_view resourcePath, Transform* parent) {
    const nlohmann::json& document = Load(resourcePath);
    return loader_.Instantiate(scene, document, std::string(resourcePath) + ".json", parent);
}

} // namespace engine
