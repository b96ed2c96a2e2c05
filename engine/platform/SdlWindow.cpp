#include "engine/platform/SdlWindow.h"

#include <algorithm>
#include <cstdlib>

#include "engine/platform/GlApi.h"
#include "engine/platform/WindowPlacement.h"
#include <SDL.h>

namespace engine {
namespace {
#ifdef __EMSCRIPTEN__
constexpr const char* kContextName = "no WebGL2 context";
#else
constexpr const char* kContextName = "no OpenGL 3.3 core context";
#endif

#ifndef __EMSCRIPTEN__
bool Set(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// The drivers a visible window may use on the desktop: the window systems whose display the
// environment names. Empty: there is no display. (SDL on its own would fall back to its
// offscreen driver and run an invisible game; its Wayland probe without a Wayland session also
// prints a line of the Wayland library's own.)
std::string DisplayDrivers() {
    std::string drivers;
    if (Set("DISPLAY")) {
        drivers = "x11";
    }
    if (Set("WAYLAND_DISPLAY")) {
        drivers += drivers.empty() ? "wayland" : ",wayland";
    }
    return drivers;
}
#endif
} // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(Kind kind, glm::ivec2 size, const std::string& title,
                                           std::string& error) {
    // SIGINT and SIGTERM belong to the program, which ends the run cleanly on them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The mouse is read as the mouse (it drives the first finger); touches are read as touches.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    bool explicitDriver = chosen != nullptr && *chosen != '\0';
    if (kind == Kind::Offscreen && !explicitDriver) {
        std::unique_ptr<SdlWindow> window(new SdlWindow());
        std::string offscreenError;
        if (window->Create(kind, size, title, "offscreen", offscreenError)) {
            return window;
        }
        window.reset();
        // Without EGL the offscreen driver cannot serve; a display may still lend a hidden window.
        std::unique_ptr<SdlWindow> hidden(new SdlWindow());
        if (hidden->Create(kind, size, title, nullptr, error)) {
            return hidden;
        }
        error = offscreenError + "; " + error;
        return nullptr;
    }
    const char* driver = nullptr;
#ifndef __EMSCRIPTEN__
    std::string drivers;
    if (kind == Kind::Window && !explicitDriver) {
        drivers = DisplayDrivers();
        if (drivers.empty()) {
            error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
            return nullptr;
        }
        driver = drivers.c_str();
    }
#endif
    std::unique_ptr<SdlWindow> window(new SdlWindow());
    if (!window->Create(kind, size, title, driver, error)) {
        return nullptr;
    }
    return window;
}

bool SdlWindow::Create(Kind kind, glm::ivec2 size, const std::string& title, const char* driver,
                       std::string& error) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    int status = SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
    if (status != 0) {
        error =
            std::string(driver ? driver : "the default") + " video driver does not start: " + SDL_GetError();
        return false;
    }
    videoStarted_ = true;

#ifdef __EMSCRIPTEN__
    // WebGL2 is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL;
    flags |= kind == Kind::Window ? SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI : SDL_WINDOW_HIDDEN;
#ifndef __EMSCRIPTEN__
    // A window shows once it has its place, so that it never flashes where it does not fit.
    flags |= SDL_WINDOW_HIDDEN;
#endif
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                               flags);
    if (window_ == nullptr) {
        error = std::string("no window: ") + SDL_GetError();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
        error = std::string(kContextName) + ": " + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
#ifndef __EMSCRIPTEN__
    if (epoxy_gl_version() < 33) {
        error = "the OpenGL context is older than 3.3";
        return false;
    }
#endif
#ifdef __EMSCRIPTEN__
    // The browser shows a frame at each of the display's frames, which drive the game's.
    vsync_ = kind == Kind::Window;
#else
    if (kind == Kind::Window) {
        vsync_ = SDL_GL_SetSwapInterval(1) == 0;
        Place(size);
        SDL_ShowWindow(window_);
        // The window system's frame is known once the window shows; place it again with it.
        int top = 0;
        int left = 0;
        int bottom = 0;
        int right = 0;
        if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0 &&
            top + left + bottom + right > 0) {
            Place(size);
        }
    }
#endif
    windowedSize_ = windowSize();
    return true;
}

void SdlWindow::Place(glm::ivec2 size) {
    int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) {
        return;
    }
    WindowBorders borders;
    if (SDL_GetWindowBordersSize(window_, &borders.top, &borders.left, &borders.bottom, &borders.right) !=
        0) {
        borders = {};
    }
    DesktopRect placed = PlaceWindow({usable.x, usable.y, usable.w, usable.h}, size, borders);
    SDL_SetWindowSize(window_, placed.width, placed.height);
    SDL_SetWindowPosition(window_, placed.x, placed.y);
}

bool SdlWindow::SetFullscreen(bool fullscreen, std::string& error) {
    if (window_ == nullptr || (SDL_GetWindowFlags(window_) & SDL_WINDOW_HIDDEN) != 0) {
        error = "an offscreen context has no full screen";
        return false;
    }
    if (fullscreen == this->fullscreen()) {
        return true;
    }
    if (fullscreen) {
        windowedSize_ = windowSize();
    }
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        error = std::string("no full screen: ") + SDL_GetError();
        return false;
    }
    if (!fullscreen) {
        // Back to the size it had as a window, which not every window system restores.
        SDL_SetWindowSize(window_, windowedSize_.x, windowedSize_.y);
    }
    return true;
}

bool SdlWindow::fullscreen() const {
    return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

glm::ivec2 SdlWindow::windowedSize() const {
    return fullscreen() ? windowedSize_ : windowSize();
}

SdlWindow::~SdlWindow() {
    if (context_ != nullptr) {
        SDL_GL_DeleteContext(context_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

glm::ivec2 SdlWindow::windowSize() const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

// On a high-DPI display this can be larger than windowSize, so the two must not be used for each
// other.
glm::ivec2 SdlWindow::drawableSize() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

std::string SdlWindow::driver() const {
    const char* name = SDL_GetCurrentVideoDriver();
    // SDL returns null when no video driver is running, and a std::string cannot be built from
    // null.
    return name != nullptr ? name : "";
}

void SdlWindow::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(window_, title.c_str());
}

void SdlWindow::Swap() {
    SDL_GL_SwapWindow(window_);
}

} // namespace engine
