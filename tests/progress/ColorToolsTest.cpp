/*
 * Checks the conversion between colours and hexadecimal text in both directions. Colours go out as
 * six digits without alpha and come back as floats from 0 to 1; the six-digit parser sets alpha to
 * 1, the eight-digit one reads it from the text. Unreadable text must raise std::invalid_argument,
 * which InvalidMessage turns into a string so that the wording can be checked.
 */
#include "progress/ColorTools.h"

#include <stdexcept>
#include <string>
#include <utility>

#include <glm/common.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace game::test {
namespace {

using ::testing::HasSubstr;

// Only std::invalid_argument is caught; another exception leaves the function and fails the test.
// If nothing is thrown, the returned text matches none of the expected parts, so the check fails
// too.
std::string InvalidMessage(glm::vec4 (*parse)(std::string_view), std::string_view hex) {
    try {
        parse(hex);
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "no exception";
}

TEST(ColorToolsTest, ColorToHexWritesRedGreenBlueInUpperCase) {
    const std::pair<glm::u8vec4, const char*> cases[] = {
        {{255, 128, 0, 77}, "FF8000"},
        {{0, 0, 0, 255}, "000000"},
        {{255, 255, 255, 0}, "FFFFFF"},
        {{10, 171, 205, 1}, "0AABCD"},
    };
    for (const auto& [color, hex] : cases) {
        SCOPED_TRACE(hex);
        EXPECT_EQ(ColorTools::ColorToHex(color), hex);
    }
}

TEST(ColorToolsTest, HexToColorReadsSixDigitsWithAlpha1) {
    EXPECT_EQ(ColorTools::HexToColor("FF8000"), glm::vec4(1.0f, 128.0f / 255.0f, 0.0f, 1.0f));
    EXPECT_EQ(ColorTools::HexToColor("ff8000"), glm::vec4(1.0f, 128.0f / 255.0f, 0.0f, 1.0f));
    // Only the first six characters are read.
    EXPECT_EQ(ColorTools::HexToColor("0AabCD00"),
              glm::vec4(10.0f / 255.0f, 171.0f / 255.0f, 205.0f / 255.0f, 1.0f));
    EXPECT_EQ(ColorTools::HexToColor("000000 and more"), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

TEST(ColorToolsTest, HexToRgbaColorReadsEightDigits) {
    EXPECT_EQ(ColorTools::HexToRGBAColor("FF800080"),
              glm::vec4(1.0f, 128.0f / 255.0f, 0.0f, 128.0f / 255.0f));
    EXPECT_EQ(ColorTools::HexToRGBAColor("00000000"), glm::vec4(0.0f));
}

TEST(ColorToolsTest, EveryByteSurvivesTheRoundTrip) {
    for (int value = 0; value < 256; ++value) {
        SCOPED_TRACE(value);
        const auto byte = static_cast<std::uint8_t>(value);
        // Green runs against red and blue, so a green value in the wrong place would show: 10
        // gives (10, 245, 10) and the text 0AF50A.
        const glm::u8vec4 color(byte, static_cast<std::uint8_t>(255 - value), byte, 255);
        const glm::vec4 parsed = ColorTools::HexToColor(ColorTools::ColorToHex(color));
        // A float times 255 may land just below the whole number, and the cast cuts off the
        // fraction, so the value is rounded first.
        EXPECT_EQ(glm::u8vec4(glm::round(parsed * 255.0f)), color);
    }
}

TEST(ColorToolsTest, ParsersRejectShortTextAndCharactersThatAreNotHexDigits) {
    struct Case {
        const char* hex;
        const char* says;
    };
    // #FF8000 has seven characters, enough to pass the length check, so it is the first pair, with
    // the #, that is refused. The position named is that of the whole pair, so FF80-0 and FF800x
    // both give 4 to 5.
    const Case rgbCases[] = {
        {"", "is too short: 6 hexadecimal digits are needed"},
        {"FF80", "is too short: 6 hexadecimal digits are needed"},
        {"FF800", "is too short: 6 hexadecimal digits are needed"},
        {"#FF8000", "characters 0 to 1 are not two hexadecimal digits"},
        {"GG0000", "characters 0 to 1 are not two hexadecimal digits"},
        {"FF 800", "characters 2 to 3 are not two hexadecimal digits"},
        {"FF80-0", "characters 4 to 5 are not two hexadecimal digits"},
        {"FF800x", "characters 4 to 5 are not two hexadecimal digits"},
    };
    for (const Case& c : rgbCases) {
        SCOPED_TRACE(c.hex);
        const std::string message = InvalidMessage(ColorTools::HexToColor, c.hex);
        EXPECT_THAT(message, HasSubstr(std::string("HexToColor: \"") + c.hex + "\""));
        EXPECT_THAT(message, HasSubstr(c.says));
    }
    // Six digits are enough for HexToColor but not here.
    const Case rgbaCases[] = {
        {"FF8000", "is too short: 8 hexadecimal digits are needed"},
        {"#FF80000", "characters 0 to 1 are not two hexadecimal digits"},
        {"FF8000GF", "characters 6 to 7 are not two hexadecimal digits"},
    };
    for (const Case& c : rgbaCases) {
        SCOPED_TRACE(c.hex);
        const std::string message = InvalidMessage(ColorTools::HexToRGBAColor, c.hex);
        EXPECT_THAT(message, HasSubstr(std::string("HexToRGBAColor: \"") + c.hex + "\""));
        EXPECT_THAT(message, HasSubstr(c.says));
    }
}

} // namespace
} // namespace game::test
