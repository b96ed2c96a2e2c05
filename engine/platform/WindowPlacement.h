#pragma once

#include <glm/glm.hpp>

namespace engine {

// A rectangle of the desktop in the window system's coordinates: x, y of the top-left corner,
// then width and height. [Units: window-system pixels]
struct DesktopRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const DesktopRect&, const DesktopRect&) = default;
};

// The frame the window system puts around a window's content (title bar, borders).
// [Units: window-system pixels] [Limit: >= 0]
struct WindowBorders {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

// Where a window whose content wants `wanted` pixels opens inside `usable`, the usable area of
// its display (the screen less the desktop's panels): the content's rectangle, so that content
// and frame lie wholly inside the usable area. A window that fits keeps its size; one that does
// not is scaled down to fit, keeping its shape (a portrait window stays portrait), and never
// below 1 x 1. It is centred in what the frame leaves of the area. A usable area smaller than
// the frame itself leaves the content at 1 x 1 at the area's top-left inside corner.
DesktopRect PlaceWindow(DesktopRect usable, glm::ivec2 wanted, WindowBorders borders = {});

} // namespace engine
