/*
 * Feeds well-formed and broken byte strings through the UTF-8 decoder and compares the whole
 * decoded text, so both the replacements and the intact characters around them are checked.
 */
#include "engine/render/Utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8Test, DecodesLabelsAndReplacesBrokenBytes) {
    const char32_t r = 0xFFFD;
    struct Case {
        const char* name;
        std::string text;
        std::u32string expected;
    } cases[] = {
        {"gate labels",
         "+5 x3 \xC3\xB7"
         "2",
         U"+5 x3 \u00F7"
         "2"},
        {"three and four bytes", "\xE2\x82\xAC\xF0\x9F\x98\x80", U"\u20AC\U0001F600"},
        {"stray continuation",
         "a\x80"
         "b",
         {U'a', r, U'b'}},
        {"truncated at the end", "7\xC3", {U'7', r}},
        {"overlong slash", "\xC0\xAF", {r, r}},
        {"surrogate", "\xED\xA0\x80", {r, r, r}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {r, r, r, r}},
        {"lead byte cut by ASCII",
         "\xE2\x82"
         "x",
         {r, r, U'x'}},
    };
    // Each broken byte yields its own U+FFFD: E2 82 before "x" gives two, and the "x" survives.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::DecodeUtf8(c.text), c.expected);
    }
}

} // namespace
