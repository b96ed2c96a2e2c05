#pragma once

#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class GameObject;
class Resources;
class Scene;
class SceneLoader;
class Transform;

// Templates by resource path ("Map/Map_3", "Prefab/CircleZone"): loaded once from the assets
// and built into the scene on demand, with the template's placement taken relative to the
// parent. Reached through Service<TemplateLibrary>. Errors are LoadErrors naming the file.
class TemplateLibrary {
public:
    TemplateLibrary(Resources& resources, const SceneLoader& loader)
        : resources_(resources), loader_(loader) {}

    // The template's data (parsed once and kept).
    const nlohmann::json& Load(std::string_view resourcePath);
    // Builds the template as the last child of parent (nullptr: a root).
    GameObject& Instantiate(Scene& scene, std::string_view resourcePath, Transform* parent);

private:
    Resources& resources_;
    const SceneLoader& loader_;
};

} // namespace engine
