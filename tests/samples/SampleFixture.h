#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/input/Input.h"
#include "engine/input/Keyboard.h"
#include "engine/log/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuildInput.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/DebugDraw.h"

namespace samplestest {

// A scene with physics and navigation, the input services the movers read (mouse, keyboard),
// the debug lines and a captured log, run frame by frame in the order the program runs them.
// Ground boxes are solid colliders and the walkable area of one navigation piece (BuildMesh).
class SampleWorld {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    SampleWorld() {
        scene.AddSystem(physics);
        scene.AddSystem(nav);
        log.AddSink([this](std::string_view line) { lines.emplace_back(line); });
    }

    // A ground box from its centre and full size.
    engine::GameObject& Box(const std::string& name, glm::vec3 center, glm::vec3 size) {
        engine::GameObject& box = scene.CreateObject(name);
        box.transform().SetPosition(center);
        box.transform().SetLocalScale(size);
        box.AddComponent<engine::BoxCollider>();
        walkable.AddBox(center, size);
        return box;
    }
    void BuildMesh() {
        engine::NavMeshData::BuildResult built = engine::NavMeshData::Build(walkable);
        ASSERT_TRUE(built.data) << built.error;
        nav.AddData(built.data);
    }

    // An object with an agent, inactive until the caller has added its mover and set its fields.
    engine::GameObject& AgentObject(const std::string& name, glm::vec3 position, float speed = 3.5f) {
        engine::GameObject& object = scene.CreateObject(name);
        object.SetActive(false);
        object.transform().SetPosition(position);
        auto* agent = object.AddComponent<engine::NavMeshAgent>();
        agent->speed = speed;
        agent->acceleration = 12.0f;
        agent->angularSpeed = 720.0f;
        agent->radius = 0.3f;
        return object;
    }

    void Frame() {
        input.BeginFrame();
        keys.BeginFrame(kFrame, &input);
        debug.BeginFrame();
        scene.RunFrame(kFrame);
    }
    void Run(float seconds) {
        for (int i = static_cast<int>(seconds / kFrame + 0.5f); i > 0; --i) {
            Frame();
        }
    }
    bool Logged(const std::string& text) const {
        for (const std::string& line : lines) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    engine::Input input;
    engine::Keyboard keys;
    engine::DebugDraw debug;
    engine::Log log;
    std::vector<std::string> lines;
    engine::NavMeshBuildInput walkable;
    engine::Service<engine::Input>::Scoped installInput{input};
    engine::Service<engine::Keyboard>::Scoped installKeys{keys};
    engine::Service<engine::DebugDraw>::Scoped installDebug{debug};
    engine::Service<engine::Log>::Scoped installLog{log};
    // The systems outlive the scene's objects.
    engine::PhysicsWorld physics;
    engine::NavigationSystem nav;
    engine::Scene scene;
};

inline float FlatDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

} // namespace samplestest
