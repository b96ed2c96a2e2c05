/*
 * Holds a character's named animation parameters and its cycle clock, and drives the clocks of the
 * enabled animators. Setters go through Find, which adds a missing parameter, while getters go
 * through FindConst and report 0 or false for an unknown name. Animators join and leave the
 * scene's AnimationSystem as they are enabled and disabled, and its frame step calls Advance on
 * each one still alive.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Scene.h"

namespace engine {

void Animator::Describe(FieldTable& table) {
    table.Float("cycleSeconds", &Animator::cycleSeconds).Optional();
    table.Float("speed", &Animator::speed).Optional();
}

Animator::Animator() {
    parameters_.reserve(kRoom);
}

Animator::Parameter& Animator::Find(std::string_view name) {
    for (Named& named : parameters_) {
        if (named.name == name) {
            return named.parameter;
        }
    }
    // Adding an entry may move the list once the reserved room is used up, so a returned reference
    // is good only until the next Find that adds a name.
    return parameters_.emplace_back(Named{std::string(name), Parameter{}}).parameter;
}

const Animator::Parameter* Animator::FindConst(std::string_view name) const {
    for (const Named& named : parameters_) {
        if (named.name == name) {
            return &named.parameter;
        }
    }
    return nullptr;
}

float Animator::GetFloat(std::string_view name) const {
    const Parameter* parameter = FindConst(name);
    return parameter ? parameter->value : 0.0f;
}

void Animator::SetFloat(std::string_view name, float value) {
    Parameter& parameter = Find(name);
    parameter.value = value;
    // Clearing the velocity makes a later damped call start from rest.
    parameter.velocity = 0.0f;
}

void Animator::SetFloat(std::string_view name, float value, float dampSeconds, float deltaSeconds) {
    Parameter& parameter = Find(name);
    if (dampSeconds <= 0.0f || deltaSeconds <= 0.0f) {
        parameter.value = value;
        parameter.velocity = 0.0f;
        return;
    }
    // Critically damped spring (the usual smooth-damp step), stable for any step length.
    float omega = 2.0f / dampSeconds;
    // With a damp time of 0.2 and a step of 0.02, omega is 10, x is 0.2 and decay, an
    // approximation of exp(-x), is about 0.819. From rest at 0 toward 1, the value moves to about
    // 0.017 and the velocity rises to about 1.64.
    float x = omega * deltaSeconds;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = parameter.value - value;
    float temp = (parameter.velocity + omega * change) * deltaSeconds;
    parameter.velocity = (parameter.velocity - omega * temp) * decay;
    float next = value + (change + temp) * decay;
    // Never overshoot the target.
    if ((value - parameter.value > 0.0f) == (next > value)) {
        // The two comparisons agree once the step has crossed the target: rising from 0 to 1, both
        // are true only if next exceeds 1.
        next = value;
        parameter.velocity = 0.0f;
    }
    parameter.value = next;
}

bool Animator::GetBool(std::string_view name) const {
    const Parameter* parameter = FindConst(name);
    return parameter && parameter->flag;
}

void Animator::SetBool(std::string_view name, bool value) {
    Find(name).flag = value;
}
void Animator::SetTrigger(std::string_view name) {
    // Triggers and bools share one flag per name, so SetBool and SetTrigger on the same name
    // overwrite each other.
    Find(name).flag = true;
}
void Animator::ResetTrigger(std::string_view name) {
    Find(name).flag = false;
}
bool Animator::GetTrigger(std::string_view name) const {
    return GetBool(name);
}

bool Animator::ConsumeTrigger(std::string_view name) {
    Parameter& parameter = Find(name);
    bool was = parameter.flag;
    parameter.flag = false;
    return was;
}

float Animator::normalizedTime(int /*layer*/) const {
    return normalizedTime_;
}

void Animator::Advance(float deltaSeconds) {
    if (cycleSeconds > 0.0f) {
        // A step of 0.02 s at speed 1 over a 0.8 s cycle adds 0.025. The sum is not wrapped.
        normalizedTime_ += deltaSeconds * speed / cycleSeconds;
    }
}

void Animator::OnEnable() {
    if (auto* system = scene().GetSystem<AnimationSystem>()) {
        system->Add(*this);
    }
}

void Animator::OnDisable() {
    if (auto* system = scene().GetSystem<AnimationSystem>()) {
        system->Remove(*this);
    }
}

void AnimationSystem::Add(Animator& animator) {
    // Duplicates are not looked for: an animator listed twice would advance twice a frame, so adds
    // and removes must alternate.
    animators_.emplace_back(&animator);
}

void AnimationSystem::Remove(Animator& animator) {
    Ref<Animator> ref = &animator;
    std::erase(animators_, ref);
}

void AnimationSystem::OnFrameMotion(float frameSeconds) {
    for (const Ref<Animator>& ref : animators_) {
        if (Animator* animator = ref.Get()) {
            animator->Advance(frameSeconds);
        }
    }
}

} // namespace engine
