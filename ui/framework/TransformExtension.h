#pragma once

#include <optional>
#include <string>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace game {

// Small operations on the scene tree.
class TransformExtension {
public:
    TransformExtension() = delete;

    // Destroys the object of every direct child of `node` (at the end of the frame).
    static void DestroyChildren(engine::Transform& node);
    // A copy of `original` as the last child of `node`, with its local placement as it was,
    // renamed to `name` when one is given; returns the copy's node.
    static engine::Transform& AddChildFromTemplate(engine::Transform& node,
                                                   const engine::GameObject& original,
                                                   const std::optional<std::string>& name);
};

} // namespace game
