/*
 * Turns UTF-8 bytes into code points in one forward pass, stepping over a whole sequence when it
 * is valid and a single byte when it is not.
 */
#include "engine/render/Utf8.h"

namespace engine {

std::u32string DecodeUtf8(std::string_view text) {
    constexpr char32_t kReplacement = 0xFFFD;
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        int length = lead < 0x80           ? 1
                     : (lead >> 5) == 0x6  ? 2
                     : (lead >> 4) == 0xE  ? 3
                     : (lead >> 3) == 0x1E ? 4
                                           : 0;
        if (length == 0 || i + length > text.size()) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // Keeps the lead byte's payload bits: for "÷" (C3 B7) 0xC3 & 0x1F is 3, and the loop below
        // makes it (3 << 6) | 0x37 = 0xF7.
        char32_t code = length == 1 ? lead : lead & (0xFF >> (length + 1));
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            code = (code << 6) | (next & 0x3F);
        }
        static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (!valid || code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            out.push_back(kReplacement);
            // Skipping one byte only keeps a good character after a bad lead: C3 41 gives U+FFFD,
            // then 'A'.
            ++i;
            continue;
        }
        out.push_back(code);
        i += length;
    }
    return out;
}

} // namespace engine
