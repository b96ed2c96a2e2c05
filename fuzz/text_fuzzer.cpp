// Fuzzes the text layer: arbitrary bytes as a label's UTF-8, laid out at a width of the first
// byte on an atlas of two small pages. Decoding yields only Unicode scalar values, measuring
// agrees with the layout, every glyph is on a page that exists, and nothing crashes or loops.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/FontAtlas.h"
#include "engine/render/Utf8.h"

namespace {

[[noreturn]] void Broken(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

engine::FontAtlas& Atlas() {
    static std::unique_ptr<engine::FontAtlas> atlas = [] {
        engine::FontAtlas::Options options;
        options.pageSize = 256;
        options.maxPages = 2;
        std::string error;
        auto loaded = engine::FontAtlas::Load(engine::FontAtlas::kDefaultFontPath, options, error);
        if (!loaded) {
            Broken(error);
        }
        return loaded;
    }();
    return *atlas;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > 4096) {
        return 0;
    }
    const float maxWidth = static_cast<float>(data[0]) * 4.0f;
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    for (char32_t c : engine::DecodeUtf8(text)) {
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            Broken("decoded a code point that is no scalar value");
        }
    }
    engine::FontAtlas& atlas = Atlas();
    atlas.BeginFrame();
    glm::vec2 measured = atlas.Measure(text, 40.0f, maxWidth);
    engine::FontAtlas::Layout layout = atlas.LayOut(text, 40.0f, 0.5f, maxWidth);
    if (measured != layout.size) {
        Broken("the measure and the layout part");
    }
    for (const engine::FontAtlas::GlyphQuad& quad : layout.glyphs) {
        if (quad.page < 0 || quad.page >= atlas.pageCount()) {
            Broken("a glyph on a page that does not exist");
        }
    }
    return 0;
}
