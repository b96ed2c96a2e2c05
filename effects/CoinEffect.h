#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldTable.h"

namespace game {

// The UI coin shower: coinNum icons spread out around the object for waitTime seconds, then
// all fly together to target in speed seconds while light pulses tick along on physics steps,
// and the object removes itself (with its icons) when they arrive. It sits on the coin and
// diamond shower templates of the effect dispatcher, which clones one under the screens, sets
// target and calls Play.
class CoinEffect : public engine::Component {
public:
    // Cloned once per icon, keeping its local placement.
    engine::Ref<engine::GameObject> coin;
    // Declared for the designers' data; not read.
    engine::Ref<engine::GameObject> diamond;
    // The icons of the current shower.
    std::vector<engine::Ref<engine::GameObject>> coins;
    // The counter the icons fly to (a UI element); set by the caller.
    engine::Ref<engine::GameObject> target;
    // Seconds of the flight, and of the wait before the object goes. [Limit: >= 0]
    float speed = 0.8f;
    // Icons per shower. [Limit: 1 or >= 4 for pulses]
    std::int32_t coinNum = 20;
    // Half the side of the square the icons spread in, canvas units. [Limit: >= 0]
    float raidus = 150.0f;
    // Seconds of the spread. [Limit: >= 0]
    float waitTime = 0.5f;
    // Icons still flying.
    std::int32_t index = 0;

    static void Describe(engine::FieldTable& table);

    void Play();
    // Plays a shower of coinNum icons; the flight always goes to `target` in `speed` seconds
    // (the other two arguments are kept for callers written against them).
    void PlayCoinEffect(std::int32_t coinNum, engine::GameObject* coinTarget = nullptr,
                        float coinSpeed = 0.0f);

    // Whether physics step c (0 = the first after the flight starts) of a shower of `count`
    // icons gives a pulse: every count / 4 steps, never on the first. Counts 2 and 3 give an
    // interval of 0 and no pulse at all.
    static bool PulsesOnStep(std::int32_t count, std::int32_t c);

private:
    engine::Routine enumerator();
    engine::Routine UpdateHomeView();
};

} // namespace game
