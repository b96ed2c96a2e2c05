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
    // A burst of coins that flies to a coin label: its screen rectangle (x, y, width, height in
    // pixels from the bottom-left). The trace entry's position is the rectangle's centre.
    static void PlayCoinEffect(const glm::vec4& targetScreenRect);
};

} // namespace game
