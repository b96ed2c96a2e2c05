/*
 * Shared setup for navigation tests: it builds meshes from flat slabs, hosts them in a scene and
 * steps that scene in fixed frames. A test fills a build input with AddSlab, hands it to
 * NavWorld::Add, spawns agents and calls Run, then measures with PositionOf and FlatDistance.
 */
#pragma once

#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuildInput.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavigationSystem.h"

namespace navtest {

inline constexpr float kFrame = 1.0f / 60.0f;

// Builds a mesh from the given input and fails the test when the build does.
inline std::shared_ptr<const engine::NavMeshData> Build(const engine::NavMeshBuildInput& input) {
    engine::NavMeshData::BuildResult result = engine::NavMeshData::Build(input);
    // ASSERT_TRUE would need a void function, so a failed build is recorded and the null pointer
    // is still returned.
    EXPECT_TRUE(result.data) << result.error;
    return result.data;
}

// A flat slab, top at y = 0, from (x0, z0) to (x1, z1).
inline void AddSlab(engine::NavMeshBuildInput& input, float x0, float z0, float x1, float z1,
                    std::uint8_t area = engine::navareas::kWalkable) {
    // The box is 0.5 high and centred at -0.25, which puts its top at 0. Corners (-10, -30) and
    // (10, 30) give a size of 20 by 60 around the origin.
    input.AddBox(glm::vec3((x0 + x1) * 0.5f, -0.25f, (z0 + z1) * 0.5f), glm::vec3(x1 - x0, 0.5f, z1 - z0),
                 area);
}

// A scene with a navigation system; the system outlives the scene's objects.
class NavWorld {
public:
    // Must stay declared before the scene, because members are destroyed in reverse order.
    engine::NavigationSystem nav;
    engine::Scene scene;

    NavWorld() { scene.AddSystem(nav); }

    engine::NavMeshDataHandle Add(const engine::NavMeshBuildInput& input) {
        return nav.AddData(Build(input));
    }

    engine::NavMeshAgent& Spawn(const std::string& name, const glm::vec3& position, float speed = 5.0f,
                                float acceleration = 20.0f, float radius = 0.3f) {
        engine::GameObject& object = scene.CreateObject(name);
        object.transform().SetPosition(position);
        auto* agent = object.AddComponent<engine::NavMeshAgent>();
        agent->speed = speed;
        agent->acceleration = acceleration;
        agent->radius = radius;
        agent->angularSpeed = 720.0f;
        return *agent;
    }

    void Run(float seconds) {
        // Rounding keeps a quotient just under a whole number from losing a frame: 0.1 s is 6
        // frames.
        for (int frames = static_cast<int>(std::lround(seconds / kFrame)); frames > 0; --frames) {
            scene.RunFrame(kFrame);
        }
    }
};

inline glm::vec3 PositionOf(const engine::NavMeshAgent& agent) {
    return agent.transform().position();
}

inline float FlatDistance(const glm::vec3& a, const glm::vec3& b) {
    // Height is ignored: (0, 0, 0) and (3, 9, 4) are 5 apart.
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

} // namespace navtest
