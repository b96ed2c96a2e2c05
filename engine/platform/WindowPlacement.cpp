#include "engine/platform/WindowPlacement.h"

#include <algorithm>
#include <cmath>

namespace engine {

DesktopRect PlaceWindow(DesktopRect usable, glm::ivec2 wanted, WindowBorders borders) {
    const int roomWidth = std::max(1, usable.width - borders.left - borders.right);
    const int roomHeight = std::max(1, usable.height - borders.top - borders.bottom);
    const glm::ivec2 want = glm::max(wanted, glm::ivec2(1));
    // In double, so that a scale of exactly the room's side rounds to it, not a pixel below.
    const double scale =
        std::min({1.0, static_cast<double>(roomWidth) / want.x, static_cast<double>(roomHeight) / want.y});
    DesktopRect placed;
    placed.width = std::clamp(static_cast<int>(std::floor(want.x * scale + 1e-9)), 1, roomWidth);
    placed.height = std::clamp(static_cast<int>(std::floor(want.y * scale + 1e-9)), 1, roomHeight);
    placed.x = usable.x + borders.left + (roomWidth - placed.width) / 2;
    placed.y = usable.y + borders.top + (roomHeight - placed.height) / 2;
    return placed;
}

} // namespace engine
