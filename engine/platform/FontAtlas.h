#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// The glyphs of a chain of TrueType fonts, rasterised on demand into single-channel pages
// (coverage 0..255), for the world labels and the UI texts.
//
// A character is drawn from the first font of the chain that has it: the game's font (DejaVu
// Sans by default, or the SHAMBLE_FONT file), then the fallback fonts that are installed
// (kFallbackFontPaths: a CJK font), each read only when a character needs it. A character no
// font has draws as '?'; a byte sequence that is not UTF-8 draws as U+FFFD (DecodeUtf8).
//
// A glyph is rasterised the first time it is laid out and packed into free space on a page; a
// page that is full is followed by a new one, up to the page limit. With every page full, the
// page whose glyphs were used least recently (not in the current frame, and never the first)
// is cleared and filled again; its glyphs are rasterised anew when next used. A glyph that
// still finds no room (every page in use in this frame) draws as nothing. The renderer uploads
// the pages that TakeChangedPages names before it draws the frame's texts.
//
// Measuring and laying out share one path (Shape): advances, kerning between glyphs of one
// font, lines at "\n" and, given a width, line breaks at spaces (and between CJK characters)
// so that no line is wider than it unless a single word is.
class FontAtlas {
public:
    static constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // Fonts for the characters the game's font lacks, in order; those not installed are skipped.
    static constexpr const char* kFallbackFontPaths[] = {
        "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
        "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
        "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    };
    // The pixel height glyphs are rasterised at; text of any size scales from it.
    static constexpr float kBakePixels = 48.0f;

    struct Options {
        int pageSize = 1024; // pixels along each side of a page
        int maxPages = 8;    // pages kept at most before the least recently used is refilled
        std::vector<std::filesystem::path> fallbacks{std::begin(kFallbackFontPaths),
                                                     std::end(kFallbackFontPaths)};
    };

    // One glyph placed on a line: its rectangle relative to the text block (pixels at the
    // requested line height, y up, the block's top-left corner at 0, 0), its page and its part
    // of the page.
    struct GlyphQuad {
        glm::vec2 min{0.0f}, max{0.0f};     // bottom-left and top-right corners
        glm::vec2 uvMin{0.0f}, uvMax{0.0f}; // page fractions, v down from the page's top
        int page = 0;
    };
    // A laid-out text: its glyphs and the size of its block (widest line x all lines).
    struct Layout {
        std::vector<GlyphQuad> glyphs;
        glm::vec2 size{0.0f};
        int lines = 0;
    };

    // The font path chosen by the rule above.
    static std::filesystem::path ChosenFontPath();
    // Reads the game's font, or nullptr with a message naming the file and what is wrong. A
    // fallback that is missing or not a font is skipped without a word.
    static std::unique_ptr<FontAtlas> Load(const std::filesystem::path& fontPath, std::string& error);
    static std::unique_ptr<FontAtlas> Load(const std::filesystem::path& fontPath, const Options& options,
                                           std::string& error);

    int pageSize() const { return pageSize_; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    const std::vector<unsigned char>& pixels(int page) const;
    // The pages new or changed since the last call, in order.
    std::vector<int> TakeChangedPages();
    // Starts a frame: pages used from now on are kept until the next one.
    void BeginFrame() { ++frame_; }
    // Glyphs on the pages now.
    std::size_t placedGlyphs() const;

    // Whether a font of the chain has a glyph for the code point (not the '?' stand-in).
    bool HasGlyph(char32_t codePoint) const;

    // The block a UTF-8 text takes at a line height in pixels, broken into lines no wider than
    // `maxWidth` pixels where it can be (0: lines only at "\n").
    glm::vec2 Measure(std::string_view utf8, float lineHeight, float maxWidth = 0.0f) const;
    // Lays the text out as Measure does and places its glyphs on the pages. Each line is placed
    // inside the block by `align`: 0 left, 0.5 centred, 1 right.
    Layout LayOut(std::string_view utf8, float lineHeight, float align, float maxWidth = 0.0f);

    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

private:
    struct Face;
    struct Page;
    // A character as drawn: the font and glyph that show it and its advance at the bake size.
    struct Glyph {
        int face = -1; // -1: nothing to draw (a control character, or no stand-in)
        int index = 0;
        float advance = 0.0f;
        // Where it is on a page, once placed.
        int page = -1;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float xoff = 0.0f, yoff = 0.0f, xoff2 = 0.0f, yoff2 = 0.0f;
        bool unplaceable = false; // larger than a page
        bool empty = false;       // no pixels (a space)
        bool missing = false;     // no font has it: drawn as '?'
    };
    // One glyph of a shaped text: the character and its pen position at the bake size.
    struct Placed {
        char32_t codePoint;
        float x;
        int line;
    };
    struct Shaped {
        std::vector<Placed> glyphs;
        std::vector<float> lineWidths;
    };

    FontAtlas();
    const Face* FaceAt(int index) const;
    const Glyph& Resolve(char32_t codePoint) const;
    float Kerning(const Glyph& left, const Glyph& right) const;
    Shaped Shape(std::string_view utf8, float maxWidth) const;
    bool Place(Glyph& glyph);
    bool PlaceOn(int page, Glyph& glyph, int width, int height);
    void ClearPage(int page);

    mutable std::vector<std::unique_ptr<Face>> faces_;
    mutable std::unordered_map<char32_t, Glyph> glyphs_;
    std::vector<std::unique_ptr<Page>> pages_;
    std::vector<int> changed_;
    int pageSize_ = 1024;
    int maxPages_ = 8;
    std::uint64_t frame_ = 0;
};

} // namespace engine
