#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"

// The crowd's per-frame work for the crowd benchmark, as the game's crowd manager, members and
// count label do it (level/ZombiesControl, ZombieScript, TitleCursorScript), through the same
// engine calls, without the rest of the level (steering, climb, gates). Swapping in the game's
// own components means replacing this file and the three Add... calls in crowd_bench.cpp.
namespace crowdbench {

// The ground under a point: a ray from 1.2 units above it, 25 units down, against the "Default"
// layer of the physics world (the game's own sample).
inline std::optional<glm::vec3> SampleGround(const engine::PhysicsWorld& world, const glm::vec3& point) {
    auto hit = world.Raycast(point + glm::vec3(0.0f, 1.2f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), 25.0f,
                             1u << engine::layers::kDefault);
    return hit ? std::optional<glm::vec3>(hit->point) : std::nullopt;
}

// A member: its run blend follows its agent's speed.
class Member : public engine::Component {
public:
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::Animator> animator;

protected:
    void OnCreate() override {
        agent = gameObject().GetComponent<engine::NavMeshAgent>();
        animator = gameObject().GetComponent<engine::Animator>();
    }
    void OnUpdate() override {
        engine::NavMeshAgent* navAgent = agent.Get();
        if (!navAgent || !navAgent->enabled()) {
            return;
        }
        if (engine::Animator* anim = animator.Get()) {
            anim->SetFloat("Forward", navAgent->speed / 5.0f, 0.2f, time().deltaTime);
        }
    }
};

// The crowd manager: while the leader moves, one camera ray through the pointer, then for
// every member its formation point (i mod 100) sampled on the ground, set as its destination
// with speed 8 when farther than 2 units, else 5; when the leader stands, speed 0 for all.
class Crowd : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> points;
    std::vector<engine::Ref<Member>> members;
    bool leaderMoving = true;
    // Wall-clock seconds of the last update, for the benchmark's breakdown.
    double lastSeconds = 0.0;

protected:
    void OnUpdate() override {
        auto started = std::chrono::steady_clock::now();
        if (leaderMoving) {
            SendToFormation();
        } else {
            for (const engine::Ref<Member>& ref : members) {
                if (Member* member = ref.Get(); member && member->agent.Get()) {
                    member->agent.Get()->speed = 0.0f;
                }
            }
        }
        lastSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }

private:
    void SendToFormation() {
        engine::Camera* camera = engine::Camera::main(scene());
        engine::PhysicsWorld* world = scene().GetSystem<engine::PhysicsWorld>();
        if (!camera || !world) {
            return;
        }
        engine::Ray ray = camera->ScreenPointToRay(engine::Service<engine::Input>::Get().pointerPosition());
        if (!world->Raycast(ray.origin, ray.direction)) {
            return;
        }
        for (std::size_t i = 0; i < members.size(); ++i) {
            engine::GameObject* point = points[i % points.size()].Get();
            std::optional<glm::vec3> sample = SampleGround(*world, point->transform().position());
            if (!sample) {
                continue;
            }
            Member* member = members[i].Get();
            engine::NavMeshAgent* agent = member ? member->agent.Get() : nullptr;
            if (!agent || !agent->enabled()) {
                continue;
            }
            agent->SetDestination(*sample);
            float distance = glm::distance(agent->transform().position(), *sample);
            agent->speed = distance > 2.0f ? 8.0f : 5.0f;
        }
    }
};

// The count label: hovers 2.07 units over the first member, placed in the update and again
// after all updates.
class Label : public engine::Component {
public:
    engine::Ref<engine::GameObject> crowd;

protected:
    void OnUpdate() override { Place(); }
    void OnLateUpdate() override { Place(); }

private:
    void Place() {
        engine::GameObject* container = crowd.Get();
        if (!container || container->transform().childCount() == 0) {
            return;
        }
        transform().SetPosition(container->transform().GetChild(0)->position() +
                                glm::vec3(0.0f, 2.07f, 0.0f));
    }
};

} // namespace crowdbench
