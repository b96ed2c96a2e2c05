#include "engine/data/SceneLoader.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/LoadError.h"
#include "engine/data/Resources.h"

namespace engine {
namespace {
using json = nlohmann::json;

// Deeper than any scene or template needs (the game's go 6 levels deep); the limit keeps a broken
// file from exhausting the stack of the loader and of every walk over the scene afterwards.
constexpr int kMaxDepth = 64;

// Turns a key into one step of a JSON pointer, where "/" separates steps and "~" starts an escape:
// "a/b~c" becomes "a~1b~0c". Going character by character keeps the "~" it writes from being
// escaped again.
std::string Escape(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

// One build of one file: where the loader is, for messages, and the references to resolve.
class Build final : public FieldContext {
public:
    Build(Scene& scene, const ComponentRegistry& registry, Resources* resources, std::string_view file)
        : scene_(scene), registry_(registry), resources_(resources), file_(file) {}

    [[noreturn]] void Fail(const std::string& what) const override { FailAt("", what); }
    // Takes the place from pointer_ and objectPath_, so callers set them before they read or check
    // a value. With file "a.json", pointer "/objects/0" and sub "/name" the message starts
    // "a.json: /objects/0/name: "; an empty pointer and sub print as "/".
    [[noreturn]] void FailAt(const std::string& sub, const std::string& what) const override {
        std::string message =
            file_ + ": " + (pointer_.empty() && sub.empty() ? "/" : pointer_ + sub) + ": " + what;
        if (!objectPath_.empty()) {
            message += " (object " + objectPath_ + ")";
        }
        throw LoadError(message);
    }

    // Queues a reference, since its target may stand later in the file. The current pointer and
    // object path are stored with it because both have moved on by the time ResolveAll runs.
    void ResolveLater(std::string path, const std::string& entry,
                      std::function<void(GameObject*, FieldContext&)> assign) override {
        // An empty reference in a field the component needs would reach the component as a
        // null it cannot work without: refuse it here, where the file and the field are known.
        if (path.empty() && fieldRequired_) {
            FailAt(entry, "an empty reference; " + componentType_ + " needs an object here");
        }
        pending_.push_back({std::move(path), entry, std::move(assign), pointer_, objectPath_});
    }

    GameObject& BuildObject(const json& j, const std::string& pointer, Transform* parent) {
        pointer_ = pointer;
        objectPath_.clear();
        CheckObjectKeys(j, pointer);
        GameObject& object = CreateNamed(j, pointer, parent);
        ReadObjectFields(object, j, pointer);
        BuildComponents(object, j, pointer);
        BuildChildren(object, j, pointer);
        return object;
    }

    void CheckObjectKeys(const json& j, const std::string& pointer) {
        if (!j.is_object()) {
            Fail("expected an object");
        }
        static const char* const kKeys[] = {"name",     "tag",   "layer",      "active",  "position",
                                            "rotation", "scale", "components", "children"};
        for (const auto& [key, value] : j.items()) {
            bool known = false;
            for (const char* name : kKeys) {
                known = known || key == name;
            }
            if (!known) {
                pointer_ = pointer + "/" + Escape(key);
                Fail("unknown key \"" + key + "\"");
            }
        }
    }

    // The object itself, named, under its parent; a top object of the file is kept as one.
    GameObject& CreateNamed(const json& j, const std::string& pointer, Transform* parent) {
        auto nameIt = j.find("name");
        if (nameIt == j.end()) {
            Fail("missing field \"name\"");
        }
        if (!nameIt->is_string()) {
            pointer_ = pointer + "/name";
            Fail("expected a string");
        }
        GameObject& object = scene_.CreateObject(nameIt->get<std::string>(), parent);
        if (parent == outerParent_) {
            tops_.push_back(&object);
        }
        objectPath_ = RelativePath(object);
        return object;
    }

    // The tag, layer, switch and local placement, each where the file gives it.
    void ReadObjectFields(GameObject& object, const json& j, const std::string& pointer) {
        if (auto it = j.find("tag"); it != j.end()) {
            pointer_ = pointer + "/tag";
            object.SetTag(FieldTable::ReadString(*it, *this));
        }
        if (auto it = j.find("layer"); it != j.end()) {
            pointer_ = pointer + "/layer";
            object.SetLayer(ReadLayer(*it));
        }
        if (auto it = j.find("active"); it != j.end()) {
            pointer_ = pointer + "/active";
            object.SetActive(FieldTable::ReadBool(*it, *this));
        }
        if (auto it = j.find("position"); it != j.end()) {
            pointer_ = pointer + "/position";
            object.transform().SetLocalPosition(FieldTable::ReadVec3(*it, *this));
        }
        if (auto it = j.find("rotation"); it != j.end()) {
            pointer_ = pointer + "/rotation";
            object.transform().SetLocalRotation(FieldTable::ReadRotation(*it, *this));
        }
        if (auto it = j.find("scale"); it != j.end()) {
            pointer_ = pointer + "/scale";
            if (it->is_number()) {
                object.transform().SetLocalScale(glm::vec3(FieldTable::ReadFloat(*it, *this)));
            } else {
                object.transform().SetLocalScale(FieldTable::ReadVec3(*it, *this));
            }
        }
    }

    // A layer by its name or its number.
    int ReadLayer(const json& value) const {
        if (value.is_string()) {
            auto layer = layers::FromName(value.get<std::string>());
            if (!layer) {
                Fail("unknown layer \"" + value.get<std::string>() + "\"");
            }
            return *layer;
        }
        if (value.is_number_integer() && value.get<std::int64_t>() >= 0 && value.get<std::int64_t>() < 32) {
            return static_cast<int>(value.get<std::int64_t>());
        }
        Fail("expected a layer name or a number from 0 to 31");
    }

    void BuildComponents(GameObject& object, const json& j, const std::string& pointer) {
        auto it = j.find("components");
        if (it == j.end()) {
            return;
        }
        pointer_ = pointer + "/components";
        if (!it->is_array()) {
            Fail("expected an array of components");
        }
        for (std::size_t i = 0; i < it->size(); ++i) {
            BuildComponent(object, (*it)[i], pointer + "/components/" + std::to_string(i));
        }
    }

    void BuildChildren(GameObject& object, const json& j, const std::string& pointer) {
        auto it = j.find("children");
        if (it == j.end()) {
            return;
        }
        pointer_ = pointer + "/children";
        if (!it->is_array()) {
            Fail("expected an array of objects");
        }
        if (!it->empty() && ++depth_ > kMaxDepth) {
            Fail("objects nested more than " + std::to_string(kMaxDepth) + " levels deep");
        }
        for (std::size_t i = 0; i < it->size(); ++i) {
            BuildObject((*it)[i], pointer + "/children/" + std::to_string(i), &object.transform());
        }
        depth_ -= it->empty() ? 0 : 1;
    }

    // Creates the component, loads the fields given, then looks for missing ones. Resources are
    // checked last because their paths are read from the loaded component.
    void BuildComponent(GameObject& object, const json& j, const std::string& pointer) {
        pointer_ = pointer;
        objectPath_ = RelativePath(object);
        if (!j.is_object()) {
            Fail("expected a component object {\"type\": ...}");
        }
        auto typeIt = j.find("type");
        if (typeIt == j.end() || !typeIt->is_string()) {
            Fail("missing field \"type\" (the component's type name)");
        }
        std::string type = typeIt->get<std::string>();
        const ComponentRegistry::Entry* entry = registry_.Find(type);
        if (!entry) {
            pointer_ = pointer + "/type";
            Fail("unknown component type \"" + type + "\"");
        }
        Component* component = object.AddComponent(entry->create());
        componentPlaces_.push_back({component->Id(), pointer, objectPath_});
        // The json type keeps its keys sorted, so fields load in key order and not in the order of
        // the file. "type" and "enabled" are handled here for every component and do not reach the
        // field table.
        for (const auto& [key, value] : j.items()) {
            if (key == "type") {
                continue;
            }
            pointer_ = pointer + "/" + Escape(key);
            if (key == "enabled") {
                component->SetEnabled(FieldTable::ReadBool(value, *this));
                continue;
            }
            const FieldEntry* field = entry->fields.Find(key);
            if (!field) {
                Fail("unknown field \"" + key + "\" of " + type);
            }
            // Both are set before the load because ResolveLater reads them when the field is a
            // reference.
            componentType_ = type;
            fieldRequired_ = !field->optional;
            field->load(*component, value, *this);
        }
        // Goes over the registered fields, since an absent field does not show up in the loop
        // above. The error points at the component, there being no value to point at.
        for (const FieldEntry& field : entry->fields.fields()) {
            if (!field.optional && j.find(field.name) == j.end()) {
                pointer_ = pointer;
                Fail("missing field \"" + field.name + "\" of " + type);
            }
        }
        for (const FieldEntry& field : entry->fields.fields()) {
            // The path is read back from the component, so a default is checked too; the error
            // then points at the component, because the file has no such key.
            if (field.resource != ResourceKind::None && resources_) {
                pointer_ = j.contains(field.name) ? pointer + "/" + Escape(field.name) : pointer;
                CheckResource(field.resource, field.resourcePath(*component));
            }
        }
    }

    // A document or template a component names must load; a template must not contain the file
    // being built or itself, directly or through the templates it names in turn.
    void CheckResource(ResourceKind kind, const std::string& path) {
        if (path.empty()) {
            return;
        }
        try {
            resources_->LoadJson(path);
        } catch (const LoadError& error) {
            Fail(error.what());
        }
        if (kind == ResourceKind::Template) {
            // Brings the file name into the form of a resource path, "Map/Map_3.json" to
            // "Map/Map_3", so that a template naming the file being built matches the first entry
            // of the chain.
            std::string self = file_.ends_with(".json") ? file_.substr(0, file_.size() - 5) : file_;
            std::vector<std::string> chain{self};
            FollowTemplate(path, chain);
        }
    }

    // A template another names, and where in that one's document it is named.
    struct NamedTemplate {
        std::string path;
        std::string pointer;
    };

    // `namedAt` is where the last template of the chain names `path` (empty for the file being
    // built, whose own place is pointer_). A loop that closes inside a template is that
    // template's fault: the message names its file and the pointer there.
    void FollowTemplate(const std::string& path, std::vector<std::string>& chain,
                        const std::string& namedAt = {}) {
        if (std::find(chain.begin(), chain.end(), path) != chain.end()) {
            std::string route;
            for (const std::string& step : chain) {
                route += step + " -> ";
            }
            std::string what = "the template " + path + " contains itself (" + route + path +
                               "): it would place copies of itself without end";
            if (chain.size() > 1) {
                std::string reached = file_ + ": " + (pointer_.empty() ? "/" : pointer_);
                if (!objectPath_.empty()) {
                    reached += ", object " + objectPath_;
                }
                throw LoadError(chain.back() + ".json: " + (namedAt.empty() ? "/" : namedAt) + ": " + what +
                                " (reached from " + reached + ")");
            }
            Fail(what);
        }
        if (std::find(followed_.begin(), followed_.end(), path) != followed_.end()) {
            return;
        }
        const json* document = nullptr;
        try {
            document = &resources_->LoadJson(path);
        } catch (const LoadError&) {
            // A template named further along that does not load is reported when it is built.
            return;
        }
        chain.push_back(path);
        std::vector<NamedTemplate> named;
        TemplatesNamedIn(*document, 0, "", named);
        for (const NamedTemplate& next : named) {
            FollowTemplate(next.path, chain, next.pointer);
        }
        chain.pop_back();
        followed_.push_back(path);
    }

    // The templates the components of an object (and of its children) name, given or default,
    // with the pointer (below `pointer`) of the field that names each, or of the component when
    // it names one by default.
    void TemplatesNamedIn(const json& object, int depth, const std::string& pointer,
                          std::vector<NamedTemplate>& named) const {
        if (!object.is_object() || depth > kMaxDepth) {
            return;
        }
        if (auto objects = object.find("objects"); objects != object.end() && objects->is_array()) {
            for (std::size_t i = 0; i < objects->size(); ++i) {
                TemplatesNamedIn((*objects)[i], depth + 1, pointer + "/objects/" + std::to_string(i), named);
            }
        }
        if (auto components = object.find("components");
            components != object.end() && components->is_array()) {
            for (std::size_t i = 0; i < components->size(); ++i) {
                const json& component = (*components)[i];
                const std::string at = pointer + "/components/" + std::to_string(i);
                auto type = component.is_object() ? component.find("type") : component.end();
                const ComponentRegistry::Entry* entry =
                    component.is_object() && type != component.end() && type->is_string()
                        ? registry_.Find(type->get<std::string>())
                        : nullptr;
                if (!entry) {
                    continue;
                }
                for (const FieldEntry& field : entry->fields.fields()) {
                    if (field.resource != ResourceKind::Template) {
                        continue;
                    }
                    auto given = component.find(field.name);
                    if (given != component.end()) {
                        if (given->is_string() && !given->get<std::string>().empty()) {
                            named.push_back({given->get<std::string>(), at + "/" + Escape(field.name)});
                        }
                    } else if (std::string fallback = field.resourcePath(*entry->create());
                               !fallback.empty()) {
                        named.push_back({fallback, at});
                    }
                }
            }
        }
        if (auto children = object.find("children"); children != object.end() && children->is_array()) {
            for (std::size_t i = 0; i < children->size(); ++i) {
                TemplatesNamedIn((*children)[i], depth + 1, pointer + "/children/" + std::to_string(i),
                                 named);
            }
        }
    }

    // Sets the queued references after all objects are built, so a path may name an object further
    // down the file. An empty path that got this far belongs to an optional field and reaches
    // assign as null.
    void ResolveAll(const std::vector<GameObject*>& tops) {
        for (Pending& pending : pending_) {
            pointer_ = pending.pointer;
            objectPath_ = pending.objectPath;
            GameObject* target = nullptr;
            if (!pending.path.empty()) {
                target = Resolve(tops, pending.path);
                if (!target) {
                    FailAt(pending.entry, "reference to a missing object \"" + pending.path + "\"");
                }
            }
            pending.assign(target, *this);
        }
    }

    // Runs the first moments of what was built. A fault that a component reports about its own
    // data gets the file, the component's pointer and its object's path.
    void Release(const std::vector<GameObject*>& tops) {
        try {
            scene_.ReleaseMoments(tops);
        } catch (const LoadError& error) {
            for (const Place& place : componentPlaces_) {
                // An error with a null source names no component, so it matches no place and is
                // rethrown unchanged.
                if (!error.source().IsNull() && place.component == error.source()) {
                    pointer_ = place.pointer;
                    objectPath_ = place.objectPath;
                    Fail(error.what());
                }
            }
            throw;
        }
    }

    // Must be called before the first BuildObject: comparing with this parent is how top objects
    // are recognised and where relative paths end.
    void SetOuterParent(Transform* parent) { outerParent_ = parent; }
    // The objects built at the file's top level so far, in order.
    const std::vector<GameObject*>& tops() const { return tops_; }

private:
    struct Pending {
        std::string path;
        // The list entry's pointer step, empty for a single reference.
        std::string entry;
        std::function<void(GameObject*, FieldContext&)> assign;
        std::string pointer;
        std::string objectPath;
    };

    // Joins the names from the file's top object down, the form references use. The walk ends at
    // outerParent_, so the spot where a template is placed does not show in its paths.
    std::string RelativePath(const GameObject& object) const {
        std::string path = object.name();
        for (const Transform* t = object.transform().parent(); t != nullptr && t != outerParent_;
             t = t->parent()) {
            path = t->gameObject().name() + "/" + path;
        }
        return path;
    }

    // Splits off the first name: "MainContainer/ZombiePoints" looks for a top object
    // "MainContainer", then passes "ZombiePoints" to its Find. Top objects that share a name are
    // tried in order and the first that leads to a target wins; null means none did.
    static GameObject* Resolve(const std::vector<GameObject*>& tops, std::string_view path) {
        std::size_t slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        for (GameObject* top : tops) {
            if (top->name() != first) {
                continue;
            }
            if (slash == std::string_view::npos) {
                return top;
            }
            if (Transform* found = top->transform().Find(path.substr(slash + 1))) {
                return &found->gameObject();
            }
        }
        return nullptr;
    }

    Scene& scene_;
    const ComponentRegistry& registry_;
    Resources* resources_;
    // Templates already followed to their end without meeting a cycle.
    std::vector<std::string> followed_;
    std::string file_;
    std::string pointer_;
    std::string objectPath_;
    std::vector<Pending> pending_;
    // The component type and whether the field being read is one the component needs.
    std::string componentType_;
    bool fieldRequired_ = false;
    struct Place {
        ObjectId component;
        std::string pointer;
        std::string objectPath;
    };
    std::vector<Place> componentPlaces_;
    std::vector<GameObject*> tops_;
    Transform* outerParent_ = nullptr;
    // Levels of children below the file's top objects at the object being built.
    int depth_ = 0;
};
} // namespace

namespace {
// Builds every object of a scene file as a root, its references resolved, its moments held.
void BuildSceneObjects(Build& build, Scene& scene, const json& document) {
    if (!document.is_object() || !document.contains("objects")) {
        build.Fail("expected a scene: {\"objects\": [...]}");
    }
    const json& objects = document["objects"];
    if (!objects.is_array()) {
        build.FailAt("/objects", "expected an array of objects");
    }
    // Held from here until the caller releases or abandons what was built. The catch below takes
    // every exception type, not only LoadError, so that a failed build is abandoned whatever was
    // thrown.
    scene.HoldMoments();
    try {
        for (std::size_t i = 0; i < objects.size(); ++i) {
            build.BuildObject(objects[i], "/objects/" + std::to_string(i), nullptr);
        }
        build.ResolveAll(build.tops());
    } catch (...) {
        scene.AbandonHeld(build.tops());
        throw;
    }
}

// Builds a template under `parent`, its references resolved, its moments held.
void BuildTemplateObjects(Build& build, Scene& scene, const json& document, Transform* parent) {
    build.SetOuterParent(parent);
    scene.HoldMoments();
    try {
        build.BuildObject(document, "", parent);
        build.ResolveAll(build.tops());
    } catch (...) {
        scene.AbandonHeld(build.tops());
        throw;
    }
}
} // namespace

void SceneLoader::BuildScene(Scene& scene, const json& document, std::string_view file) const {
    Build build(scene, registry_, resources_, file);
    BuildSceneObjects(build, scene, document);
    build.Release(build.tops());
}

GameObject& SceneLoader::Instantiate(Scene& scene, const json& document, std::string_view file,
                                     Transform* parent) const {
    Build build(scene, registry_, resources_, file);
    BuildTemplateObjects(build, scene, document, parent);
    build.Release(build.tops());
    // A template has one top object, so the front entry is its root.
    return *build.tops().front();
}

void SceneLoader::Check(Scene& scene, const json& document, std::string_view file, bool isScene) const {
    Build build(scene, registry_, resources_, file);
    if (isScene) {
        BuildSceneObjects(build, scene, document);
    } else {
        BuildTemplateObjects(build, scene, document, nullptr);
    }
    scene.AbandonHeld(build.tops());
}

} // namespace engine
