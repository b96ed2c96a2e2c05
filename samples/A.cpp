/*
 * Steers one agent in two ways each frame: the axes shift it directly, then a held button gives it
 * a path target found by a ray through the pointer.
 */
#include "samples/A.h"

#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/input/Input.h"
#include "engine/input/Keyboard.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"

namespace game {

void A::OnUpdate() {
    engine::NavMeshAgent* moved = agent.Get();
    engine::Keyboard* keys = engine::Service<engine::Keyboard>::TryGet();
    if (moved == nullptr || keys == nullptr) {
        return;
    }
    if (moved->isOnOffMeshLink()) {
        engine::LogLine("agent isOnOffMeshLink");
    }
    glm::vec3 axes(keys->GetAxisRaw("Horizontal"), 0.0f, keys->GetAxisRaw("Vertical"));
    if (axes != glm::vec3(0.0f)) {
        // Scaling by the frame time keeps the speed independent of the frame rate: at full axis a
        // frame of 0.02 s moves the agent 0.1 units.
        moved->Move(axes * time().deltaTime * kMoveSpeed);
    }

    // GetButton stays true while the button is held, so the destination follows the pointer.
    if (!keys->GetButton("Fire2")) {
        return;
    }
    engine::Camera* camera = engine::Camera::main(scene());
    engine::PhysicsWorld* world = scene().GetSystem<engine::PhysicsWorld>();
    engine::Input* input = engine::Service<engine::Input>::TryGet();
    if (camera == nullptr || world == nullptr || input == nullptr) {
        return;
    }
    engine::Ray ray = camera->ScreenPointToRay(input->pointerPosition());
    // A ray that hits nothing sets no new destination.
    if (std::optional<engine::RaycastHit> hit = world->Raycast(ray.origin, ray.direction)) {
        moved->SetDestination(hit->point);
    }
}

} // namespace game
