#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace engine {

// How far a path reaches. A partial path ends at the reachable point nearest the target.
enum class NavPathStatus { Complete, Partial, Invalid };

// A path over the navigation mesh as its corners, from the start to the end, as
// NavigationSystem::CalculatePath returns it.
struct NavMeshPath {
    NavPathStatus status = NavPathStatus::Invalid;
    // World positions on the mesh, start first. Empty when Invalid.
    std::vector<glm::vec3> corners;

    // Sum of the corner-to-corner distances, world units.
    float Length() const {
        float length = 0.0f;
        for (std::size_t i = 1; i < corners.size(); ++i) {
            length += glm::distance(corners[i - 1], corners[i]);
        }
        return length;
    }
};

// A point found on the navigation mesh.
struct NavMeshHit {
    // The point on the mesh, world units.
    glm::vec3 position{0.0f};
    // From the query point to `position`, world units.
    float distance = 0.0f;
    // The area of the polygon there. [Limit: 0..15]
    int area = 0;
};

} // namespace engine
