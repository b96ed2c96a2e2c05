/*
 * Clears a node's children or adds a copied one, working through the scene that owns the objects.
 */
#include "ui/framework/TransformExtension.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace game {

void TransformExtension::DestroyChildren(engine::Transform& node) {
    // Walks its own copy of the list, so changes to the node's children cannot disturb the loop.
    std::vector<engine::Transform*> children = node.children();
    for (engine::Transform* child : children) {
        child->gameObject().scene().Destroy(child->gameObject());
    }
}

engine::Transform& TransformExtension::AddChildFromTemplate(engine::Transform& node,
                                                            const engine::GameObject& original,
                                                            const std::optional<std::string>& name) {
    engine::GameObject& copy = node.gameObject().scene().Instantiate(original, &node);
    // Without a name the copy keeps the one Instantiate gave it; an empty string still counts as a
    // name.
    if (name) {
        copy.SetName(*name);
    }
    return copy.transform();
}

} // namespace game
