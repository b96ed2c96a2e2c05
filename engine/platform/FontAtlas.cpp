/*
 * Turns UTF-8 text into textured quads, rasterising glyphs only when a layout first needs them.
 * Shape is the common path: it resolves each character to a font and glyph through the glyphs_
 * cache and breaks lines in pixels at kBakePixels; Measure scales the result, while LayOut also
 * puts each glyph on a page through Place and PlaceOn. A cached glyph's page index must agree with
 * what pages_ holds, which is why ClearPage resets both together. Call BeginFrame before a frame's
 * layouts and upload the pages from TakeChangedPages after them, before drawing.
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

// Sharper glyphs when a label is drawn a little larger or smaller than the bake size.
constexpr int kOversample = 2;
// Free texels around every glyph, so that linear filtering never reads a neighbour.
constexpr int kPadding = 1;
constexpr char32_t kMissing = U'?';

// Characters a line may break before without a space: the ideographs, kana and hangul of CJK
// texts, which put no spaces between words.
bool BreaksAround(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Punctuation that stays with the character before it (no line starts with it).
bool ClosesLine(char32_t c) {
    // Tested only on the character after a possible break, so a line may still break behind such a
    // mark when an ideograph follows it.
    return c == U',' || c == U'.' || c == U'!' || c == U'?' || c == U':' || c == U';' || c == U')' ||
           c == 0x3001 || c == 0x3002 || c == 0xFF01 || c == 0xFF0C || c == 0xFF1F || c == 0xFF09;
}

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

} // namespace

// One font of the chain. The stb info keeps a pointer into data, so data must not change while the
// face is usable.
struct FontAtlas::Face {
    std::filesystem::path path;
    // Set before the file is read, so a font that fails to open is not read again for every
    // character.
    bool tried = false;
    bool usable = false;
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float scale = 1.0f; // font units to pixels at kBakePixels
};

// One square coverage bitmap with its packer. The packer holds pointers to nodes and into itself,
// so nodes must keep its size and a Page must not move; pages_ therefore stores pointers and can
// grow freely.
struct FontAtlas::Page {
    std::vector<unsigned char> pixels;
    std::vector<stbrp_node> nodes;
    stbrp_context packer{};
    // The frame_ value when a glyph here was last placed or reused; Place compares it to choose a
    // page to refill.
    std::uint64_t lastUsed = 0;
};

namespace {

bool OpenFace(const std::filesystem::path& path, std::vector<unsigned char>& data, stbtt_fontinfo& info,
              std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path.string() + ": the font cannot be read (set SHAMBLE_FONT to a TrueType file)";
        return false;
    }
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file has no header to look at, so it takes the same -1 as data that is no font. For
    // a font collection, index 0 selects its first font.
    int offset = data.empty() ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
    if (offset < 0 || stbtt_InitFont(&info, data.data(), offset) == 0) {
        error = path.string() + ": not a TrueType font";
        return false;
    }
    return true;
}

} // namespace

// Defaulted here rather than in the header because destroying the unique_ptr members needs Face
// and Page to be complete types.
FontAtlas::FontAtlas() = default;
FontAtlas::~FontAtlas() = default;

std::filesystem::path FontAtlas::ChosenFontPath() {
    // A variable that is set but empty counts as unset.
    if (const char* chosen = std::getenv("SHAMBLE_FONT"); chosen != nullptr && *chosen != '\0') {
        return chosen;
    }
    return kDefaultFontPath;
}

std::unique_ptr<FontAtlas> FontAtlas::Load(const std::filesystem::path& fontPath, std::string& error) {
    return Load(fontPath, Options{}, error);
}

std::unique_ptr<FontAtlas> FontAtlas::Load(const std::filesystem::path& fontPath, const Options& options,
                                           std::string& error) {
    std::unique_ptr<FontAtlas> atlas(new FontAtlas());
    auto main = std::make_unique<Face>();
    main->path = fontPath;
    main->tried = true;
    if (!OpenFace(fontPath, main->data, main->info, error)) {
        return nullptr;
    }
    main->usable = true;
    main->scale = stbtt_ScaleForPixelHeight(&main->info, kBakePixels);
    // The main font is face 0 and usable from here on; LayOut reads its metrics without checking.
    // The fallbacks after it hold only a path until FaceAt opens them.
    atlas->faces_.push_back(std::move(main));
    for (const std::filesystem::path& fallback : options.fallbacks) {
        if (fallback != fontPath) {
            atlas->faces_.push_back(std::make_unique<Face>());
            atlas->faces_.back()->path = fallback;
        }
    }
    // The lower bounds keep LayOut's division by the page size valid and leave at least one page
    // to place glyphs on.
    atlas->pageSize_ = std::max(options.pageSize, 16);
    atlas->maxPages_ = std::max(options.maxPages, 1);
    return atlas;
}

// Returns null for a face that cannot be used. It is const yet fills the face in, since opening a
// font late does not change what a caller sees.
const FontAtlas::Face* FontAtlas::FaceAt(int index) const {
    Face& face = *faces_[static_cast<std::size_t>(index)];
    if (!face.tried) {
        // Read the first time a character needs it: a CJK font is large, and most texts never do.
        face.tried = true;
        std::string ignored;
        std::error_code code;
        face.usable = std::filesystem::is_regular_file(face.path, code) &&
                      OpenFace(face.path, face.data, face.info, ignored);
        if (face.usable) {
            face.scale = stbtt_ScaleForPixelHeight(&face.info, kBakePixels);
        } else {
            face.data.clear();
        }
    }
    return face.usable ? &face : nullptr;
}

// Looks a character up once and caches the answer, failures included. The returned reference
// outlives later insertions, because unordered_map never moves its elements; Shape relies on this
// when it resolves the previous character while holding the current glyph.
const FontAtlas::Glyph& FontAtlas::Resolve(char32_t codePoint) const {
    if (auto it = glyphs_.find(codePoint); it != glyphs_.end()) {
        return it->second;
    }
    Glyph glyph;
    // Other control characters keep face -1 and advance 0: they take no room and are not drawn. A
    // tab is as wide as one space.
    if (codePoint >= 0x20 || codePoint == U'\t') {
        char32_t wanted = codePoint == U'\t' ? U' ' : codePoint;
        for (int i = 0; i < static_cast<int>(faces_.size()); ++i) {
            // A character of the first font never reads the fallbacks.
            const Face* face = FaceAt(i);
            int index = face ? stbtt_FindGlyphIndex(&face->info, static_cast<int>(wanted)) : 0;
            if (index != 0) {
                glyph.face = i;
                glyph.index = index;
                break;
            }
        }
        // Excluding '?' itself ends the recursion when no font has even that glyph; the character
        // then stays at face -1.
        if (glyph.face < 0 && codePoint != kMissing) {
            glyph = Resolve(kMissing);
            glyph.missing = true; // drawn as the '?' glyph itself
        }
        if (glyph.face >= 0) {
            int advance = 0;
            int bearing = 0;
            const Face& face = *faces_[static_cast<std::size_t>(glyph.face)];
            stbtt_GetGlyphHMetrics(&face.info, glyph.index, &advance, &bearing);
            glyph.advance = static_cast<float>(advance) * face.scale;
        }
    }
    return glyphs_.emplace(codePoint, glyph).first->second;
}

bool FontAtlas::HasGlyph(char32_t codePoint) const {
    const Glyph& glyph = Resolve(codePoint);
    if (glyph.face < 0) {
        return false;
    }
    return stbtt_FindGlyphIndex(&faces_[static_cast<std::size_t>(glyph.face)]->info,
                                static_cast<int>(codePoint == U'\t' ? U' ' : codePoint)) == glyph.index;
}

float FontAtlas::Kerning(const Glyph& left, const Glyph& right) const {
    // Glyph indices mean something only within their own font, so a pair from two fonts gets no
    // kerning.
    if (left.face < 0 || left.face != right.face) {
        return 0.0f;
    }
    const Face& face = *faces_[static_cast<std::size_t>(left.face)];
    return face.scale * static_cast<float>(stbtt_GetGlyphKernAdvance(&face.info, left.index, right.index));
}

// Works in pixels at kBakePixels; a maxWidth of 0 or less turns wrapping off. Empty text and a
// trailing "\n" each still yield a line, as "a\n" gives two, so lineWidths is never empty and the
// callers may take its maximum.
FontAtlas::Shaped FontAtlas::Shape(std::string_view utf8, float maxWidth) const {
    Shaped shaped;
    std::u32string text = DecodeUtf8(utf8);
    std::size_t start = 0;
    int line = 0;
    // One paragraph (a run between "\n") at a time, broken into lines of at most maxWidth.
    while (start <= text.size()) {
        std::size_t end = text.find(U'\n', start);
        if (end == std::u32string::npos) {
            end = text.size();
        }
        // Pen positions along the whole paragraph, kerning included: x[i] is where glyph i
        // starts, x[i + 1] where the next would.
        std::size_t count = end - start;
        std::vector<float> x(count + 1, 0.0f);
        for (std::size_t i = 0; i < count; ++i) {
            const Glyph& glyph = Resolve(text[start + i]);
            float kern = i > 0 ? Kerning(Resolve(text[start + i - 1]), glyph) : 0.0f;
            // Kerning moves this glyph and all after it: if the first advance is 20 and the
            // kerning -2, x[1] goes from 20 to 18 and x[2] builds on 18.
            x[i] += kern;
            x[i + 1] = x[i] + glyph.advance;
        }
        auto emit = [&](std::size_t from, std::size_t to, bool trim) {
            // Spaces at a break belong to neither line.
            std::size_t last = to;
            if (trim) {
                while (last > from && IsSpace(text[start + last - 1])) {
                    --last;
                }
            }
            float origin = from < count ? x[from] : 0.0f;
            for (std::size_t i = from; i < last; ++i) {
                char32_t c = text[start + i];
                // A missing character is passed on as '?', so LayOut places the one cached '?'
                // glyph instead of a copy per character.
                shaped.glyphs.push_back({Resolve(c).missing ? kMissing : c, x[i] - origin, line});
            }
            shaped.lineWidths.push_back(last > from ? x[last] - origin : 0.0f);
            ++line;
        };
        // Trailing spaces do not count, so a line is not broken just because the space after its
        // last word sticks out.
        auto widthOf = [&](std::size_t from, std::size_t to) {
            while (to > from && IsSpace(text[start + to - 1])) {
                --to;
            }
            return to > from ? x[to] - x[from] : 0.0f;
        };
        if (maxWidth <= 0.0f || x[count] <= maxWidth) {
            emit(0, count, false);
        } else {
            std::size_t from = 0;
            while (from < count) {
                // The farthest break that keeps the line within the width; the first one when
                // none does (a word wider than the line stays whole).
                std::size_t chosen = count;
                bool fits = widthOf(from, count) <= maxWidth;
                if (!fits) {
                    // 0 means no break found yet; it cannot be a real break, as candidates start
                    // at from + 1.
                    chosen = 0;
                    for (std::size_t i = from + 1; i < count; ++i) {
                        char32_t c = text[start + i];
                        char32_t before = text[start + i - 1];
                        bool breakable =
                            (IsSpace(c) && !IsSpace(before)) ||
                            ((BreaksAround(c) || BreaksAround(before)) && !IsSpace(before) && !ClosesLine(c));
                        if (!breakable) {
                            continue;
                        }
                        // With a maxWidth of 100 and breaks at widths 60, 90 and 120, chosen moves
                        // to 60, then 90, and the search stops at 120. If the first break is
                        // already at 120, it is taken.
                        if (widthOf(from, i) <= maxWidth || chosen == 0) {
                            chosen = i;
                        }
                        if (widthOf(from, i) > maxWidth) {
                            break;
                        }
                    }
                    if (chosen == 0) {
                        chosen = count;
                    }
                }
                emit(from, chosen, true);
                // chosen is always beyond from, so the loop advances. Skipping the spaces here
                // keeps them off the start of the next line, and trailing ones do not produce an
                // extra empty line.
                from = chosen;
                while (from < count && IsSpace(text[start + from])) {
                    ++from;
                }
            }
        }
        // Steps over the "\n"; after the last paragraph this passes text.size() and ends the loop.
        start = end + 1;
    }
    return shaped;
}

glm::vec2 FontAtlas::Measure(std::string_view utf8, float lineHeight, float maxWidth) const {
    float scale = lineHeight / kBakePixels;
    // The width limit is converted to bake pixels for Shape: at a line height of 24 the scale is
    // 0.5, so 100 becomes 200.
    Shaped shaped = Shape(utf8, maxWidth > 0.0f ? maxWidth / scale : 0.0f);
    float widest = *std::max_element(shaped.lineWidths.begin(), shaped.lineWidths.end());
    return glm::vec2(widest, static_cast<float>(shaped.lineWidths.size()) * kBakePixels) * scale;
}

FontAtlas::Layout FontAtlas::LayOut(std::string_view utf8, float lineHeight, float align, float maxWidth) {
    Layout layout;
    float scale = lineHeight / kBakePixels;
    Shaped shaped = Shape(utf8, maxWidth > 0.0f ? maxWidth / scale : 0.0f);
    float blockWidth = *std::max_element(shaped.lineWidths.begin(), shaped.lineWidths.end());
    layout.lines = static_cast<int>(shaped.lineWidths.size());
    layout.size = glm::vec2(blockWidth, static_cast<float>(layout.lines) * kBakePixels) * scale;
    // The first font's ascent sets the baseline for every glyph, so characters from fallback fonts
    // sit on the same line.
    const float ascent = [&] {
        int up = 0;
        int down = 0;
        int gap = 0;
        stbtt_GetFontVMetrics(&faces_[0]->info, &up, &down, &gap);
        return static_cast<float>(up) * faces_[0]->scale;
    }();
    const float inverse = 1.0f / static_cast<float>(pageSize_);
    for (const Placed& placed : shaped.glyphs) {
        // The entry lives in the mutable glyphs_ map, so writing its page position through the
        // cast is valid, and later layouts find the glyph already placed.
        Glyph& glyph = const_cast<Glyph&>(Resolve(placed.codePoint));
        // Place must run before empty is read, since it is what discovers that a glyph has no
        // pixels.
        if (glyph.face < 0 || !Place(glyph) || glyph.empty) {
            continue;
        }
        // In a block 200 wide, a line of 120 moves right by 40 at align 0.5 and by 80 at align 1.
        float shift = (blockWidth - shaped.lineWidths[static_cast<std::size_t>(placed.line)]) * align;
        float penY = ascent + static_cast<float>(placed.line) * kBakePixels;
        float left = placed.x + shift;
        GlyphQuad out;
        out.page = glyph.page;
        // Glyph offsets run downwards from the baseline, so the sign is flipped and yoff2, the
        // lower edge, gives min. Likewise uvMin takes y1, the lower row on the page.
        out.min = glm::vec2(left + glyph.xoff, -(penY + glyph.yoff2)) * scale;
        out.max = glm::vec2(left + glyph.xoff2, -(penY + glyph.yoff)) * scale;
        out.uvMin = glm::vec2(static_cast<float>(glyph.x0), static_cast<float>(glyph.y1)) * inverse;
        out.uvMax = glm::vec2(static_cast<float>(glyph.x1), static_cast<float>(glyph.y0)) * inverse;
        layout.glyphs.push_back(out);
    }
    return layout;
}

// Puts the glyph on a page unless it is there: into free space, a new page, or the least
// recently used page refilled.
bool FontAtlas::Place(Glyph& glyph) {
    if (glyph.empty) {
        return true;
    }
    if (glyph.page >= 0) {
        // Marking the page as used in this frame keeps it from being cleared while quads already
        // laid out point to it.
        pages_[static_cast<std::size_t>(glyph.page)]->lastUsed = frame_;
        return true;
    }
    if (glyph.unplaceable) {
        return false;
    }
    const Face& face = *faces_[static_cast<std::size_t>(glyph.face)];
    const float s = face.scale * static_cast<float>(kOversample);
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    stbtt_GetGlyphBitmapBoxSubpixel(&face.info, glyph.index, s, s, 0.0f, 0.0f, &x0, &y0, &x1, &y1);
    if (x1 <= x0 || y1 <= y0) {
        glyph.empty = true; // nothing to draw (a space)
        return true;
    }
    // Room for the padding and for the one texel by which the oversampling filter widens a glyph:
    // a 30 x 40 box needs 32 x 42.
    int width = x1 - x0 + kPadding + kOversample - 1;
    int height = y1 - y0 + kPadding + kOversample - 1;
    if (width > pageSize_ || height > pageSize_) {
        glyph.unplaceable = true;
        return false;
    }
    for (int page = 0; page < static_cast<int>(pages_.size()); ++page) {
        if (PlaceOn(page, glyph, width, height)) {
            return true;
        }
    }
    if (static_cast<int>(pages_.size()) < maxPages_) {
        return PlaceOn(-1, glyph, width, height);
    }
    // Starts at page 1, so the first page is never refilled; pages used in this frame are passed
    // over. If none is left the glyph is not marked unplaceable, and a later layout tries again.
    int oldest = -1;
    for (int page = 1; page < static_cast<int>(pages_.size()); ++page) {
        std::uint64_t used = pages_[static_cast<std::size_t>(page)]->lastUsed;
        if (used != frame_ && (oldest < 0 || used < pages_[static_cast<std::size_t>(oldest)]->lastUsed)) {
            oldest = page;
        }
    }
    if (oldest < 0) {
        return false;
    }
    ClearPage(oldest);
    return PlaceOn(oldest, glyph, width, height);
}

// Packs the glyph's rectangle on `page` (-1: a new page) and rasterises it there.
bool FontAtlas::PlaceOn(int page, Glyph& glyph, int width, int height) {
    if (page < 0) {
        auto fresh = std::make_unique<Page>();
        fresh->pixels.assign(static_cast<std::size_t>(pageSize_) * static_cast<std::size_t>(pageSize_), 0);
        // As many nodes as the page has columns, so the packer cannot run out of them.
        fresh->nodes.resize(static_cast<std::size_t>(pageSize_));
        stbrp_init_target(&fresh->packer, pageSize_, pageSize_, fresh->nodes.data(), pageSize_);
        pages_.push_back(std::move(fresh));
        page = static_cast<int>(pages_.size()) - 1;
        changed_.push_back(page);
    }
    Page& target = *pages_[static_cast<std::size_t>(page)];
    stbrp_rect rect{};
    rect.w = width;
    rect.h = height;
    stbrp_pack_rects(&target.packer, &rect, 1);
    if (rect.was_packed == 0) {
        return false;
    }
    const Face& face = *faces_[static_cast<std::size_t>(glyph.face)];
    const float s = face.scale * static_cast<float>(kOversample);
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    stbtt_GetGlyphBitmapBox(&face.info, glyph.index, s, s, &x0, &y0, &x1, &y1);
    // Padding is only on the left and top; a neighbour to the right or below brings its own.
    int left = rect.x + kPadding;
    int top = rect.y + kPadding;
    int w = rect.w - kPadding;
    int h = rect.h - kPadding;
    float subX = 0.0f;
    float subY = 0.0f;
    stbtt_MakeGlyphBitmapSubpixelPrefilter(&face.info, target.pixels.data() + left + top * pageSize_, w, h,
                                           pageSize_, s, s, 0.0f, 0.0f, kOversample, kOversample, &subX,
                                           &subY, glyph.index);
    constexpr float kRecip = 1.0f / static_cast<float>(kOversample);
    glyph.page = page;
    glyph.x0 = left;
    glyph.y0 = top;
    glyph.x1 = left + w;
    glyph.y1 = top + h;
    // Offsets go from oversampled texels back to bake pixels, and subX undoes the filter's shift.
    // With x0 = 4, w = 31 and a subX of -0.25, xoff is 1.75 and xoff2 is 17.25.
    glyph.xoff = static_cast<float>(x0) * kRecip + subX;
    glyph.yoff = static_cast<float>(y0) * kRecip + subY;
    glyph.xoff2 = static_cast<float>(x0 + w) * kRecip + subX;
    glyph.yoff2 = static_cast<float>(y0 + h) * kRecip + subY;
    target.lastUsed = frame_;
    if (std::find(changed_.begin(), changed_.end(), page) == changed_.end()) {
        changed_.push_back(page);
    }
    return true;
}

// Empties a page for reuse. Old pixels would otherwise show around new glyphs, and a cached glyph
// still naming this page would draw whatever replaces it; with page -1, Place rasterises it again.
// PlaceOn reports the page as changed once the new glyph is in.
void FontAtlas::ClearPage(int page) {
    Page& target = *pages_[static_cast<std::size_t>(page)];
    std::fill(target.pixels.begin(), target.pixels.end(), 0);
    stbrp_init_target(&target.packer, pageSize_, pageSize_, target.nodes.data(), pageSize_);
    for (auto& [codePoint, glyph] : glyphs_) {
        if (glyph.page == page) {
            glyph.page = -1;
        }
    }
}

const std::vector<unsigned char>& FontAtlas::pixels(int page) const {
    return pages_[static_cast<std::size_t>(page)]->pixels;
}

std::vector<int> FontAtlas::TakeChangedPages() {
    std::vector<int> changed;
    // The swap also empties the list, so each change is handed out once and the caller must upload
    // every page it gets.
    changed.swap(changed_);
    std::sort(changed.begin(), changed.end());
    return changed;
}

std::size_t FontAtlas::placedGlyphs() const {
    std::size_t count = 0;
    for (const auto& [codePoint, glyph] : glyphs_) {
        if (glyph.page >= 0) {
            ++count;
        }
    }
    return count;
}

} // namespace engine
