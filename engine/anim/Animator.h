#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/FieldTable.h"

namespace engine {

// The parameters of a character's animation: floats (set directly or damped over a time),
// bools and triggers, and the normalized time of the current state, a looping cycle (the run
// cycle) that the animation system advances every frame after the navigation agents move.
// Game code sets the parameters; the renderer reads them to pose the character.
class Animator : public Component {
public:
    // Seconds of one loop of the current state. [Limit: > 0]
    float cycleSeconds = 0.8f;
    // Multiplies the cycle's pace. [Limit: >= 0]
    float speed = 1.0f;

    Animator();
    static void Describe(FieldTable& table);

    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    // Moves the parameter toward `value` as a critically damped spring that would settle in
    // about `dampSeconds`, over a step of `deltaSeconds`. A damp time of 0 sets it at once.
    void SetFloat(std::string_view name, float value, float dampSeconds, float deltaSeconds);
    bool GetBool(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    // A trigger stays set until a state consumes it (ResetTrigger / ConsumeTrigger).
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetTrigger(std::string_view name) const;
    // True once for a set trigger, which it clears.
    bool ConsumeTrigger(std::string_view name);

    // How far the current state has played: whole loops plus the fraction of the current one.
    float normalizedTime(int layer = 0) const;
    // Advances the cycle; called by the animation system once per frame.
    void Advance(float deltaSeconds);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Parameter {
        float value = 0.0f;
        float velocity = 0.0f; // of the damping spring, units per second
        bool flag = false;
    };
    Parameter& Find(std::string_view name);
    const Parameter* FindConst(std::string_view name) const;

    // A character has a handful of parameters with short names: a flat list searched in order,
    // with room for kRoom made when the animator is, and names short enough to live inside
    // their strings, so that setting a parameter for the first time in play (a member's first
    // attack) allocates nothing.
    static constexpr std::size_t kRoom = 8;
    struct Named {
        std::string name;
        Parameter parameter;
    };
    std::vector<Named> parameters_;
    float normalizedTime_ = 0.0f;
};

} // namespace engine
