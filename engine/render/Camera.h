#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/data/FieldTable.h"

namespace engine {

class Scene;

// A ray in world space; direction has length 1.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A camera looking along its object's forward (+Z) with its up along the object's +Y. The
// main camera is the first live camera on an object tagged "MainCamera". Screen points are
// pixels from the bottom-left corner of the screen (the size of Input, i.e. --screen or the
// window); viewport points run from (0, 0) bottom-left to (1, 1) top-right.
class Camera : public Component {
public:
    bool orthographic = false;
    // Half the height of the view in world units, for an orthographic camera. [Limit: > 0]
    float orthographicSize = 5.0f;
    // Vertical field of view in degrees, for a perspective camera. [Limit: 1..179]
    float fieldOfView = 60.0f;
    // Distances of the near and far clipping planes, world units. [Limit: 0 < near < far]
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    glm::vec4 backgroundColor{0.55f, 0.75f, 0.95f, 1.0f};
    // Moves the drawn picture only (a shake): world units added to the camera's position when the
    // scene is drawn. Rays and screen points ignore it, so play never feels it.
    glm::vec3 drawOffset{0.0f};

    static void Describe(FieldTable& table);

    static Camera* main(const Scene& scene);

    // The screen's size in pixels.
    glm::vec2 pixelSize() const;
    float aspect() const;

    Ray ScreenPointToRay(glm::vec2 screenPoint) const;
    Ray ViewportPointToRay(glm::vec2 viewportPoint) const;
    // x, y in screen pixels; z the distance in front of the camera along its forward.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    // z is the distance in front of the camera.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;

    // For drawing: world to view (a left-handed view, +Z into the screen) and view to clip.
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;
};

} // namespace engine
