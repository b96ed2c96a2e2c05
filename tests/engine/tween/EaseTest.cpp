/*
 * Checks the easing curves from several sides, since no single test would pin them down. Exact end
 * values, hand-computed samples, symmetry between the variants of a family and range checks each
 * catch errors the others let through. The tests that walk the whole enum share one helper, so
 * their coverage depends on the enum's order. Name lookup is tested in both directions.
 */
#include "engine/tween/Ease.h"

#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using engine::Ease;
using engine::EaseName;
using engine::Evaluate;

// Counts from 0 to InOutBounce, so the enum must stay contiguous with that value last. An ease
// added after it would be skipped silently by the tests that use this list.
std::vector<Ease> AllEases() {
    std::vector<Ease> eases;
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        eases.push_back(static_cast<Ease>(i));
    }
    return eases;
}

std::string Name(Ease ease) {
    return std::string(EaseName(ease));
}

// Back and Elastic curves leave the range 0 to 1 on purpose, for example InBack(0.5) is about
// -0.088, so the range test has to pass over them.
bool Overshoots(Ease ease) {
    return ease == Ease::InBack || ease == Ease::OutBack || ease == Ease::InOutBack ||
           ease == Ease::InElastic || ease == Ease::OutElastic || ease == Ease::InOutElastic;
}

// Bounce curves stay within range but fall between bounces, so they are exempt only from the check
// that values never decrease.
bool Bounces(Ease ease) {
    return ease == Ease::InBounce || ease == Ease::OutBounce || ease == Ease::InOutBounce;
}

// A finished tween must land exactly on its end value, whatever the curve's rounding.
TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOneExactly) {
    for (Ease ease : AllEases()) {
        SCOPED_TRACE(Name(ease));
        // Compared exactly, with no tolerance. A plain exponential such as 2^(10t - 10) gives
        // about 0.001 at t = 0, so a curve like that needs its ends handled apart. Inputs outside
        // 0 to 1 must clamp to the nearer end.
        EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f);
        EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(ease, 1.5f), 1.0f);
    }
}

// Values worked out by hand from each curve's definition; InOut curves at a quarter, where their
// first half shows.
TEST(EaseTest, KnownValues) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // For most families InOut at 0.25 is half of In at 0.5: InQuad(0.5) = 0.25 gives
    // InOutQuad(0.25) = 0.125. Back and Elastic do not follow this, so their InOut values cannot
    // be derived from the In rows.
    const std::array cases = {
        Case{Ease::Linear, 0.5f, 0.5f},
        Case{Ease::InSine, 0.5f, 0.29289322f},
        Case{Ease::OutSine, 0.5f, 0.70710678f},
        Case{Ease::InOutSine, 0.25f, 0.14644661f},
        Case{Ease::InQuad, 0.5f, 0.25f},
        Case{Ease::OutQuad, 0.5f, 0.75f},
        Case{Ease::InOutQuad, 0.25f, 0.125f},
        Case{Ease::InCubic, 0.5f, 0.125f},
        Case{Ease::OutCubic, 0.5f, 0.875f},
        Case{Ease::InOutCubic, 0.25f, 0.0625f},
        Case{Ease::InQuart, 0.5f, 0.0625f},
        Case{Ease::OutQuart, 0.5f, 0.9375f},
        Case{Ease::InOutQuart, 0.25f, 0.03125f},
        Case{Ease::InQuint, 0.5f, 0.03125f},
        Case{Ease::OutQuint, 0.5f, 0.96875f},
        Case{Ease::InOutQuint, 0.25f, 0.015625f},
        Case{Ease::InExpo, 0.5f, 0.03125f},
        Case{Ease::OutExpo, 0.5f, 0.96875f},
        Case{Ease::InOutExpo, 0.25f, 0.015625f},
        Case{Ease::InCirc, 0.5f, 0.1339746f},
        Case{Ease::OutCirc, 0.5f, 0.8660254f},
        Case{Ease::InOutCirc, 0.25f, 0.0669873f},
        Case{Ease::InElastic, 0.5f, -0.015625f},
        Case{Ease::OutElastic, 0.5f, 1.015625f},
        Case{Ease::InOutElastic, 0.25f, 0.01196944f},
        Case{Ease::InBack, 0.5f, -0.0876975f},
        Case{Ease::OutBack, 0.5f, 1.0876975f},
        Case{Ease::InOutBack, 0.25f, -0.09968184f},
        Case{Ease::InBounce, 0.5f, 0.234375f},
        Case{Ease::OutBounce, 0.5f, 0.765625f},
        Case{Ease::InOutBounce, 0.25f, 0.1171875f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << Name(c.ease) << "(" << c.t << ")");
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-6f);
    }
}

// Out(t) = 1 - In(1 - t) for every family, and each InOut curve is point-symmetric about its
// middle: a sign or branch slip anywhere along a curve breaks one of the two.
TEST(EaseTest, OutMirrorsInAndInOutIsSymmetric) {
    // Order within a row matters, because the loop unpacks it as in, out, inOut. Linear has no
    // such variants and is left out.
    const std::array families = {
        std::array{Ease::InSine, Ease::OutSine, Ease::InOutSine},
        std::array{Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
        std::array{Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
        std::array{Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
        std::array{Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},
        std::array{Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
        std::array{Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},
        std::array{Ease::InElastic, Ease::OutElastic, Ease::InOutElastic},
        std::array{Ease::InBack, Ease::OutBack, Ease::InOutBack},
        std::array{Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
    };
    for (const auto& [in, out, inOut] : families) {
        SCOPED_TRACE(Name(in));
        // Both ends are skipped because the exact test covers them. At i = 50 the symmetry check
        // forces InOut(0.5) to be 0.5.
        for (int i = 1; i < 100; ++i) {
            const float t = static_cast<float>(i) / 100.0f;
            SCOPED_TRACE(t);
            // For example OutQuad(0.25) must equal 1 - InQuad(0.75) = 1 - 0.5625 = 0.4375. The
            // tolerance absorbs the rounding of 1 - t. A mistake made alike in both curves would
            // pass here, which is why the known values are needed too.
            EXPECT_NEAR(Evaluate(out, t), 1.0f - Evaluate(in, 1.0f - t), 1e-5f);
            EXPECT_NEAR(Evaluate(inOut, t), 1.0f - Evaluate(inOut, 1.0f - t), 1e-5f);
        }
    }
}

TEST(EaseTest, EasesWithoutOvershootStayWithinZeroAndOne) {
    for (Ease ease : AllEases()) {
        if (Overshoots(ease)) {
            continue;
        }
        SCOPED_TRACE(Name(ease));
        float previous = 0.0f;
        for (int i = 0; i <= 1000; ++i) {
            const float value = Evaluate(ease, static_cast<float>(i) / 1000.0f);
            // ASSERT rather than EXPECT: one bad curve ends the test at its first failing sample
            // instead of reporting up to a thousand.
            ASSERT_GE(value, 0.0f);
            ASSERT_LE(value, 1.0f);
            if (!Bounces(ease)) {
                ASSERT_GE(value, previous) << "falls at step " << i;
            }
            // Updated for bouncing curves as well, though only the others read it.
            previous = value;
        }
    }
}

TEST(EaseTest, NamesRoundTrip) {
    for (Ease ease : AllEases()) {
        SCOPED_TRACE(Name(ease));
        // Two eases sharing a name would fail here, since one name can map back to only one of
        // them.
        EXPECT_EQ(engine::EaseFromName(EaseName(ease)), ease);
    }
    // A round trip alone would also pass with misspelt or swapped names, so a few spellings are
    // fixed as literals.
    EXPECT_EQ(engine::EaseFromName("OutQuad"), Ease::OutQuad);
    EXPECT_EQ(engine::EaseFromName("InOutBounce"), Ease::InOutBounce);
    EXPECT_EQ(engine::EaseFromName("Linear"), Ease::Linear);
    // Lookup must match the whole name exactly: a different case, a trailing space, a mere prefix
    // such as "Out" or a longer word that begins with a valid name all give nullopt.
    for (const char* unknown : {"", "outquad", "OutQuad ", "OutQuadratic", "Out"}) {
        SCOPED_TRACE(unknown);
        EXPECT_EQ(engine::EaseFromName(unknown), std::nullopt);
    }
}

} // namespace
