#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/data/FieldTable.h"

namespace engine {

class Scene;
class Transform;

// The component types that data files may name, each with its factory and data fields.
// Each folder of the game has one Register<Subsystem>Components(ComponentRegistry&) that the
// program calls at start-up; a type registers with its class name:
//
//     registry.Register<ZombieScript>("ZombieScript");   // uses ZombieScript::Describe
class ComponentRegistry {
public:
    struct Entry {
        std::string name;
        std::type_index type;
        std::function<std::unique_ptr<Component>()> create;
        FieldTable fields;
    };

    template <class T> void Register(std::string name) {
        Entry entry{std::move(name), std::type_index(typeid(T)), [] { return std::make_unique<T>(); },
                    FieldTable{}};
        if constexpr (requires(FieldTable & table) { T::Describe(table); }) {
            T::Describe(entry.fields);
        }
        Add(std::move(entry));
    }

    const Entry* Find(std::string_view name) const;
    const Entry* FindFor(const Component& component) const;
    std::vector<std::string> Names() const;

    // Copies `original` and its subtree under `parent` (see Scene::Instantiate). Components of
    // unregistered types cannot be copied and are a programmer error.
    GameObject& CloneTree(Scene& scene, const GameObject& original, Transform* parent) const;

private:
    void Add(Entry entry);

    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<std::string, const Entry*> byName_;
    std::unordered_map<std::type_index, const Entry*> byType_;
};

} // namespace engine
