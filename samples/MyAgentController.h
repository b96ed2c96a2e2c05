#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "engine/character/BaseAgentController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldTable.h"

namespace game {

// A navigation test character driven through its agent by the keyboard: the raw "Horizontal"
// and "Vertical" axes are its move direction (world x and z), key C held crouches, key N sends
// the agent to the fixed point `p2`. Each frame it also probes the mesh just ahead of it
// (Move3) and logs "A2" when the mesh point there lies on the spot it stands on (it has walked
// into an edge), and reports an agent on an off-mesh link. The animator, when the object has
// one, gets "Forward", "Turn", "OnGround", "Crouch" and, in the air, "Jump". A non-zero `p2` is
// marked with a wire sphere of radius kMarkRadius in the debug lines. The game never creates it.
class MyAgentController : public engine::BaseAgentController {
public:
    // Units per second that the probe and Move1 look ahead per unit of axis.
    static constexpr float kProbeSpeed = 5.0f;
    // How far from the probe point the mesh may be, world units.
    static constexpr float kProbeReach = 0.3f;
    // A mesh point closer than this to the character is "where it stands", world units.
    static constexpr float kSameSpot = 0.02f;
    // Smoothed input shorter than this (squared length) is no input.
    static constexpr float kDeadZoneSquared = 0.01f;
    // Damping time of the animator's floats, seconds.
    static constexpr float kDampSeconds = 0.1f;
    // Radius of the mark at p2, world units.
    static constexpr float kMarkRadius = 0.5f;

    // The camera the character was set up with; not used.
    engine::Ref<engine::GameObject> playerCamera;
    // The last probe point, world units.
    glm::vec3 drawPoint{0.0f};
    // Where key N sends the agent, world units; zero unless the scene sets it.
    glm::vec3 p2{0.0f};

    static void Describe(engine::FieldTable& table);

    // The probe of every frame: it moves nothing.
    void Move3();
    // The same probe, but it moves the character onto the mesh point unless that is where it
    // stands. Not called.
    void Move2();
    // Sends the agent a step along the smoothed input. Not called.
    void Move1();

protected:
    void Animate() override;
    void HandleInput() override;
    void OnUpdate() override;

private:
    // The mesh point near the probe point along the smoothed input; none without input.
    std::optional<glm::vec3> Probe();
};

} // namespace game
