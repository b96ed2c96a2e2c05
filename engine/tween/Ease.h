#pragma once

#include <optional>
#include <string_view>

namespace engine {

// The ease curves of the tween system: each maps a tween's linear progress t in [0, 1] to the
// eased fraction of its way from start to end. The tween system evaluates its tweens' curves every
// frame as it advances them; scene data names a curve by its enumerator's name ("OutQuad").
//
// Every curve gives exactly 0 at t = 0 and exactly 1 at t = 1, so a finished tween lands on its
// end value. In between, Back curves overshoot (overshoot 1.70158, 1.525 times that for InOutBack)
// and Elastic curves swing past both ends (amplitude 1, period 0.3 of the tween, 1.5 times that
// for InOutElastic); all other curves stay within [0, 1], and all but the Bounce curves rise
// monotonically. In curves start slowly, Out curves end slowly (each is the other mirrored), and
// InOut curves do both, point-symmetric about t = 0.5.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The ease of every tween that does not name one.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased fraction at progress t. [Limit: t not NaN; t below 0 counts as 0, above 1 as 1]
float Evaluate(Ease ease, float t);

// The curve with this name, exactly as the enumerator is spelled ("InOutBack"); the match is
// case-sensitive, and an unknown name gives nullopt.
std::optional<Ease> EaseFromName(std::string_view name);

// The enumerator's name, as EaseFromName reads it.
std::string_view EaseName(Ease ease);

} // namespace engine
