#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldTable.h"

namespace engine {
class Camera;
}

namespace game {

class ClimbBuildingScript;
class MyCharacterController;
class ZombiesControl;

// Where the camera is and where it looks, after all the frame's moves (docs/art.md has the
// framing of each moment). On the run it keeps the road centred, the back of the crowd just
// above the screen's bottom edge and the track ahead in view, flattening its pitch as the crowd
// deepens so that more track shows; in front of the building and during the climb it turns to
// the side and looks at the wall's middle, so that the ladder of members rises up the screen (a
// wall too tall for that is framed from the crowd at its foot to the ladder's top, larger and
// from higher up as the ladder grows); with every member up it looks over the roof. Every change
// is eased.
//
// The camera stays orthographic and its size stays the player's: the rig wishes for the scene's
// own size on the run and moves the size only by the change of its own wish (at the building),
// never outside 4..12 (the range the touch hub's rebound keeps), so a pinch and the rig add up
// instead of fighting.
//
// It also places the sky: a backdrop child of the camera, set at the depth where the ground
// meets the line `skyLine` of the screen, so that the ground runs into it like a horizon.
class CameraRigScript : public engine::Component {
public:
    engine::Ref<MyCharacterController> leader;
    engine::Ref<ZombiesControl> zombiesControl;
    engine::Ref<engine::Camera> cameraView;
    // A child of the camera holding the sky's quads, placed every frame; optional.
    engine::Ref<engine::GameObject> sky;
    // The road's middle, x; the rig follows the leader sideways `sideFollow` of the way from it.
    float roadCentreX = 0.0f;
    float sideFollow = 0.25f; // [Limit: 0..1]
    // The steepest and the flattest pitch of the run. [Units: degrees]
    float pitchShallow = 58.0f;
    float pitchDeep = 30.0f;
    // The track the run shows ahead of the leader: this much, and this much more for every unit
    // the crowd reaches back, so a growing crowd sees further. [Units: world units]
    float aheadBase = 21.0f;
    float aheadGrow = 0.35f;
    // The back of the crowd sits this share of the screen's height above its bottom edge.
    float bottomMargin = 0.12f; // [Limit: 0..0.5]
    // At least this much track shows ahead of the leader, whatever the size. [Units: world units]
    float aheadMin = 8.0f;
    // The camera's distance from the point it looks at (orthographic: only for the clip planes).
    float distance = 30.0f;
    // At the building: turn, pitch and the size it wishes for (the wall's height x 0.8 + 2.5,
    // within 6..10). [Units: degrees]
    float climbYaw = 38.0f;
    float climbPitch = 14.0f;
    // Over the roof. [Units: degrees]
    float roofYaw = 24.0f;
    float roofPitch = 36.0f;
    // Seconds for a change of framing to get two thirds of the way. [Limit: > 0]
    float easeSeconds = 0.3f;
    // Screen height share, from the bottom, of the horizon line. [Limit: 0..1]
    float skyLine = 0.86f;

    static void Describe(engine::FieldTable& table);

    // What the rig aims at in one frame.
    struct Framing {
        glm::vec3 look{0.0f};
        float pitch = 52.0f;
        float yaw = 0.0f;
        float size = 10.0f; // the size the rig wishes for
    };
    // The run framing for a leader at `leaderPos`, the crowd's back `crowdDepth` units behind it
    // and the camera's current orthographic `size`.
    Framing RunFraming(const glm::vec3& leaderPos, float crowdDepth, float size) const;
    // The framing of the climb and of the roof, for a building at `front` whose roof is `height`.
    Framing ClimbFraming(const glm::vec3& front, float height) const;
    Framing RoofFraming(const glm::vec3& front, float height) const;
    // The climb's framing that keeps in view the member on the ladder's top rung `ladderTop` and
    // the back of the crowd at the foot, `crowdBack`, on a screen `aspect` wide for 1 high: the
    // wall's framing where it shows both, else one centred between them, larger up to the
    // rebound's largest size and, for a wall taller than that, pitched down further.
    Framing ClimbFraming(const glm::vec3& front, float height, const glm::vec3& ladderTop,
                         const glm::vec3& crowdBack, float aspect) const;
    // Whether `framing` shows both points inside its margins.
    static bool Shows(const Framing& framing, const glm::vec3& a, const glm::vec3& b, float aspect);

protected:
    void OnLateUpdate() override;

private:
    Framing Target(engine::Camera& camera);
    // How far behind `leaderPos` the crowd reaches, of the members from index `first` on.
    float CrowdDepth(const glm::vec3& leaderPos, std::size_t first = 0);
    void Place(engine::Camera& camera, const Framing& framing);
    void PlaceSky(engine::Camera& camera, float groundY);

    bool started_ = false;
    // The size the rig wishes for on the run: the scene's own, as the camera has it when the rig
    // first runs.
    float runSize_ = 10.0f;
    Framing current_;
    engine::Ref<ClimbBuildingScript> building_;
    // Scratch for the members' distances behind the leader, kept so a frame allocates nothing.
    std::vector<float> depths_;
};

} // namespace game
