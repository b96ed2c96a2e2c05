#include "level/CameraRigScript.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "level/ClimbBuildingScript.h"
#include "level/MyCharacterController.h"
#include "level/ZombieScript.h"
#include "level/ZombiesControl.h"

namespace game {
namespace {
// The narrowest of the rebound's ranges (4..12 once pinched, 3..15 before): a size the rig sets
// inside it is never pulled back.
constexpr float kSmallestSize = 4.0f;
constexpr float kLargestSize = 12.0f;
// The size of the building's framing never grows past this: a taller wall is seen from higher up.
constexpr float kTallestWallSize = 10.0f;
// At the building, what must stay in view keeps this share of the screen's height (and width)
// clear of each edge.
constexpr float kClimbMargin = 0.08f;
// The steepest pitch the climb's framing takes to fit a tall wall. [Units: degrees]
constexpr float kClimbPitchMost = 70.0f;
// How high above a rung the member on it reaches.
constexpr float kFigureHeight = 2.0f;
// Room behind the crowd's back at the foot, for the members beside and behind it. [Units: world units]
constexpr float kCrowdRoom = 2.0f;
// The rungs the ladder grows while the view eases two thirds of the way (a rung per 0.05 s).
constexpr std::int32_t kRungsAhead = 6;

glm::vec3 ForwardOf(float pitch, float yaw) {
    return engine::EulerToQuat({pitch, yaw, 0.0f}) * glm::vec3(0.0f, 0.0f, 1.0f);
}
} // namespace

void CameraRigScript::Describe(engine::FieldTable& table) {
    table.Ref("leader", &CameraRigScript::leader);
    table.Ref("zombiesControl", &CameraRigScript::zombiesControl);
    table.Ref("cameraView", &CameraRigScript::cameraView);
    table.Ref("sky", &CameraRigScript::sky).Optional();
    table.Float("roadCentreX", &CameraRigScript::roadCentreX).Optional();
    table.Float("sideFollow", &CameraRigScript::sideFollow).Optional();
    table.Float("pitchShallow", &CameraRigScript::pitchShallow).Optional();
    table.Float("pitchDeep", &CameraRigScript::pitchDeep).Optional();
    table.Float("aheadBase", &CameraRigScript::aheadBase).Optional();
    table.Float("aheadGrow", &CameraRigScript::aheadGrow).Optional();
    table.Float("bottomMargin", &CameraRigScript::bottomMargin).Optional();
    table.Float("aheadMin", &CameraRigScript::aheadMin).Optional();
    table.Float("distance", &CameraRigScript::distance).Optional();
    table.Float("climbYaw", &CameraRigScript::climbYaw).Optional();
    table.Float("climbPitch", &CameraRigScript::climbPitch).Optional();
    table.Float("roofYaw", &CameraRigScript::roofYaw).Optional();
    table.Float("roofPitch", &CameraRigScript::roofPitch).Optional();
    table.Float("easeSeconds", &CameraRigScript::easeSeconds).Optional();
    table.Float("skyLine", &CameraRigScript::skyLine).Optional();
}

CameraRigScript::Framing CameraRigScript::RunFraming(const glm::vec3& leaderPos, float crowdDepth,
                                                     float size) const {
    Framing f;
    f.size = runSize_;
    // The road the view should span: the track wished for ahead, the crowd, and the margin under
    // it. An orthographic view pitched p spans size / sin(p) of ground on each side of its middle,
    // so the pitch that spans it is found from that (and kept between the two limits).
    float ahead = aheadBase + aheadGrow * crowdDepth;
    float half = (ahead + crowdDepth) / (2.0f * (1.0f - bottomMargin));
    float pitch = glm::degrees(std::asin(std::min(1.0f, size / std::max(half, 1e-3f))));
    f.pitch = std::clamp(pitch, pitchDeep, pitchShallow);
    half = size / std::sin(glm::radians(f.pitch));
    float back = leaderPos.z - crowdDepth;
    // The crowd's back just above the bottom edge...
    float look = back + half - bottomMargin * 2.0f * half;
    // ...unless that leaves too little road ahead.
    look = std::max(look, leaderPos.z + aheadMin - half);
    f.look = {roadCentreX + (leaderPos.x - roadCentreX) * sideFollow, leaderPos.y, look};
    return f;
}

CameraRigScript::Framing CameraRigScript::ClimbFraming(const glm::vec3& front, float height) const {
    Framing f;
    f.pitch = climbPitch;
    f.yaw = climbYaw;
    f.size = std::clamp(height * 0.8f + 2.5f, 6.0f, kTallestWallSize);
    // The middle of the wall, a little in front of it, where the ladder stands.
    f.look = front + glm::vec3(0.0f, height * 0.5f, -1.0f);
    return f;
}

bool CameraRigScript::Shows(const Framing& framing, const glm::vec3& a, const glm::vec3& b, float aspect) {
    glm::quat rotation = engine::EulerToQuat({framing.pitch, framing.yaw, 0.0f});
    glm::vec3 up = rotation * glm::vec3(0.0f, 1.0f, 0.0f);
    glm::vec3 right = rotation * glm::vec3(1.0f, 0.0f, 0.0f);
    float high = framing.size * (1.0f - 2.0f * kClimbMargin);
    float wide = high * aspect;
    for (const glm::vec3& point : {a, b}) {
        glm::vec3 offset = point - framing.look;
        if (std::abs(glm::dot(offset, up)) > high || std::abs(glm::dot(offset, right)) > wide) {
            return false;
        }
    }
    return true;
}

CameraRigScript::Framing CameraRigScript::ClimbFraming(const glm::vec3& front, float height,
                                                       const glm::vec3& ladderTop, const glm::vec3& crowdBack,
                                                       float aspect) const {
    Framing f = ClimbFraming(front, height);
    glm::vec3 top = ladderTop + glm::vec3(0.0f, kFigureHeight, 0.0f);
    glm::vec3 foot(crowdBack.x, crowdBack.y, front.z);
    if (Shows(f, top, foot, aspect)) {
        // A wall low enough for its own framing: the ladder and the wall's foot are in view.
        return f;
    }
    glm::vec3 bottom = crowdBack;
    // Centred between the two, as large as it must be; where even the largest size is too
    // small, from higher up, which shortens the wall on the screen.
    f.look = (top + bottom) * 0.5f;
    Framing fit = f;
    for (float pitch = climbPitch; pitch <= kClimbPitchMost; pitch += 1.0f) {
        fit.pitch = pitch;
        glm::quat rotation = engine::EulerToQuat({pitch, f.yaw, 0.0f});
        glm::vec3 span = top - bottom;
        float high = std::abs(glm::dot(span, rotation * glm::vec3(0.0f, 1.0f, 0.0f)));
        float wide =
            std::abs(glm::dot(span, rotation * glm::vec3(1.0f, 0.0f, 0.0f))) / std::max(aspect, 1e-3f);
        float need = 0.5f * std::max(high, wide) / (1.0f - 2.0f * kClimbMargin);
        fit.size = std::clamp(need, f.size, kLargestSize);
        if (need <= kLargestSize) {
            break;
        }
    }
    return fit;
}

CameraRigScript::Framing CameraRigScript::RoofFraming(const glm::vec3& front, float height) const {
    Framing f;
    f.pitch = roofPitch;
    f.yaw = roofYaw;
    f.size = std::clamp(height * 0.5f + 4.0f, 6.0f, kTallestWallSize);
    f.look = front + glm::vec3(0.0f, height, 2.0f);
    return f;
}

float CameraRigScript::CrowdDepth(const glm::vec3& leaderPos, std::size_t first) {
    const ZombiesControl* control = zombiesControl.Get();
    depths_.clear();
    if (control) {
        for (std::size_t i = first; i < control->zombieList.size(); ++i) {
            if (const ZombieScript* member = control->zombieList[i].Get()) {
                depths_.push_back(leaderPos.z - member->transform().position().z);
            }
        }
    }
    if (depths_.empty()) {
        return 0.0f;
    }
    // The crowd is where nine members in ten are: a straggler left behind (stuck at a wall, held
    // at a door) does not drag the view back. Nor does a crowd spread over more than 14 units.
    auto at = depths_.begin() + static_cast<std::ptrdiff_t>((depths_.size() - 1) * 9 / 10);
    std::nth_element(depths_.begin(), at, depths_.end());
    return std::clamp(*at, 0.0f, 14.0f);
}

CameraRigScript::Framing CameraRigScript::Target(engine::Camera& camera) {
    const MyCharacterController* character = leader.Get();
    if (!character) {
        return current_;
    }
    glm::vec3 leaderPos = character->transform().position();
    const ZombiesControl* control = zombiesControl.Get();
    bool onRoof = control && control->isAllOnTop;
    bool atBuilding = character->isClimbing || character->isInClimberPosition || onRoof;
    if (atBuilding && !building_) {
        if (ClimbBuildingScript* found = character->climbBuildingScript.Get()) {
            building_ = found;
        } else {
            building_ = scene().FindComponent<ClimbBuildingScript>();
        }
    }
    const ClimbBuildingScript* building = building_.Get();
    if (atBuilding && building) {
        glm::vec3 front = building->transform().position();
        float height = building->endPoint ? building->endPoint->transform().position().y - front.y
                                          : static_cast<float>(building->maxClimbCount);
        if (onRoof) {
            return RoofFraming(front, height);
        }
        // The ladder as high as it will stand by the time the view has eased there (it grows a
        // rung a step), and the crowd waiting behind the leader at the foot.
        glm::vec3 foot = building->startPoint ? building->startPoint->transform().position() : leaderPos;
        glm::vec3 ladderTop = foot;
        std::int32_t rungs = static_cast<std::int32_t>(building->positions.size());
        std::int32_t climbers = control ? control->climberCount : -1;
        std::int32_t highest = climbers < 0 ? -1 : std::min(climbers + kRungsAhead, rungs - 1);
        if (highest >= 0) {
            if (const engine::GameObject* rung =
                    building->positions[static_cast<std::size_t>(highest)].Get()) {
                ladderTop = rung->transform().position();
            }
        }
        glm::vec3 crowdBack =
            foot -
            glm::vec3(0.0f, 0.0f, CrowdDepth(foot, static_cast<std::size_t>(climbers + 1)) + kCrowdRoom);
        return ClimbFraming(front, height, ladderTop, crowdBack, camera.aspect());
    }
    return RunFraming(leaderPos, CrowdDepth(leaderPos), camera.orthographicSize);
}

void CameraRigScript::OnLateUpdate() {
    engine::Camera* camera = cameraView.Get();
    if (!camera) {
        return;
    }
    if (!started_) {
        runSize_ = camera->orthographicSize;
    }
    Framing target = Target(*camera);
    if (!started_) {
        // The first frame is framed at once: the home screen never shows the camera settling.
        started_ = true;
        current_ = target;
        current_.size = camera->orthographicSize;
    }
    float k = 1.0f - std::exp(-time().deltaTime / std::max(easeSeconds, 1e-3f));
    Framing next;
    next.look = current_.look + (target.look - current_.look) * k;
    next.pitch = current_.pitch + (target.pitch - current_.pitch) * k;
    next.yaw = current_.yaw + (target.yaw - current_.yaw) * k;
    next.size = current_.size + (target.size - current_.size) * k;
    // Only the change of the rig's wish moves the size, so the player's pinch stays; never out of
    // the rebound's range, nor further out than the pinch has it.
    float change = next.size - current_.size;
    if (change != 0.0f) {
        float s = camera->orthographicSize;
        camera->orthographicSize =
            std::clamp(s + change, std::min(s, kSmallestSize), std::max(s, kLargestSize));
    }
    current_ = next;
    Place(*camera, current_);
}

void CameraRigScript::Place(engine::Camera& camera, const Framing& framing) {
    glm::quat rotation = engine::EulerToQuat({framing.pitch, framing.yaw, 0.0f});
    glm::vec3 forward = ForwardOf(framing.pitch, framing.yaw);
    camera.transform().SetPositionAndRotation(framing.look - forward * distance, rotation);
    PlaceSky(camera, framing.look.y);
}

void CameraRigScript::PlaceSky(engine::Camera& camera, float groundY) {
    engine::GameObject* backdrop = sky.Get();
    if (!backdrop) {
        return;
    }
    const engine::Transform& eye = camera.transform();
    float line = (2.0f * skyLine - 1.0f) * camera.orthographicSize;
    glm::vec3 origin = eye.position() + eye.up() * line;
    glm::vec3 forward = eye.forward();
    float depth = camera.farClipPlane * 0.9f;
    if (forward.y < -0.05f) {
        depth = std::min(depth, (origin.y - groundY) / -forward.y + 0.4f);
    }
    backdrop->transform().SetLocalPosition({0.0f, line, depth});
}

} // namespace game
