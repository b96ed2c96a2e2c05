#include "engine/platform/FontAtlas.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/ScratchFolder.h"

namespace {

using engine::FontAtlas;

constexpr const char* kCjkFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

std::unique_ptr<FontAtlas> Open(const FontAtlas::Options& options) {
    std::string error;
    auto atlas = FontAtlas::Load(FontAtlas::kDefaultFontPath, options, error);
    EXPECT_NE(atlas, nullptr) << error;
    return atlas;
}

FontAtlas::Options Plain(int pageSize = 1024, int maxPages = 8) {
    FontAtlas::Options options;
    options.pageSize = pageSize;
    options.maxPages = maxPages;
    options.fallbacks.clear();
    return options;
}

// The texels a quad shows, row by row.
std::vector<unsigned char> Texels(const FontAtlas& atlas, const FontAtlas::GlyphQuad& quad) {
    const int side = atlas.pageSize();
    int x0 = static_cast<int>(quad.uvMin.x * side + 0.5f);
    int x1 = static_cast<int>(quad.uvMax.x * side + 0.5f);
    int y0 = static_cast<int>(quad.uvMax.y * side + 0.5f);
    int y1 = static_cast<int>(quad.uvMin.y * side + 0.5f);
    std::vector<unsigned char> out;
    const std::vector<unsigned char>& pixels = atlas.pixels(quad.page);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            out.push_back(pixels[static_cast<std::size_t>(y * side + x)]);
        }
    }
    return out;
}

bool AnyInk(const std::vector<unsigned char>& texels) {
    for (unsigned char t : texels) {
        if (t != 0) {
            return true;
        }
    }
    return false;
}

// A glyph is rasterised the first time it is laid out, and only then: the second layout of the
// same text adds nothing and changes no page.
TEST(FontAtlasTest, AddsGlyphsToThePagesWhenFirstDrawn) {
    auto atlas = Open(Plain());
    EXPECT_EQ(atlas->pageCount(), 0);
    EXPECT_TRUE(atlas->HasGlyph(U'Ж'));
    EXPECT_TRUE(atlas->HasGlyph(U'Ω'));
    EXPECT_FALSE(atlas->HasGlyph(0x10FFFD));

    FontAtlas::Layout layout = atlas->LayOut("Жук Ωμέγα", 48.0f, 0.5f);
    ASSERT_EQ(layout.glyphs.size(), 8u); // the space draws nothing
    EXPECT_EQ(atlas->placedGlyphs(), 8u);
    EXPECT_EQ(atlas->TakeChangedPages(), std::vector<int>{0});
    for (const FontAtlas::GlyphQuad& quad : layout.glyphs) {
        EXPECT_EQ(quad.page, 0);
        EXPECT_TRUE(AnyInk(Texels(*atlas, quad)));
    }
    atlas->BeginFrame();
    FontAtlas::Layout again = atlas->LayOut("Жук Ωμέγα", 48.0f, 0.5f);
    EXPECT_EQ(atlas->placedGlyphs(), 8u);
    EXPECT_TRUE(atlas->TakeChangedPages().empty());
    EXPECT_EQ(again.size, layout.size);
}

// A character no font has takes the place of a '?', and measures as one.
TEST(FontAtlasTest, ACharacterNoFontHasDrawsAsAQuestionMark) {
    auto atlas = Open(Plain());
    EXPECT_EQ(atlas->Measure("a\U0010FFFDb", 48.0f), atlas->Measure("a?b", 48.0f));
    FontAtlas::Layout missing = atlas->LayOut("\U0010FFFD", 48.0f, 0.0f);
    FontAtlas::Layout question = atlas->LayOut("?", 48.0f, 0.0f);
    ASSERT_EQ(missing.glyphs.size(), 1u);
    EXPECT_EQ(Texels(*atlas, missing.glyphs[0]), Texels(*atlas, question.glyphs[0]));
}

// Pairs the font kerns sit closer than their letters apart; glyphs of two fonts are not kerned.
TEST(FontAtlasTest, KernsPairsOfTheFont) {
    auto atlas = Open(Plain());
    float apart = atlas->Measure("A", 48.0f).x + atlas->Measure("V", 48.0f).x;
    EXPECT_LT(atlas->Measure("AV", 48.0f).x, apart - 1.0f);
    EXPECT_FLOAT_EQ(atlas->Measure("AV", 96.0f).x, 2.0f * atlas->Measure("AV", 48.0f).x);
}

// With its pages full the atlas refills the one used least recently, never one in use in this
// frame: every glyph a frame lays out shows its own shape, however many came before.
TEST(FontAtlasTest, AFullAtlasRefillsItsLeastRecentlyUsedPage) {
    auto roomy = Open(Plain());
    auto small = Open(Plain(160, 3));
    std::u32string alphabet;
    for (char32_t c = 0x410; c < 0x450; ++c) { // А..я: 64 glyphs, a few dozen a page would hold
        alphabet.push_back(c);
    }
    auto utf8 = [](char32_t c) {
        std::string out;
        if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        return out;
    };
    // One glyph a frame, then a pair that spans two pages: each looks as in the roomy atlas.
    for (std::size_t i = 0; i < alphabet.size(); ++i) {
        small->BeginFrame();
        std::string text = utf8(alphabet[i]) + utf8(alphabet[(i * 7) % alphabet.size()]);
        FontAtlas::Layout got = small->LayOut(text, 48.0f, 0.0f);
        FontAtlas::Layout want = roomy->LayOut(text, 48.0f, 0.0f);
        ASSERT_EQ(got.glyphs.size(), want.glyphs.size()) << i;
        for (std::size_t k = 0; k < got.glyphs.size(); ++k) {
            EXPECT_EQ(Texels(*small, got.glyphs[k]), Texels(*roomy, want.glyphs[k])) << i << " " << k;
        }
        EXPECT_LE(small->pageCount(), 3);
    }
    EXPECT_EQ(small->pageCount(), 3);

    // More glyphs in one frame than all pages hold: those that find room draw right, the rest
    // draw as nothing, and no page of this frame is cleared under the earlier ones.
    small->BeginFrame();
    std::string all;
    for (char32_t c : alphabet) {
        all += utf8(c);
    }
    FontAtlas::Layout crowded = small->LayOut(all, 48.0f, 0.0f);
    EXPECT_LT(crowded.glyphs.size(), alphabet.size());
    EXPECT_FALSE(crowded.glyphs.empty());
    std::vector<FontAtlas::GlyphQuad> reference = roomy->LayOut(all, 48.0f, 0.0f).glyphs;
    for (const FontAtlas::GlyphQuad& quad : crowded.glyphs) {
        ASSERT_GE(quad.page, 0);
        ASSERT_LT(quad.page, small->pageCount());
        // The same shape as the glyph at the same place in the roomy layout.
        bool matched = false;
        for (const FontAtlas::GlyphQuad& want : reference) {
            if (want.min == quad.min && want.max == quad.max) {
                matched = Texels(*small, quad) == Texels(*roomy, want);
            }
        }
        EXPECT_TRUE(matched);
    }
    // A glyph larger than a page is never placed, and never loops looking for room.
    auto tiny = Open(Plain(16, 2));
    EXPECT_TRUE(tiny->LayOut("W", 48.0f, 0.0f).glyphs.empty());
    EXPECT_FLOAT_EQ(tiny->Measure("W", 48.0f).x, roomy->Measure("W", 48.0f).x);
}

// Fallback fonts that are missing or not fonts are skipped without a word; a missing first font
// is an error that names it. An installed CJK font draws what DejaVu Sans lacks.
TEST(FontAtlasTest, DrawsWhatTheFirstFontLacksFromTheFallbacksThatAreInstalled) {
    ScratchFolder folder;
    std::filesystem::path notAFont = folder.path() / "notes.ttf";
    std::ofstream(notAFont) << "not a font";
    FontAtlas::Options options = Plain();
    options.fallbacks = {folder.path() / "missing.ttf", notAFont, kCjkFont};
    std::string error;
    auto atlas = FontAtlas::Load(FontAtlas::kDefaultFontPath, options, error);
    ASSERT_NE(atlas, nullptr) << error;
    EXPECT_TRUE(atlas->HasGlyph(U'Ж'));

    EXPECT_EQ(FontAtlas::Load(folder.path() / "missing.ttf", options, error), nullptr);
    EXPECT_NE(error.find("missing.ttf"), std::string::npos) << error;
    EXPECT_EQ(FontAtlas::Load(notAFont, options, error), nullptr);
    EXPECT_NE(error.find("not a TrueType font"), std::string::npos) << error;

    if (!std::filesystem::exists(kCjkFont)) {
        GTEST_SKIP() << kCjkFont << " is not installed (fonts-wqy-microhei)";
    }
    EXPECT_TRUE(atlas->HasGlyph(U'中'));
    FontAtlas::Layout layout = atlas->LayOut("中文 Ω", 48.0f, 0.5f);
    ASSERT_EQ(layout.glyphs.size(), 3u);
    for (const FontAtlas::GlyphQuad& quad : layout.glyphs) {
        EXPECT_TRUE(AnyInk(Texels(*atlas, quad)));
    }
}

// Lines break at spaces to stay within the width, and only there (or between CJK characters);
// a word wider than the line stays whole. Measuring and laying out agree on every case.
TEST(FontAtlasTest, BreaksLinesAtSpacesWithinTheWidth) {
    auto atlas = Open(Plain());
    const float h = 48.0f;
    auto width = [&](const char* text) { return atlas->Measure(text, h).x; };
    struct Case {
        const char* name;
        std::string text;
        float maxWidth;
        int lines;
        float blockWidth; // 0: not checked
    } cases[] = {
        {"no width, one line", "Drag up to climb", 0.0f, 1, width("Drag up to climb")},
        {"wide enough", "Drag up to climb", width("Drag up to climb") + 1.0f, 1, width("Drag up to climb")},
        {"two lines", "Drag up to climb", width("Drag up to") + 1.0f, 2, width("Drag up to")},
        {"as many words a line as fit", "Drag up to climb", width("climb") + 1.0f, 3, width("climb")},
        {"a word wider than the line", "Unbreakable", width("Unbr"), 1, width("Unbreakable")},
        {"spaces at a break are dropped", "aaa     aaa", width("aaa") + 1.0f, 2, width("aaa")},
        {"breaks and newlines", "aaa aaa\naaa", width("aaa") + 1.0f, 3, width("aaa")},
        {"empty", "", 100.0f, 1, 0.0f},
        {"Cyrillic", "Тяни вверх, чтобы залезть", width("Тяни вверх, чтобы") + 1.0f, 2,
         width("Тяни вверх, чтобы")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glm::vec2 measured = atlas->Measure(c.text, h, c.maxWidth);
        FontAtlas::Layout layout = atlas->LayOut(c.text, h, 0.5f, c.maxWidth);
        EXPECT_EQ(layout.lines, c.lines);
        EXPECT_FLOAT_EQ(measured.y, static_cast<float>(c.lines) * h);
        EXPECT_FLOAT_EQ(measured.x, c.blockWidth);
        EXPECT_EQ(measured, layout.size);
        for (const FontAtlas::GlyphQuad& quad : layout.glyphs) {
            EXPECT_GE(quad.min.x, -2.0f);
            EXPECT_LE(quad.max.x, layout.size.x + 2.0f);
        }
    }
    if (std::filesystem::exists(kCjkFont)) {
        FontAtlas::Options options = Plain();
        options.fallbacks = {kCjkFont};
        auto cjk = Open(options);
        float one = cjk->Measure("中", h).x;
        // Four ideographs, no space: two a line.
        EXPECT_EQ(cjk->LayOut("中文字体", h, 0.0f, 2.5f * one).lines, 2);
    }
}

} // namespace
