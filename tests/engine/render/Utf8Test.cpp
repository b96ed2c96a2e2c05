/*
 * Checks the UTF-8 decoder in two ways: against a table of hand-written texts, valid and broken,
 * with the exact code points they must give, and against random input. The random test decodes
 * plain noise, where just the range of the results is known, and then text from its own small
 * encoder, where the exact result is known.
 */
#include "engine/render/Utf8.h"

#include <random>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(Utf8Test, DecodesLabelsAndReplacesBrokenBytes) {
    // A broken sequence gives one replacement character for each of its bytes, not one in all: E2
    // 82 cut off by an x gives two, then the x.
    const char32_t r = 0xFFFD;
    struct Case {
        const char* name;
        // Held as std::string so that a NUL can sit inside: that row passes the length 3, as a
        // bare literal would stop at the NUL.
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
        {"empty", "", {}},
        {"a NUL byte is a character", std::string("a\0b", 3), {U'a', 0, U'b'}},
        {"Cyrillic and Greek", "\xD0\x96\xCE\xA9", U"\u0416\u03A9"},
        {"the last scalar value", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
        {"the last three-byte value", "\xEF\xBF\xBF", U"\uFFFF"},
        {"overlong three bytes", "\xE0\x80\x80", {r, r, r}},
        {"overlong four bytes", "\xF0\x80\x80\x80", {r, r, r, r}},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", {r, r, r, r, r}},
        {"bytes never in UTF-8", "\xFE\xFF", {r, r}},
        {"a replacement character itself", "\xEF\xBF\xBD", {r}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::DecodeUtf8(c.text), c.expected);
    }
}

// Random bytes never decode to a surrogate or past U+10FFFF, and encoded scalar values decode
// to themselves.
TEST(Utf8Test, AnyBytesDecodeToScalarValuesAndValidTextRoundTrips) {
    // The fixed seed gives the same rounds on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes(random() % 24, '\0');
        for (char& b : bytes) {
            b = static_cast<char>(random() & 0xFF);
        }
        for (char32_t c : engine::DecodeUtf8(bytes)) {
            EXPECT_TRUE(c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF)) << std::hex << int(c);
        }
        std::u32string points;
        std::string encoded;
        for (int k = 0; k < 6; ++k) {
            char32_t c = random() % 0x110000;
            // Surrogates have no UTF-8 form, so such a draw is dropped and a round may hold fewer
            // than six points.
            if (c >= 0xD800 && c <= 0xDFFF) {
                continue;
            }
            points.push_back(c);
            if (c < 0x80) {
                encoded += static_cast<char>(c);
            } else if (c < 0x800) {
                encoded += static_cast<char>(0xC0 | (c >> 6));
                encoded += static_cast<char>(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                // Three bytes carry 4 + 6 + 6 bits: U+20AC gives E2 82 AC.
                encoded += static_cast<char>(0xE0 | (c >> 12));
                encoded += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                encoded += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                encoded += static_cast<char>(0xF0 | (c >> 18));
                encoded += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                encoded += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                encoded += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        EXPECT_EQ(engine::DecodeUtf8(encoded), points);
    }
}

} // namespace
