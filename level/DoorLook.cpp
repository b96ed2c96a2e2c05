/*
 * Turns a door's remaining hits into the number of planks standing and their brightness. The start
 * step records the full hit count and each plank's own colour, and the late update redraws only
 * when the door's count differs from the last one shown. Each redraw works from the recorded
 * colours, so the darkening does not compound.
 */
#include "level/DoorLook.h"

#include <algorithm>

#include "engine/render/MeshRenderer.h"
#include "level/BaseEnemy.h"

namespace game {

void DoorLook::Describe(engine::FieldTable& table) {
    table.Ref("door", &DoorLook::door);
    table.RefList("planks", &DoorLook::planks);
    table.Float("worn", &DoorLook::worn).Optional();
}

std::size_t DoorLook::PlanksDown(std::int32_t left, std::int32_t full, std::size_t planks) {
    if (full <= 0 || planks == 0 || left >= full) {
        return 0;
    }
    // The share of hits taken, in whole planks, rounded down; one always stays up.
    auto taken = static_cast<std::size_t>(full - std::max(left, 0));
    // Multiplying first keeps the fraction: 3 of 10 hits taken with 4 planks give 12 / 10, so 1 is
    // down. At 0 left the result 4 is capped to 3.
    return std::min(planks - 1, taken * planks / static_cast<std::size_t>(full));
}

void DoorLook::OnStart() {
    if (const BaseEnemy* enemy = door.Get()) {
        full_ = enemy->healthCount;
    }
    for (const auto& ref : planks) {
        const engine::GameObject* plank = ref.Get();
        const auto* renderer = plank ? plank->GetComponent<engine::MeshRenderer>() : nullptr;
        // A missing plank or renderer still gets an entry, so colors_ and planks share their
        // indexes.
        colors_.push_back(renderer ? renderer->color : glm::vec4(1.0f));
    }
}

void DoorLook::OnLateUpdate() {
    const BaseEnemy* enemy = door.Get();
    if (!enemy || enemy->healthCount == shown_) {
        return;
    }
    shown_ = enemy->healthCount;
    std::size_t down = PlanksDown(shown_, full_, planks.size());
    // Runs from 1 at full to 0 at one hit left. With 5 full and 3 left it is 2 / 4 = 0.5, and worn
    // 0.55 then gives a brightness of 0.775. A one-hit door would divide by zero, so it stays at
    // 1.
    float health =
        full_ > 1 ? static_cast<float>(std::max(shown_ - 1, 0)) / static_cast<float>(full_ - 1) : 1.0f;
    float brightness = worn + (1.0f - worn) * std::clamp(health, 0.0f, 1.0f);
    for (std::size_t i = 0; i < planks.size(); ++i) {
        engine::GameObject* plank = planks[i].Get();
        if (!plank) {
            continue;
        }
        plank->SetActive(i >= down);
        if (auto* renderer = plank->GetComponent<engine::MeshRenderer>()) {
            renderer->color = glm::vec4(glm::vec3(colors_[i]) * brightness, colors_[i].a);
        }
    }
}

} // namespace game
