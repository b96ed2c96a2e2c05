#pragma once

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// One line segment of the debug drawing, in world units, with an RGBA colour (0..1 each).
struct DebugLine {
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    glm::vec4 color{1.0f};
};

// Lines that game code draws for checking what it does (the navigation probes of the test
// movers): a service that keeps the lines drawn in the current frame for the renderer, which
// draws them over the scene. The program calls BeginFrame before every frame, which forgets the
// last frame's lines; lines drawn at any moment of a frame (updates, physics steps, late
// updates) are shown by that frame's drawing and by a screenshot taken after it.
//
// At most kMaxLines are kept per frame; further lines are counted and dropped, so a runaway
// loop cannot eat memory.
class DebugDraw {
public:
    static constexpr std::size_t kMaxLines = 65536;
    // Segments per circle of a wire sphere. [Limit: >= 3]
    static constexpr int kSphereSegments = 24;

    void DrawLine(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color);
    // Three circles of `radius` about `center`, one in each axis plane.
    void DrawWireSphere(const glm::vec3& center, float radius, const glm::vec4& color);

    void BeginFrame();
    const std::vector<DebugLine>& lines() const { return lines_; }
    // Lines dropped in this frame because kMaxLines were already kept.
    std::size_t droppedCount() const { return dropped_; }

private:
    std::vector<DebugLine> lines_;
    std::size_t dropped_ = 0;
};

// Common colours of debug lines.
namespace debugcolors {
inline constexpr glm::vec4 kGreen{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr glm::vec4 kYellow{1.0f, 0.92f, 0.016f, 1.0f};
inline constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
} // namespace debugcolors

// Draws into the installed DebugDraw; does nothing when none is installed (tests, tools).
void DrawDebugLine(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color);

} // namespace engine
