#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "level/BaseEnemy.h"

namespace engine {
class TextMesh;
}

namespace game {

class ZombieScript;

// A door across the track: crowd members that reach its trigger volume attack it, each taking
// one point off it every second; at 0 it vanishes in an explosion and its attackers run on. Its
// label shows the hits left.
class EnemyDoor : public BaseEnemy {
public:
    engine::Ref<engine::TextMesh> textMesh;
    // The members attacking this door now.
    std::vector<engine::Ref<ZombieScript>> zombiesList;
    // Attackers the list has room for from the start.
    static constexpr std::size_t kReservedAttackers = 1024;

    static void Describe(engine::FieldTable& table);

    void ReduceHeath(std::int32_t value) override;
    // Shows the hits left; both arguments are ignored.
    void ChangeCountText(std::int32_t count, bool animate);

protected:
    void OnStart() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

} // namespace game
