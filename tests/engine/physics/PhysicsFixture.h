#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physicstest {

using Log = std::vector<std::string>;

// Appends "Object.enter(Other)" / "Object.exit(Other)" for each trigger moment its object gets,
// then runs the action set for it. Tests assert the whole list, so an extra, missing or
// repeated moment shows.
class TriggerRecorder : public engine::Component {
public:
    using Action = std::function<void(TriggerRecorder& self, engine::Collider& other)>;
    Log* log = nullptr;
    Action onEnter;
    Action onExit;

protected:
    void OnTriggerEnter(engine::Collider& other) override { Record("enter", other, onEnter); }
    void OnTriggerExit(engine::Collider& other) override { Record("exit", other, onExit); }

private:
    void Record(const char* moment, engine::Collider& other, const Action& action) {
        log->push_back(gameObject().name() + "." + moment + "(" + other.gameObject().name() + ")");
        if (action) {
            action(*this, other);
        }
    }
};

// A scene with a physics world, frames of exactly one physics step, and builders for the usual
// objects. The log outlives the scene, the world outlives the scene's colliders.
class PhysicsTest : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;

    PhysicsTest() { scene.AddSystem(world); }

    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            scene.RunFrame(kStep);
        }
    }

    // An inactive object: add components and set their fields, then activate it, as data does.
    engine::GameObject& Object(std::string name, glm::vec3 position, engine::Transform* parent = nullptr) {
        engine::GameObject& object = scene.CreateObject(std::move(name), parent);
        object.SetActive(false);
        object.transform().SetPosition(position);
        return object;
    }

    static engine::BoxCollider& AddBox(engine::GameObject& object, glm::vec3 size = glm::vec3(1.0f),
                                       bool trigger = false) {
        auto* box = object.AddComponent<engine::BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        return *box;
    }

    static engine::Rigidbody& AddBody(engine::GameObject& object, bool kinematic) {
        auto* body = object.AddComponent<engine::Rigidbody>();
        body->isKinematic = kinematic;
        return *body;
    }

    // An active object with a box collider.
    engine::GameObject& Box(std::string name, glm::vec3 position, glm::vec3 size = glm::vec3(1.0f),
                            bool trigger = false) {
        engine::GameObject& object = Object(std::move(name), position);
        AddBox(object, size, trigger);
        object.SetActive(true);
        return object;
    }

    TriggerRecorder& Record(engine::GameObject& object, TriggerRecorder::Action onEnter = {},
                            TriggerRecorder::Action onExit = {}) {
        auto* recorder = object.AddComponent<TriggerRecorder>();
        recorder->log = &log;
        recorder->onEnter = std::move(onEnter);
        recorder->onExit = std::move(onExit);
        return *recorder;
    }

    Log Take() { return std::exchange(log, {}); }

    Log log;
    engine::PhysicsWorld world;
    engine::Scene scene;
};

inline void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace physicstest
