#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace app {

// How the game window opened last time, kept in the data folder as "window.json" (a file of its
// own, apart from the saved progress: it is about this machine's screen, not the player's game):
//
//     {"fullscreen": false, "width": 540, "height": 960}
//
// The window reads it when it opens and writes it when the game ends: the choice of full screen
// or window (F11, Alt+Enter, --fullscreen, --windowed) and the window's size as a window. The
// file is replaced whole (a new file, then a rename over the old one), so a crash leaves the old
// one or the new one, never half of one; it is never read or written through a link.
struct WindowSettings {
    static constexpr const char* kFileName = "window.json";

    bool fullscreen = false; ///< full screen on the window's display, else a window
    int width = 540;         ///< the window's size as a window [Units: pixels] [Limit: 1..kMaxScreenSide]
    int height = 960;        ///< [Units: pixels] [Limit: 1..kMaxScreenSide]

    friend bool operator==(const WindowSettings&, const WindowSettings&) = default;

    // The settings in `text`, or none with the reason in `error` (not JSON, not an object, a
    // field missing or of the wrong kind, a size out of its limits). Fields it does not know are
    // left alone, so a later version's file still reads.
    static std::optional<WindowSettings> Parse(const std::string& text, std::string& error);
    std::string ToJson() const;

    // DIR/window.json, or the defaults when it is missing, a link, not a regular file, or
    // unreadable as settings; `note` then says why, in one line naming the file.
    static WindowSettings Load(const std::filesystem::path& dataDir, std::string& note);
    // Writes DIR/window.json as described above; false with the file and the reason.
    bool Save(const std::filesystem::path& dataDir, std::string& error) const;
};

} // namespace app
