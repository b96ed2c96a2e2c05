/*
 * Holds the known component types, looked up by name or by runtime type, and uses them to copy
 * whole object trees. A clone runs in three passes: list the originals, create the objects and
 * components while recording which copy belongs to which original, then copy the fields with that
 * record at hand. The passes can't be merged, because a field may refer to an object that comes
 * later in the tree.
 */
#include "engine/data/ComponentRegistry.h"

#include <cassert>

#include "engine/core/Scene.h"

namespace engine {

void ComponentRegistry::Add(Entry entry) {
    assert(byName_.find(entry.name) == byName_.end() && "component type registered twice");
    auto stored = std::make_unique<Entry>(std::move(entry));
    // Both lookups keep plain pointers to the heap entry, which stay valid as entries_ grows. The
    // move into entries_ comes last because it leaves `stored` null.
    byName_[stored->name] = stored.get();
    byType_.emplace(stored->type, stored.get());
    entries_.push_back(std::move(stored));
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

// Matches the object's exact runtime type, so an unregistered subclass of a registered component
// is not found.
const ComponentRegistry::Entry* ComponentRegistry::FindFor(const Component& component) const {
    auto it = byType_.find(std::type_index(typeid(component)));
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : entries_) {
        names.push_back(entry->name);
    }
    return names;
}

namespace {
// A component that has been created but still waits for its field values.
struct PendingCopy {
    const Component* from;
    Component* to;
    const ComponentRegistry::Entry* entry;
};

// An object of the subtree to copy, with the index of its parent in the list (-1 for the root).
struct Original {
    const GameObject* object;
    std::ptrdiff_t parent;
};

// Lists parents before their children, inactive ones included. A root A with children B and C, and
// D under B, gives A(-1), B(0), D(1), C(0).
void Collect(const GameObject& object, std::ptrdiff_t parent, std::vector<Original>& originals) {
    auto index = static_cast<std::ptrdiff_t>(originals.size());
    originals.push_back({&object, parent});
    for (const Transform* child : object.transform().children()) {
        Collect(child->gameObject(), index, originals);
    }
}

// Copies one object without its children. Its components are created and mapped here, while their
// fields are left to the list in `copies`.
GameObject& CopyObject(Scene& scene, const ComponentRegistry& registry, const GameObject& original,
                       Transform* parent, CloneMap& map, std::vector<PendingCopy>& copies) {
    GameObject& copy = scene.CreateObject(original.name(), parent);
    copy.SetTag(original.tag());
    copy.SetLayer(original.layer());
    copy.SetActive(original.activeSelf());
    const Transform& from = original.transform();
    copy.transform().SetLocalPosition(from.localPosition());
    copy.transform().SetLocalRotation(from.localRotation());
    copy.transform().SetLocalScale(from.localScale());
    map.Add(original, copy);
    for (const auto& component : original.components()) {
        const ComponentRegistry::Entry* entry = registry.FindFor(*component);
        assert(entry != nullptr && "only registered component types can be copied");
        // Without assertions, an unregistered component is left out of the copy and the rest goes
        // on.
        if (entry == nullptr) {
            continue;
        }
        Component* added = copy.AddComponent(entry->create());
        added->SetEnabled(component->enabled());
        map.Add(*component, *added);
        copies.push_back({component.get(), added, entry});
    }
    return copy;
}
} // namespace

GameObject& ComponentRegistry::CloneTree(Scene& scene, const GameObject& original, Transform* parent) const {
    // The subtree is listed before anything is made, so that a copy placed inside its own
    // original is not copied again. Objects first, then fields, so that references inside the
    // subtree find their copies.
    std::vector<Original> originals;
    Collect(original, -1, originals);
    CloneMap map;
    std::vector<PendingCopy> copies;
    std::vector<GameObject*> made;
    for (const Original& entry : originals) {
        // The parent's index is lower than the child's, so its copy is already in `made`. Creating
        // in list order also keeps siblings in their original order.
        Transform* under =
            entry.parent < 0 ? parent : &made[static_cast<std::size_t>(entry.parent)]->transform();
        made.push_back(&CopyObject(scene, *this, *entry.object, under, map, copies));
    }
    // The map is complete by now, so a field in the first object can find the copy of the last.
    for (const PendingCopy& copy : copies) {
        for (const FieldEntry& field : copy.entry->fields.fields()) {
            field.copy(*copy.from, *copy.to, map);
        }
    }
    return *made.front();
}

} // namespace engine
