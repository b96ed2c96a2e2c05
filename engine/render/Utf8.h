#pragma once

#include <string>
#include <string_view>

namespace engine {

// The code points of a UTF-8 text, for drawing it glyph by glyph ("÷2" is U+00F7 then '2').
// A byte sequence that is not valid UTF-8 (a stray continuation byte, a truncated or overlong
// sequence, a surrogate, anything above U+10FFFF) becomes one U+FFFD per bad byte, so a broken
// label still draws and shows where it is broken.
std::u32string DecodeUtf8(std::string_view text);

} // namespace engine
