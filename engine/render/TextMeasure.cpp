/*
 * Sizes text with the installed measure, or by counting decoded characters when there is none.
 */
#include "engine/render/TextMeasure.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/Service.h"
#include "engine/render/Utf8.h"

namespace engine {

glm::vec2 TextMeasure::Guess(std::string_view utf8, float lineHeight) {
    // Starts at one, so empty text is still one line high, with zero width.
    std::size_t lines = 1;
    std::size_t widest = 0;
    std::size_t current = 0;
    for (char32_t c : DecodeUtf8(utf8)) {
        if (c == U'\n') {
            ++lines;
            current = 0;
            continue;
        }
        widest = std::max(widest, ++current);
    }
    // "ab\nabc" at line height 2: widest 3, 2 lines, so 4.5 x 4.
    return {0.75f * static_cast<float>(widest) * lineHeight, static_cast<float>(lines) * lineHeight};
}

glm::vec2 TextMeasure::Measure(std::string_view utf8, float lineHeight, float maxWidth) {
    if (const TextMeasure* measure = Service<TextMeasure>::TryGet()) {
        return measure->BlockSize(utf8, lineHeight, maxWidth);
    }
    // `maxWidth` is dropped here, so the block can come out wider than it.
    return Guess(utf8, lineHeight);
}

} // namespace engine
