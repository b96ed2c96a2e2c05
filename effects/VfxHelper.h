#pragma once

#include <glm/glm.hpp>

namespace game {

// The effect dispatcher: plays an effect where the game asks and writes a `vfx` trace entry.
class VfxHelper {
public:
    // A blood burst where a member died.
    static void PlayZombieBlood(const glm::vec3& position);
    // The explosion of a broken door.
    static void PlayDoorExplode(const glm::vec3& position);
};

} // namespace game
