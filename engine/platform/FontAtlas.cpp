/*
 * Bakes a fixed set of characters from a TrueType file into one texture and lays text out as quads
 * that refer to it. Load packs the ranges at kBakePixels, and returns null with a message when a
 * stage reports failure. Index finds a character's place in the packed data, which follows kRanges
 * order, so both must walk the same table. LayOut works at the bake size and scales at the end.
 */
#include "engine/platform/FontAtlas.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

// The implementations live in libstb.
#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include "engine/render/Utf8.h"

namespace engine {
namespace {

struct Range {
    char32_t first;
    int count;
};
// Printable ASCII, Latin-1 (with the division and multiplication signs), dashes, quotes and
// the ellipsis, the euro sign, the minus sign and the replacement character.
constexpr Range kRanges[] = {{0x20, 95}, {0xA0, 96}, {0x2010, 24}, {0x20AC, 1}, {0x2212, 1}, {0xFFFD, 1}};
// Sharper glyphs when a label is drawn a little larger or smaller than the bake size.
constexpr unsigned kOversample = 2;
constexpr int kAtlasWidth = 2048;
constexpr int kAtlasHeight = 2048;

} // namespace

// info refers to the bytes of fontData, so those must stay unchanged for as long as the atlas is
// used.
struct FontAtlas::Baked {
    std::vector<unsigned char> fontData;
    stbtt_fontinfo info{};
    float scale = 1.0f;                  // font units to pixels at kBakePixels
    float ascent = 0.0f;                 // pixels at kBakePixels, above the baseline
    std::vector<stbtt_packedchar> chars; // all ranges, in kRanges order
};

FontAtlas::FontAtlas() : baked_(std::make_unique<Baked>()) {}
FontAtlas::~FontAtlas() = default;

std::filesystem::path FontAtlas::ChosenFontPath() {
    // An empty variable counts as unset.
    if (const char* chosen = std::getenv("SHAMBLE_FONT"); chosen != nullptr && *chosen != '\0') {
        return chosen;
    }
    return kDefaultFontPath;
}

std::unique_ptr<FontAtlas> FontAtlas::Load(const std::filesystem::path& fontPath, std::string& error) {
    std::ifstream in(fontPath, std::ios::binary);
    if (!in) {
        error = fontPath.string() + ": the font cannot be read (set SHAMBLE_FONT to a TrueType file)";
        return nullptr;
    }
    std::unique_ptr<FontAtlas> atlas(new FontAtlas());
    Baked& baked = *atlas->baked_;
    baked.fontData.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const unsigned char* data = baked.fontData.data();
    int offset = stbtt_GetFontOffsetForIndex(data, 0);
    if (baked.fontData.empty() || offset < 0 || stbtt_InitFont(&baked.info, data, offset) == 0) {
        error = fontPath.string() + ": not a TrueType font";
        return nullptr;
    }
    // At this scale ascent to descent spans kBakePixels, the same distance LayOut steps from line
    // to line.
    baked.scale = stbtt_ScaleForPixelHeight(&baked.info, kBakePixels);
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&baked.info, &ascent, &descent, &lineGap);
    baked.ascent = static_cast<float>(ascent) * baked.scale;

    int total = 0;
    for (const Range& range : kRanges) {
        total += range.count;
    }
    // Sized in full, to 218 entries, before pointers into it are handed out below; growing it
    // later would leave them dangling.
    baked.chars.resize(static_cast<std::size_t>(total));
    std::vector<stbtt_pack_range> ranges;
    int at = 0;
    for (const Range& range : kRanges) {
        stbtt_pack_range packRange{};
        packRange.font_size = kBakePixels;
        packRange.first_unicode_codepoint_in_range = static_cast<int>(range.first);
        packRange.num_chars = range.count;
        packRange.chardata_for_range = baked.chars.data() + at;
        ranges.push_back(packRange);
        at += range.count;
    }

    atlas->width_ = kAtlasWidth;
    atlas->height_ = kAtlasHeight;
    atlas->pixels_.assign(static_cast<std::size_t>(kAtlasWidth) * kAtlasHeight, 0);
    stbtt_pack_context pack;
    // One byte per pixel, rows without gaps, and one pixel of padding so that filtering does not
    // mix neighbouring glyphs.
    if (stbtt_PackBegin(&pack, atlas->pixels_.data(), kAtlasWidth, kAtlasHeight, 0, 1, nullptr) == 0) {
        error = fontPath.string() + ": the glyph atlas cannot be set up";
        return nullptr;
    }
    // Has to come before the ranges are packed, since it changes the size of the glyph rectangles.
    stbtt_PackSetOversampling(&pack, kOversample, kOversample);
    int packed = stbtt_PackFontRanges(&pack, data, 0, ranges.data(), static_cast<int>(ranges.size()));
    stbtt_PackEnd(&pack);
    if (packed == 0) {
        error = fontPath.string() + ": the glyphs do not fit the atlas";
        return nullptr;
    }
    return atlas;
}

// Glyph 0 is the font's missing glyph. A character that the font does have still fails when it
// lies outside the baked ranges.
bool FontAtlas::HasGlyph(char32_t codePoint) const {
    return stbtt_FindGlyphIndex(&baked_->info, static_cast<int>(codePoint)) != 0 && Index(codePoint) >= 0;
}

// Adds up the sizes of the ranges passed over: U+00A9 skips 95 and lies 9 into the second range,
// giving 104. A character outside the ranges gives -1.
int FontAtlas::Index(char32_t codePoint) const {
    int at = 0;
    for (const Range& range : kRanges) {
        if (codePoint >= range.first && codePoint < range.first + static_cast<char32_t>(range.count)) {
            return at + static_cast<int>(codePoint - range.first);
        }
        at += range.count;
    }
    return -1;
}

FontAtlas::Layout FontAtlas::LayOut(std::string_view utf8, float lineHeight, float align) const {
    Layout layout;
    std::u32string text = DecodeUtf8(utf8);
    float scale = lineHeight / kBakePixels;

    // First pass at the bake size, y down from the block's top: glyphs and line widths.
    struct Placed {
        stbtt_aligned_quad quad;
        std::size_t line;
    };
    std::vector<Placed> placed;
    std::vector<float> lineWidths{0.0f};
    float penX = 0.0f;
    char32_t previous = 0;
    for (char32_t c : text) {
        if (c == U'\n') {
            lineWidths.back() = penX;
            lineWidths.push_back(0.0f);
            penX = 0.0f;
            previous = 0;
            continue;
        }
        // The question mark lies in the first range, so Index(shown) below is not negative; a tab,
        // like other unbaked characters, becomes one.
        char32_t shown = HasGlyph(c) ? c : U'?';
        if (previous != 0) {
            penX += baked_->scale * static_cast<float>(stbtt_GetCodepointKernAdvance(
                                        &baked_->info, static_cast<int>(previous), static_cast<int>(shown)));
        }
        float penY = baked_->ascent + static_cast<float>(lineWidths.size() - 1) * kBakePixels;
        Placed glyph{};
        glyph.line = lineWidths.size() - 1;
        // Moves penX on by the glyph's advance; the final 0 keeps fractional positions.
        stbtt_GetPackedQuad(baked_->chars.data(), width_, height_, Index(shown), &penX, &penY, &glyph.quad,
                            0);
        if (glyph.quad.x1 > glyph.quad.x0) {
            placed.push_back(glyph);
        }
        previous = shown;
    }
    lineWidths.back() = penX;

    float blockWidth = *std::max_element(lineWidths.begin(), lineWidths.end());
    // Empty text still counts as one line: width 0, height lineHeight.
    layout.size = glm::vec2(blockWidth, static_cast<float>(lineWidths.size()) * kBakePixels) * scale;
    for (const Placed& glyph : placed) {
        // An align of 0 keeps lines at the left, 0.5 centres them and 1 moves them to the right
        // edge of the widest line.
        float shift = (blockWidth - lineWidths[glyph.line]) * align;
        const stbtt_aligned_quad& q = glyph.quad;
        GlyphQuad out;
        // Turns y upwards, with the block's top at 0: a quad from 10 down to 30 gets -30 as its
        // minimum and -10 as its maximum, before scaling. The lower edge is now the minimum, so
        // uvMin takes t1.
        out.min = glm::vec2(q.x0 + shift, -q.y1) * scale;
        out.max = glm::vec2(q.x1 + shift, -q.y0) * scale;
        out.uvMin = {q.s0, q.t1};
        out.uvMax = {q.s1, q.t0};
        layout.glyphs.push_back(out);
    }
    return layout;
}

} // namespace engine
