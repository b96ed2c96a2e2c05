#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class Scene;
class SceneDrawList;
class TextMeasure;
} // namespace engine

namespace app {

// Every text of the interface on the screen now, with the rectangle it covers, in drawing order:
// the labels in the world (gate numbers, door counts, the crowd's count; far to near, each
// projected onto the screen and measured with the game's font, its plate included), then the
// texts of the screens and dialogs (each one's lines placed in its rectangle as the renderer
// places them). A label behind the camera or wholly off the screen is left out. The state
// snapshot's "texts" field lists them, so that scripts and tests read what the player reads.
class ScreenTexts {
public:
    struct Entry {
        std::string text;
        // Screen pixels from the bottom-left corner: x, y, width, height.
        glm::vec4 rect{0.0f};
        // A label in the world (true) or a text of the interface's screens.
        bool world = false;
        // A world label that keeps clear of the others (the crowd's count).
        bool keepClear = false;
    };

    static std::vector<Entry> Collect(const engine::Scene& scene);
    // The same from a draw list already gathered for a screen of `screen` pixels.
    static std::vector<Entry> FromDrawList(const engine::SceneDrawList& list, glm::vec2 screen);
    // The game's font as a measure of texts (baked once for the process on first use; the guess
    // of engine::TextMeasure when the font cannot be read), which GameHost installs.
    static engine::TextMeasure& FontMeasure();
};

} // namespace app
