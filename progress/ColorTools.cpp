/*
 * Converts colours between bytes and hexadecimal text. Both parsers share one routine and differ
 * only in how many bytes they request; digits are written in upper case but read in either case.
 */
#include "progress/ColorTools.h"

#include <cstdint>
#include <stdexcept>

namespace game {
namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// Gives -1 for a non-digit, a value no digit yields, so the caller can test both halves of a pair.
int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// The first `count` bytes written in `hex`, two digits each, as fractions of 255.
glm::vec4 ParseBytes(std::string_view hex, std::size_t count, std::string_view operation) {
    const std::string quoted = std::string(operation) + ": \"" + std::string(hex) + "\"";
    // Checked before the loop so that index 2 * count - 1 stays inside the view.
    if (hex.size() < 2 * count) {
        throw std::invalid_argument(quoted + " is too short: " + std::to_string(2 * count) +
                                    " hexadecimal digits are needed");
    }
    // Starting from ones leaves alpha at 1 when `count` is 3. `count` must not exceed the four
    // components.
    glm::vec4 color(1.0f);
    for (std::size_t i = 0; i < count; ++i) {
        const int high = HexDigitValue(hex[2 * i]);
        const int low = HexDigitValue(hex[2 * i + 1]);
        if (high < 0 || low < 0) {
            throw std::invalid_argument(quoted + ": characters " + std::to_string(2 * i) + " to " +
                                        std::to_string(2 * i + 1) +
                                        " are not two hexadecimal digits (write no leading '#')");
        }
        // "80" gives 8 * 16 + 0 = 128, stored as about 0.502.
        color[static_cast<glm::length_t>(i)] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return color;
}

} // namespace

std::string ColorTools::ColorToHex(glm::u8vec4 color) {
    std::string hex;
    for (const std::uint8_t byte : {color.r, color.g, color.b}) {
        // High four bits first: 165 appends 'A', then '5'.
        hex.push_back(kHexDigits[byte >> 4]);
        hex.push_back(kHexDigits[byte & 0x0F]);
    }
    return hex;
}

glm::vec4 ColorTools::HexToColor(std::string_view hex) {
    return ParseBytes(hex, 3, "ColorTools::HexToColor");
}

glm::vec4 ColorTools::HexToRGBAColor(std::string_view hex) {
    return ParseBytes(hex, 4, "ColorTools::HexToRGBAColor");
}

} // namespace game
