/*
 * Searches for a reachable point near the object and sends the agent there, afresh each frame.
 * OnUpdate makes a direction from the axes, one GetDestination loops over heights, the other over
 * distances at one height, and CheckForNavMeshAtOffset tests a single point. The first success
 * returns through all of them.
 */
#include "samples/C.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/input/Keyboard.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/render/DebugDraw.h"

namespace game {

void C::Describe(engine::FieldTable& table) {
    table.Float("maxDistance", &C::maxDistance).Optional();
    table.Float("maxDrop", &C::maxDrop).Optional();
}

void C::OnCreate() {
    agent = gameObject().GetComponent<engine::NavMeshAgent>();
}

void C::OnUpdate() {
    engine::Keyboard* keys = engine::Service<engine::Keyboard>::TryGet();
    if (keys == nullptr) {
        return;
    }
    glm::vec3 direction(keys->GetAxis("Horizontal"), 0.0f, keys->GetAxis("Vertical"));
    float length = glm::length(direction);
    // Dividing by a zero length would give NaN and spoil every probe. Unit length also makes the
    // probe distances true world units, however far the axes are pressed.
    direction = length > 0.0f ? direction / length : glm::vec3(0.0f);
    if (std::optional<glm::vec3> destination = GetDestination(direction)) {
        if (engine::NavMeshAgent* walker = agent.Get()) {
            walker->SetDestination(*destination);
        }
    }
}

std::optional<glm::vec3> C::GetDestination(const glm::vec3& direction) const {
    // Probe heights counted in whole steps, so that they fall on the grid however many there are.
    for (int i = 0; i < kMaxSteps; ++i) {
        // With maxDrop at 5 the heights run from -5.0 to about 0.9, some 60 of them.
        float height = -maxDrop + static_cast<float>(i) * kStep;
        // The negated comparison also ends the loop when height is NaN, which a plain >= test
        // would let through.
        if (!(height < kTopHeight)) {
            break;
        }
        // Height decides before distance: a hit at height -2 and distance 2.9 is taken before one
        // at height 0 and distance 1.
        if (std::optional<glm::vec3> found = GetDestination(direction, height)) {
            return found;
        }
    }
    return std::nullopt;
}

std::optional<glm::vec3> C::GetDestination(const glm::vec3& direction, float height) const {
    for (int j = 0; j < kMaxSteps; ++j) {
        // With maxDistance at 3 the distances run from 1.0 to about 2.9, some 20 per height, so a
        // search that finds nothing costs about 1200 probes in one frame.
        float distance = kNearest + static_cast<float>(j) * kStep;
        if (!(distance < maxDistance)) {
            break;
        }
        if (std::optional<glm::vec3> found =
                CheckForNavMeshAtOffset(direction * distance + glm::vec3(0.0f, height, 0.0f))) {
            return found;
        }
    }
    return std::nullopt;
}

std::optional<glm::vec3> C::CheckForNavMeshAtOffset(const glm::vec3& offset) const {
    glm::vec3 probe = transform().position() + offset;
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const engine::NavigationSystem* navigation = scene().GetSystem<engine::NavigationSystem>();
    std::optional<engine::NavMeshHit> hit;
    // Without a navigation system the probe counts as a miss and still draws its line.
    if (navigation != nullptr) {
        hit = navigation->SamplePosition(probe, kProbeReach, engine::navareas::kAllAreas);
    }
    if (hit) {
        engine::DrawDebugLine(probe, probe + up * kHitLine, engine::debugcolors::kGreen);
        return hit->position;
    }
    engine::DrawDebugLine(probe, probe + up * kMissLine, engine::debugcolors::kYellow);
    return std::nullopt;
}

} // namespace game
