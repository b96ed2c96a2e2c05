#include "engine/tween/Ease.h"

#include <cassert>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

constexpr float kBackOvershoot = 1.70158f;
// Every Back curve dips 10 % of the tween's distance past its ends: InOutBack squeezes each half
// into half the height, so its halves need the larger overshoot.
constexpr float kInOutBackOvershoot = kBackOvershoot * 1.525f;

// Period as a fraction of the tween. With amplitude 1 the phase shift is a quarter period, which
// puts a crest of the sine where the envelope is 1, so the curve joins that end without a jump; at
// the other end the envelope is 2^-10 and Evaluate snaps it. InOutElastic packs a swing into each
// half of the tween; the wider period keeps those halves from ringing twice as fast.
constexpr float kElasticPeriod = 0.3f;
constexpr float kInOutElasticPeriod = kElasticPeriod * 1.5f;

float Power(float x, int exponent) {
    float result = 1.0f;
    for (int i = 0; i < exponent; ++i) {
        result *= x;
    }
    return result;
}

float InPower(float t, int exponent) {
    return Power(t, exponent);
}
float OutPower(float t, int exponent) {
    return 1.0f - Power(1.0f - t, exponent);
}
float InOutPower(float t, int exponent) {
    return t < 0.5f ? Power(2.0f * t, exponent) / 2.0f : 1.0f - Power(2.0f - 2.0f * t, exponent) / 2.0f;
}

float InBack(float t, float overshoot) {
    return t * t * ((overshoot + 1.0f) * t - overshoot);
}

float InElastic(float t) {
    const float u = t - 1.0f;
    const float shift = kElasticPeriod / 4.0f;
    return -std::exp2(10.0f * u) * std::sin((u - shift) * 2.0f * kPi / kElasticPeriod);
}

float OutElastic(float t) {
    const float shift = kElasticPeriod / 4.0f;
    return std::exp2(-10.0f * t) * std::sin((t - shift) * 2.0f * kPi / kElasticPeriod) + 1.0f;
}

float InOutElastic(float t) {
    const float u = 2.0f * t - 1.0f;
    const float shift = kInOutElasticPeriod / 4.0f;
    const float swing = std::sin((u - shift) * 2.0f * kPi / kInOutElasticPeriod);
    return t < 0.5f ? -std::exp2(10.0f * u) * swing / 2.0f : std::exp2(-10.0f * u) * swing / 2.0f + 1.0f;
}

// Four parabolic arcs, each lower than the one before; the last one ends at 1 with zero slope.
float OutBounce(float t) {
    constexpr float kSteepness = 7.5625f;
    constexpr float kWidth = 2.75f;
    if (t < 1.0f / kWidth) {
        return kSteepness * t * t;
    }
    if (t < 2.0f / kWidth) {
        const float u = t - 1.5f / kWidth;
        return kSteepness * u * u + 0.75f;
    }
    if (t < 2.5f / kWidth) {
        const float u = t - 2.25f / kWidth;
        return kSteepness * u * u + 0.9375f;
    }
    const float u = t - 2.625f / kWidth;
    return kSteepness * u * u + 0.984375f;
}

float InBounce(float t) {
    return 1.0f - OutBounce(1.0f - t);
}

float InOutBounce(float t) {
    return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
}

float InCirc(float t) {
    return 1.0f - std::sqrt(1.0f - t * t);
}
float OutCirc(float t) {
    return std::sqrt((2.0f - t) * t);
}
float InOutCirc(float t) {
    return t < 0.5f ? InCirc(2.0f * t) / 2.0f : (1.0f + OutCirc(2.0f * t - 1.0f)) / 2.0f;
}

constexpr Ease kLastEase = Ease::InOutBounce;

} // namespace

float Evaluate(Ease ease, float t) {
    assert(!std::isnan(t) && "ease progress is NaN");
    // The formulas would round to a hair off 0 and 1 at the ends; a finished tween must land on its
    // end value, so the ends are exact by definition. A NaN counts as 0 when asserts are off.
    if (!(t > 0.0f)) {
        return 0.0f;
    }
    if (t >= 1.0f) {
        return 1.0f;
    }
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine:
        return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine:
        return (1.0f - std::cos(t * kPi)) / 2.0f;
    case Ease::InQuad:
        return InPower(t, 2);
    case Ease::OutQuad:
        return OutPower(t, 2);
    case Ease::InOutQuad:
        return InOutPower(t, 2);
    case Ease::InCubic:
        return InPower(t, 3);
    case Ease::OutCubic:
        return OutPower(t, 3);
    case Ease::InOutCubic:
        return InOutPower(t, 3);
    case Ease::InQuart:
        return InPower(t, 4);
    case Ease::OutQuart:
        return OutPower(t, 4);
    case Ease::InOutQuart:
        return InOutPower(t, 4);
    case Ease::InQuint:
        return InPower(t, 5);
    case Ease::OutQuint:
        return OutPower(t, 5);
    case Ease::InOutQuint:
        return InOutPower(t, 5);
    case Ease::InExpo:
        return std::exp2(10.0f * t - 10.0f);
    case Ease::OutExpo:
        return 1.0f - std::exp2(-10.0f * t);
    case Ease::InOutExpo:
        return t < 0.5f ? std::exp2(20.0f * t - 10.0f) / 2.0f : (2.0f - std::exp2(10.0f - 20.0f * t)) / 2.0f;
    case Ease::InCirc:
        return InCirc(t);
    case Ease::OutCirc:
        return OutCirc(t);
    case Ease::InOutCirc:
        return InOutCirc(t);
    case Ease::InElastic:
        return InElastic(t);
    case Ease::OutElastic:
        return OutElastic(t);
    case Ease::InOutElastic:
        return InOutElastic(t);
    case Ease::InBack:
        return InBack(t, kBackOvershoot);
    case Ease::OutBack:
        return 1.0f - InBack(1.0f - t, kBackOvershoot);
    case Ease::InOutBack:
        return t < 0.5f ? InBack(2.0f * t, kInOutBackOvershoot) / 2.0f
                        : (2.0f - InBack(2.0f - 2.0f * t, kInOutBackOvershoot)) / 2.0f;
    case Ease::InBounce:
        return InBounce(t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        return InOutBounce(t);
    }
    assert(false && "unknown ease");
    return t;
}

std::optional<Ease> EaseFromName(std::string_view name) {
    for (int i = 0; i <= static_cast<int>(kLastEase); ++i) {
        const auto ease = static_cast<Ease>(i);
        if (EaseName(ease) == name) {
            return ease;
        }
    }
    return std::nullopt;
}

std::string_view EaseName(Ease ease) {
    switch (ease) {
    case Ease::Linear:
        return "Linear";
    case Ease::InSine:
        return "InSine";
    case Ease::OutSine:
        return "OutSine";
    case Ease::InOutSine:
        return "InOutSine";
    case Ease::InQuad:
        return "InQuad";
    case Ease::OutQuad:
        return "OutQuad";
    case Ease::InOutQuad:
        return "InOutQuad";
    case Ease::InCubic:
        return "InCubic";
    case Ease::OutCubic:
        return "OutCubic";
    case Ease::InOutCubic:
        return "InOutCubic";
    case Ease::InQuart:
        return "InQuart";
    case Ease::OutQuart:
        return "OutQuart";
    case Ease::InOutQuart:
        return "InOutQuart";
    case Ease::InQuint:
        return "InQuint";
    case Ease::OutQuint:
        return "OutQuint";
    case Ease::InOutQuint:
        return "InOutQuint";
    case Ease::InExpo:
        return "InExpo";
    case Ease::OutExpo:
        return "OutExpo";
    case Ease::InOutExpo:
        return "InOutExpo";
    case Ease::InCirc:
        return "InCirc";
    case Ease::OutCirc:
        return "OutCirc";
    case Ease::InOutCirc:
        return "InOutCirc";
    case Ease::InElastic:
        return "InElastic";
    case Ease::OutElastic:
        return "OutElastic";
    case Ease::InOutElastic:
        return "InOutElastic";
    case Ease::InBack:
        return "InBack";
    case Ease::OutBack:
        return "OutBack";
    case Ease::InOutBack:
        return "InOutBack";
    case Ease::InBounce:
        return "InBounce";
    case Ease::OutBounce:
        return "OutBounce";
    case Ease::InOutBounce:
        return "InOutBounce";
    }
    assert(false && "unknown ease");
    return {};
}

} // namespace engine
