#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// The glyphs of one TrueType font rasterised into a single-channel texture (coverage 0..255),
// for the world labels and the UI texts. Baked once at start-up for printable ASCII, Latin-1
// (the division sign U+00F7 and the multiplication sign U+00D7 among them), common punctuation
// and the euro and minus signs; a code point outside these, or one the font lacks, draws as '?'.
//
// The font file is found at run time: the SHAMBLE_FONT environment variable when set, else
// DejaVu Sans at its Debian path (kDefaultFontPath).
class FontAtlas {
public:
    static constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // The pixel height glyphs are rasterised at; text of any size scales from it.
    static constexpr float kBakePixels = 48.0f;

    // One glyph placed on a line: its rectangle relative to the text block (pixels at the
    // requested line height, y up, the block's top-left corner at 0, 0) and its texture part.
    struct GlyphQuad {
        glm::vec2 min{0.0f}, max{0.0f};     // bottom-left and top-right corners
        glm::vec2 uvMin{0.0f}, uvMax{0.0f}; // texture fractions, v down from the texture's top
    };
    // A laid-out text: its glyphs and the size of its block (widest line x all lines).
    struct Layout {
        std::vector<GlyphQuad> glyphs;
        glm::vec2 size{0.0f};
    };

    // The font path chosen by the rule above.
    static std::filesystem::path ChosenFontPath();
    // Reads and bakes the font, or nullptr with a message naming the file and what is wrong.
    static std::unique_ptr<FontAtlas> Load(const std::filesystem::path& fontPath, std::string& error);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<unsigned char>& pixels() const { return pixels_; }
    // Whether the font itself has a glyph for the code point (not the '?' stand-in).
    bool HasGlyph(char32_t codePoint) const;

    // Lays out a UTF-8 text of one or more lines ("\n") at a line height in pixels. Each line
    // is placed inside the block by `align`: 0 left, 0.5 centred, 1 right.
    Layout LayOut(std::string_view utf8, float lineHeight, float align) const;

    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

private:
    FontAtlas();
    struct Baked;
    int Index(char32_t codePoint) const;

    std::unique_ptr<Baked> baked_;
    std::vector<unsigned char> pixels_;
    int width_ = 0;
    int height_ = 0;
};

} // namespace engine
