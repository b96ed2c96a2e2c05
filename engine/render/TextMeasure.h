#pragma once

#include <string_view>

#include <glm/glm.hpp>

namespace engine {

// How big a text is in the game's font: the block its lines take (widest line x lines), in the
// units of the line height it is given; with a width, lines break at spaces to stay within it
// where they can, as the renderer draws them. The program installs one over the font it draws
// with (Service<TextMeasure>, the atlas's own Measure, which the renderer's layout shares);
// without one, Guess stands in.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    virtual glm::vec2 BlockSize(std::string_view utf8, float lineHeight, float maxWidth) const = 0;

    // A guess from the number of characters that is never smaller than the font's own block for
    // digits, signs and Latin letters: 0.75 of a line per character. It breaks no lines.
    static glm::vec2 Guess(std::string_view utf8, float lineHeight);
    // The installed measure's block, or the guess without one. `maxWidth` 0: lines only at "\n".
    static glm::vec2 Measure(std::string_view utf8, float lineHeight, float maxWidth = 0.0f);
};

} // namespace engine
