#pragma once

#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class ComponentRegistry;
class GameObject;
class Resources;
class Scene;
class Transform;

// Builds game objects from scene and template data (docs/levels.md has the format).
//
// A scene file is {"objects": [OBJECT, ...]}; a template file is one OBJECT. An OBJECT is
//   {"name": "Door", "tag": "Untagged", "layer": "Default", "active": true,
//    "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z] or s,
//    "components": [{"type": "EnemyDoor", FIELD: VALUE, ...}], "children": [OBJECT, ...]}
// where only "name" is required. References between objects are paths of names from the
// file's top level ("MainContainer/ZombiePoints"). Moments are held back until the whole file
// is built and every reference is set; then OnCreate / OnEnable run, parents first.
//
// Every mistake throws a LoadError naming the file, the JSON pointer, the object's path and
// what is wrong; nothing of a file that fails stays in the scene.
class SceneLoader {
public:
    // With `resources`, the fields that name a document or a template (FieldTable::DocumentPath,
    // TemplatePath) are checked as well: the resource loads, and a template does not contain
    // itself or the file being built.
    explicit SceneLoader(const ComponentRegistry& registry, Resources* resources = nullptr)
        : registry_(registry), resources_(resources) {}

    // Builds every object of a scene file as a root of `scene`.
    void BuildScene(Scene& scene, const nlohmann::json& document, std::string_view file) const;
    // Builds a template as the last child of `parent` (nullptr: a root), with the template's
    // placement taken relative to the parent.
    GameObject& Instantiate(Scene& scene, const nlohmann::json& document, std::string_view file,
                            Transform* parent) const;

    // Builds a scene file (`isScene`) or a template into `scene` with every field read and every
    // reference resolved, then abandons it: no moment runs, so nothing of it acts, and the file
    // either passes or throws the LoadError that building it for play would throw (faults that
    // components find in their own first moments aside).
    void Check(Scene& scene, const nlohmann::json& document, std::string_view file, bool isScene) const;

private:
    const ComponentRegistry& registry_;
    Resources* resources_;
};

} // namespace engine
