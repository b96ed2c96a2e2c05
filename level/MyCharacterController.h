#pragma once

#include <glm/glm.hpp>

#include "engine/character/BaseCharacterController.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldTable.h"
#include "engine/tween/TweenSystem.h"
#include "input/UpdateOrder.h"

namespace game {

class ClimbBuildingScript;
class MyPlayerControl;
class ZombiesControl;

// The lead character's steering: a virtual joystick anchored where the finger went down. The
// drag from that point is the move direction (screen right is world +X, screen up world +Z,
// clamped to length 1). In front of a building an upward drag of more than 10 pixels starts the
// climb; from then on upward and downward drags add members to the ladder or take them off.
class MyCharacterController : public engine::BaseCharacterController {
public:
    // A climbable building is right ahead (set every frame by HandleInput).
    bool isInClimberPosition = false;
    // The climb is under way.
    bool isClimbing = false;
    // Where the current touch went down, and the touch position minus it; pixels, z = 0.
    glm::vec3 touchDownPoint{0.0f};
    glm::vec3 touchOffset{0.0f};
    engine::Ref<ZombiesControl> zombiesControl;
    engine::Ref<MyPlayerControl> myPlayerControl;
    // The building found ahead; keeps its last value.
    engine::Ref<ClimbBuildingScript> climbBuildingScript;
    // Accumulator of the climb steps.
    float climberDelta = 0.0f;

    static void Describe(engine::FieldTable& table);

    void TouchDown(glm::vec3 position);
    void TouchMove2(glm::vec3 position);
    void TouchUp();
    // One climb step up or down for a frame in which the finger moved in climb mode.
    void MoveClimbing(bool up);
    // The ladder is empty and the player drags down again: back to the ground.
    void ReduceCallback();
    // Ends the walk to the building's foot that the start of the climb began, if it runs.
    void StopFootWalk() { footWalk_.Kill(); }

    // After the touch hub, before the crowd and the camera.
    int UpdateOrder() const override { return updateorder::kSteering; }

protected:
    void OnStart() override;
    void OnDestroy() override;
    void HandleInput() override;
    void Animate() override;

private:
    bool subscribed_ = false;
    // The leader's walk to the building's foot at the start of the climb.
    engine::TweenHandle footWalk_;
};

} // namespace game
