/*
 * Finds the scene's main camera and converts points between world, viewport and screen space. The
 * screen calls only scale by pixelSize and leave the rest to the viewport calls, which map 0..1 to
 * -1..1 and work along the transform's axes. The same size feeds aspect, so rays, point
 * conversions and projectionMatrix agree on the width of the view. Nothing is cached here: the
 * transform, fields and screen size are read at each call.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/input/Input.h"

namespace engine {

void Camera::Describe(FieldTable& table) {
    table.Bool("orthographic", &Camera::orthographic).Optional();
    table.Float("orthographicSize", &Camera::orthographicSize).Optional();
    table.Float("fieldOfView", &Camera::fieldOfView).Optional();
    table.Float("nearClipPlane", &Camera::nearClipPlane).Optional();
    table.Float("farClipPlane", &Camera::farClipPlane).Optional();
    table.Color("backgroundColor", &Camera::backgroundColor).Optional();
}

namespace {
// Over the child lists as they are (a copy of each would allocate at every call).
Camera* FindMain(const ChildList& level) {
    // Depth first, a parent before its children, and the first match wins. An inactive object
    // hides its whole subtree, while a tagged object without an enabled camera does not end the
    // search.
    for (const Transform* t : level) {
        GameObject& object = t->gameObject();
        if (!object.activeSelf()) {
            continue;
        }
        if (object.CompareTag("MainCamera")) {
            // Over the components themselves: game code asks for the main camera every frame,
            // and a list of them would allocate each time.
            for (const auto& component : object.components()) {
                auto* camera = dynamic_cast<Camera*>(component.get());
                if (camera && camera->isActiveAndEnabled()) {
                    return camera;
                }
            }
        }
        if (Camera* found = FindMain(t->children())) {
            return found;
        }
    }
    return nullptr;
}
} // namespace

Camera* Camera::main(const Scene& scene) {
    return FindMain(scene.roots());
}

glm::vec2 Camera::pixelSize() const {
    if (const Input* input = Service<Input>::TryGet()) {
        return glm::vec2(input->screenSize());
    }
    return {540.0f, 960.0f};
}

float Camera::aspect() const {
    glm::vec2 size = pixelSize();
    // A height of zero gives 1 in place of a division by zero. The fallback size gives 540 / 960 =
    // 0.5625.
    return size.y > 0.0f ? size.x / size.y : 1.0f;
}

Ray Camera::ViewportPointToRay(glm::vec2 viewport) const {
    const Transform& t = transform();
    glm::vec2 ndc = viewport * 2.0f - 1.0f;
    Ray ray;
    if (orthographic) {
        ray.origin = t.position() + t.right() * (ndc.x * orthographicSize * aspect()) +
                     t.up() * (ndc.y * orthographicSize) + t.forward() * nearClipPlane;
        ray.direction = t.forward();
    } else {
        float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
        glm::vec3 direction =
            t.forward() + t.right() * (ndc.x * tanHalf * aspect()) + t.up() * (ndc.y * tanHalf);
        ray.direction = glm::normalize(direction);
        // nearClipPlane is measured along forward, so a slanted ray goes further to start on that
        // plane: with a fieldOfView of 60 the top centre ray leans 30 degrees, and a near distance
        // of 0.3 becomes 0.3 / cos 30, about 0.346.
        ray.origin = t.position() + ray.direction * (nearClipPlane / glm::dot(ray.direction, t.forward()));
    }
    return ray;
}

// Screen y counts upwards: {0, 0} becomes -1, -1 and so the lower left corner of the view.
Ray Camera::ScreenPointToRay(glm::vec2 screen) const {
    return ViewportPointToRay(screen / pixelSize());
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const Transform& t = transform();
    glm::vec3 offset = world - t.position();
    float depth = glm::dot(offset, t.forward());
    float x = glm::dot(offset, t.right());
    float y = glm::dot(offset, t.up());
    glm::vec2 ndc;
    if (orthographic) {
        ndc = {x / (orthographicSize * aspect()), y / orthographicSize};
    } else {
        float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
        // Keeps a point level with the camera from dividing by zero. A point behind keeps its
        // negative depth, which mirrors x and y, so only the sign of the returned z tells it from
        // one in front.
        float safeDepth = std::abs(depth) < 1e-6f ? 1e-6f : depth;
        ndc = {x / (safeDepth * tanHalf * aspect()), y / (safeDepth * tanHalf)};
    }
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, depth};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    glm::vec3 viewport = WorldToViewportPoint(world);
    glm::vec2 size = pixelSize();
    return {viewport.x * size.x, viewport.y * size.y, viewport.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    const Transform& t = transform();
    glm::vec2 ndc = glm::vec2(viewport) * 2.0f - 1.0f;
    float depth = viewport.z;
    if (orthographic) {
        return t.position() + t.forward() * depth + t.right() * (ndc.x * orthographicSize * aspect()) +
               t.up() * (ndc.y * orthographicSize);
    }
    // Undoes WorldToViewportPoint: the view widens in proportion to depth, so at depth 0 every
    // viewport point lands on the camera's position.
    float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    return t.position() + t.forward() * depth + t.right() * (ndc.x * depth * tanHalf * aspect()) +
           t.up() * (ndc.y * depth * tanHalf);
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    glm::vec2 size = pixelSize();
    return ViewportToWorldPoint({screen.x / size.x, screen.y / size.y, screen.z});
}

glm::mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    glm::vec3 eye = t.position();
    // Left-handed, so view z grows along forward; projectionMatrix must stay left-handed with it.
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

glm::mat4 Camera::projectionMatrix() const {
    if (orthographic) {
        // orthographicSize is half the view's height: 5 at an aspect of 0.5625 gives a half width
        // of 2.8125.
        float halfWidth = orthographicSize * aspect();
        return glm::orthoLH_NO(-halfWidth, halfWidth, -orthographicSize, orthographicSize, nearClipPlane,
                               farClipPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

} // namespace engine
