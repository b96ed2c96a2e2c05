// The text layer's costs: measuring and laying out a screen's texts once their glyphs are on the
// atlas (every frame), and a glyph's first drawing (rasterised and packed, once per glyph). A
// plain program that prints medians; the tests never run it.
//
//     build/bench/text_bench
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/FontAtlas.h"

namespace {

using Clock = std::chrono::steady_clock;

// The home screen's texts in Russian, as drawn at 540 x 960 (line heights in pixels).
struct Sample {
    const char* text;
    float height;
    float width;
};
const Sample kScreen[] = {
    {"Уровень 1", 32.0f, 170.0f},
    {"999999", 26.0f, 90.0f},
    {"Играть", 36.0f, 280.0f},
    {"Толпа", 18.0f, 80.0f},
    {"Ур.1", 20.0f, 70.0f},
    {"+1 участник", 15.0f, 150.0f},
    {"100", 26.0f, 90.0f},
    {"Сила", 18.0f, 80.0f},
    {"двери x1,2", 15.0f, 150.0f},
    {"Доход", 18.0f, 80.0f},
    {"+10 %/ч", 15.0f, 150.0f},
    {"Тяни вверх, чтобы залезть", 28.0f, 320.0f},
    {"Пока вас не было, толпа заработала", 19.0f, 430.0f},
};

template <class F> double MedianMicros(int rounds, F&& f) {
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        auto start = Clock::now();
        f();
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main() {
    std::string error;
    auto atlas = engine::FontAtlas::Load(engine::FontAtlas::kDefaultFontPath, error);
    if (!atlas) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    float sink = 0.0f;
    for (const Sample& s : kScreen) { // warm: every glyph on the atlas
        sink += atlas->LayOut(s.text, s.height, 0.5f, s.width).size.x;
    }
    double measure = MedianMicros(2001, [&] {
        for (const Sample& s : kScreen) {
            sink += atlas->Measure(s.text, s.height, s.width).x;
        }
    });
    double layout = MedianMicros(2001, [&] {
        atlas->BeginFrame();
        for (const Sample& s : kScreen) {
            sink += atlas->LayOut(s.text, s.height, 0.5f, s.width).size.x;
        }
    });
    // First drawings: each round a fresh atlas lays out 64 Cyrillic letters it has never drawn.
    std::string alphabet;
    for (char32_t c = 0x410; c < 0x450; ++c) {
        alphabet += static_cast<char>(0xC0 | (c >> 6));
        alphabet += static_cast<char>(0x80 | (c & 0x3F));
    }
    double cold = MedianMicros(21, [&] {
        auto fresh = engine::FontAtlas::Load(engine::FontAtlas::kDefaultFontPath, error);
        sink += fresh->LayOut(alphabet, 48.0f, 0.0f).size.x;
    });
    double load = MedianMicros(21, [&] {
        auto fresh = engine::FontAtlas::Load(engine::FontAtlas::kDefaultFontPath, error);
        sink += fresh->Measure("a", 48.0f).x;
    });
    std::printf(
        "the home screen's 13 texts (Russian), glyphs on the atlas: measure %.1f us, lay out %.1f us\n",
        measure, layout);
    std::printf("64 glyphs drawn for the first time: %.0f us (%.1f us a glyph, the font's load of %.0f us "
                "aside)\n",
                cold - load, (cold - load) / 64.0, load);
    return sink > 0.0f ? 0 : 1;
}
