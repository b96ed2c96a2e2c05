#pragma once

#include <string>
#include <string_view>

#include <glm/ext/vector_float4.hpp>
#include <glm/ext/vector_uint4_sized.hpp>

namespace game {

// Colours to and from hexadecimal text. A byte colour is glm::u8vec4 (r, g, b, a from 0 to 255);
// a float colour is glm::vec4 (r, g, b, a from 0 to 1, each byte divided by 255).
class ColorTools {
public:
    ColorTools() = delete;

    // Six upper-case hexadecimal digits RRGGBB, no leading '#'; alpha is left out.
    static std::string ColorToHex(glm::u8vec4 color);
    // Characters 0-1, 2-3 and 4-5 of `hex` as red, green and blue bytes; alpha 1. Characters
    // after them are not read.
    static glm::vec4 HexToColor(std::string_view hex);
    // Characters 0-1, 2-3, 4-5 and 6-7 of `hex` as red, green, blue and alpha bytes.
    static glm::vec4 HexToRGBAColor(std::string_view hex);

    // Both parsers throw std::invalid_argument, naming the text, when it is too short or when a
    // character that they read is not a hexadecimal digit (a leading '#' included).
};

} // namespace game
