#pragma once

#include <glm/glm.hpp>

namespace engine {
class Camera;
class GameObject;
} // namespace engine

namespace game {

// Where the reward effects read and write positions. A 3D object's position is its transform's
// world position. A UI element (an object with a RectTransform) is laid out by its rectangle,
// not by its transform, so its "world" position is the screen pixel its pivot sits on (z = 0)
// and its "local" position is its anchored position in canvas units (z = 0): moving it writes
// the rectangle, which is what the renderer and the hit tests see. This lets one effect fly
// coins in the world and across the screens alike.

glm::vec3 EffectWorldPosition(const engine::GameObject& object);
void SetEffectWorldPosition(engine::GameObject& object, const glm::vec3& position);
glm::vec3 EffectLocalPosition(const engine::GameObject& object);
void SetEffectLocalPosition(engine::GameObject& object, const glm::vec3& position);

// A world position (screen pixels for a UI element's) in the local space of `node`: for a UI
// node, canvas units from its pivot, the space its particle systems simulate in.
glm::vec3 EffectInverseTransformPoint(const engine::GameObject& node, const glm::vec3& position);

// Half the width of a UI element's rectangle in canvas units; 0 for a 3D object.
float EffectHalfWidth(const engine::GameObject& object);

// A screen point (x, y pixels, z the distance in front of the camera) as a world point; the
// point itself when there is no camera.
glm::vec3 ScreenToWorld(const engine::Camera* camera, const glm::vec3& screenPoint);

} // namespace game
