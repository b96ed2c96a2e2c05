#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

struct SDL_Window;

namespace engine {

// The game's window with its OpenGL 3.3 core context, or an offscreen context for pictures of
// headless runs. The context is current on the main thread for the window's whole life; make
// and destroy GL objects only while it lives.
//
// Offscreen contexts come from SDL's "offscreen" video driver (EGL without any window system:
// no X server needed); when that driver is unavailable and a display is, a hidden window on the
// display serves instead. An SDL_VIDEODRIVER set in the environment is respected.
//
// A visible window needs a display: on the desktop without an SDL_VIDEODRIVER it opens on X11
// (DISPLAY) or Wayland (WAYLAND_DISPLAY) only, and without either it is not opened at all, never
// as an invisible offscreen one. It opens inside the usable area of its display (PlaceWindow:
// scaled down to fit when the display is smaller, centred, frame included) and draws at the
// drawable's size, which is the screen's pixels on a high-density display.
class SdlWindow {
public:
    enum class Kind {
        Window,   // a visible, resizable window; vsync on where the driver allows
        Offscreen // no visible window; draws only into offscreen framebuffers
    };

    // The window of `size` pixels, or nullptr with the reason (no video driver, no GL 3.3).
    static std::unique_ptr<SdlWindow> Open(Kind kind, glm::ivec2 size, const std::string& title,
                                           std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // The window's size in SDL's coordinates (what mouse events use) and in pixels (what GL
    // draws); the two differ on high-density screens.
    glm::ivec2 windowSize() const;
    glm::ivec2 drawableSize() const;
    // Whether the driver accepted vsync; without it the window loop paces the frames itself.
    bool vsync() const { return vsync_; }
    // The video driver in use ("x11", "wayland", "offscreen", ...).
    std::string driver() const;

    void SetTitle(const std::string& title);
    // Full screen on the window's display (the desktop's mode, no mode change) or back to the
    // window; false with SDL's reason in `error`. Offscreen contexts have no full screen.
    bool SetFullscreen(bool fullscreen, std::string& error);
    bool fullscreen() const;
    // The window's size as a window (what it returns to from full screen), SDL's coordinates.
    glm::ivec2 windowedSize() const;
    // Shows the frame just drawn; with vsync it waits for the display.
    void Swap();

private:
    SdlWindow() = default;
    // `driver` names the SDL video driver; nullptr: SDL's choice (or SDL_VIDEODRIVER).
    bool Create(Kind kind, glm::ivec2 size, const std::string& title, const char* driver, std::string& error);
    // Sizes and moves the window inside its display's usable area, frame included.
    void Place(glm::ivec2 size);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
    bool videoStarted_ = false;
    // The window's size before it went full screen.
    glm::ivec2 windowedSize_{0};
};

} // namespace engine
