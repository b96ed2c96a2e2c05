/*
 * Keeps a coarse grid of screen cells and answers from it whether a box can show. Begin must run
 * first each frame, since it fixes the view and empties every cell. AddOccluder then lowers the
 * cells a box surely fills to that box's far reach, and Hidden turns another box into a pixel
 * rectangle and a near reach for Covered to compare with them. An occluder only affects later
 * questions, so callers go from the nearest figure to the farthest.
 */
#include "engine/render/OcclusionGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// Pixels taken off an occluder's rectangle and added around a tested one, against the
// rasteriser's rounding at the edges.
constexpr float kEdgePixels = 1.0f;
// A camera whose right axis rises more than this (rolled), or whose forward is this close to
// straight down, turns the grid off.
constexpr float kLevelTolerance = 1e-4f;
constexpr float kMinLevelForward = 0.05f;

// Half an edge's length along a level direction; the sign is dropped because the box spreads both
// ways from its centre.
float Level(const glm::vec3& v, const glm::vec3& level) {
    return std::abs(glm::dot(v, level));
}

} // namespace

bool OcclusionGrid::Begin(const glm::mat4& viewProjection, glm::vec2 screenPixels,
                          const glm::vec3& cameraRight, const glm::vec3& cameraForward, bool orthographic) {
    glm::vec3 level{cameraForward.x, 0.0f, cameraForward.z};
    active_ = orthographic && screenPixels.x >= 1.0f && screenPixels.y >= 1.0f &&
              std::abs(cameraRight.y) <= kLevelTolerance * glm::length(cameraRight) &&
              glm::length(level) >= kMinLevelForward;
    // The fields below keep their old values when the grid is off, so each public method checks
    // active_ before using them.
    if (!active_) {
        return false;
    }
    viewProjection_ = viewProjection;
    screen_ = screenPixels;
    right_ = glm::normalize(cameraRight);
    level_ = glm::normalize(level);
    // Rounded up so that a partial last cell exists: 1366 pixels give 341.5, so 342 columns.
    columns_ = static_cast<int>(std::ceil(screen_.x / kCellPixels));
    rows_ = static_cast<int>(std::ceil(screen_.y / kCellPixels));
    // Infinity marks an uncovered cell, as it is never less than a box's near reach.
    nearestFar_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_),
                       std::numeric_limits<float>::infinity());
    return true;
}

float OcclusionGrid::Reach(const glm::vec3& world) const {
    return active_ ? glm::dot(world, level_) : 0.0f;
}

glm::vec2 OcclusionGrid::Pixel(const glm::vec3& world) const {
    glm::vec4 clip = viewProjection_ * glm::vec4(world, 1.0f);
    return (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * screen_;
}

glm::vec2 OcclusionGrid::PixelStep(const glm::vec3& direction) const {
    // With w = 0 the camera's position drops out, and an orthographic view needs no divide. A clip
    // step of 0.1 on a 1920 pixel wide screen is 96 pixels.
    return glm::vec2(viewProjection_ * glm::vec4(direction, 0.0f)) * 0.5f * screen_;
}

bool OcclusionGrid::Hidden(const glm::mat4& model) const {
    if (!active_) {
        return false;
    }
    const glm::vec3 centre{model[3]};
    glm::vec2 extent{0.0f};
    float depth = 0.0f;
    // Summing the absolute half edges bounds all eight corners, however the box is turned.
    for (int axis = 0; axis < 3; ++axis) {
        glm::vec3 half = glm::vec3(model[axis]) * 0.5f;
        extent += glm::abs(PixelStep(half));
        depth += Level(half, level_);
    }
    glm::vec2 at = Pixel(centre);
    return Covered(at - extent, at + extent, Reach(centre) - depth);
}

bool OcclusionGrid::Covered(glm::vec2 lo, glm::vec2 hi, float nearReach) const {
    lo = glm::max(lo - kEdgePixels, glm::vec2(0.0f));
    // The small step back keeps the index in range: 1919.999 / 4 falls in column 479, while 1920 /
    // 4 would be one past the row.
    hi = glm::min(hi + kEdgePixels, screen_ - 0.001f);
    if (lo.x > hi.x || lo.y > hi.y) {
        return true; // off the screen
    }
    const int x0 = static_cast<int>(lo.x / kCellPixels);
    const int x1 = static_cast<int>(hi.x / kCellPixels);
    const int y0 = static_cast<int>(lo.y / kCellPixels);
    const int y1 = static_cast<int>(hi.y / kCellPixels);
    for (int y = y0; y <= y1; ++y) {
        const float* row =
            nearestFar_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(columns_);
        for (int x = x0; x <= x1; ++x) {
            // Equal reaches count as uncovered. A cell at 12 hides a box starting at 12.5, not one
            // starting at 11.8.
            if (!(row[x] < nearReach)) {
                return false;
            }
        }
    }
    return true;
}

void OcclusionGrid::AddOccluder(const glm::mat4& model) {
    if (!active_) {
        return;
    }
    const glm::vec3 a = glm::vec3(model[0]) * 0.5f;
    const glm::vec3 up = glm::vec3(model[1]) * 0.5f;
    const glm::vec3 e = glm::vec3(model[2]) * 0.5f;
    const float tolerance = 1e-4f;
    if (std::abs(up.x) > tolerance * std::abs(up.y) || std::abs(up.z) > tolerance * std::abs(up.y) ||
        std::abs(a.y) > tolerance * glm::length(a) || std::abs(e.y) > tolerance * glm::length(e)) {
        return;
    }
    // The level cross-section is the parallelogram centre + s a + t e (|s|, |t| <= 1); along
    // the camera's right, right = s1 a + t1 e, it reaches 1 / max(|s1|, |t1|).
    const float det = a.x * e.z - a.z * e.x;
    // No level area means no width to cover, and the divisions below would blow up.
    if (std::abs(det) < 1e-12f) {
        return;
    }
    const float s1 = (right_.x * e.z - right_.z * e.x) / det;
    const float t1 = (a.x * right_.z - a.z * right_.x) / det;
    // For half edges (1, 0, 0) and (0, 0, 1) seen at 45 degrees, s1 and t1 are both 0.707, so the
    // chord is 1.414.
    const float chord = 1.0f / std::max(std::abs(s1), std::abs(t1));
    const glm::vec3 centre{model[3]};
    const float halfWidth = chord * std::abs(PixelStep(right_).x) - kEdgePixels;
    const float bottom = Pixel(centre - up).y;
    const float top = Pixel(centre + up).y;
    const float x = Pixel(centre).x;
    // An upside-down box passes the upright test, hence min and max.
    const glm::vec2 lo{x - halfWidth, std::min(bottom, top) + kEdgePixels};
    const glm::vec2 hi{x + halfWidth, std::max(bottom, top) - kEdgePixels};
    if (lo.x >= hi.x || lo.y >= hi.y) {
        return;
    }
    const float farReach = Reach(centre) + Level(a, level_) + Level(e, level_);
    // Only the cells wholly inside the rectangle.
    const int x0 = std::max(0, static_cast<int>(std::ceil(lo.x / kCellPixels)));
    // The end is exclusive: a span from 9.5 to 22 gives cells 3 and 4, pixels 12 to 20.
    const int x1 = std::min(columns_, static_cast<int>(std::floor(hi.x / kCellPixels)));
    const int y0 = std::max(0, static_cast<int>(std::ceil(lo.y / kCellPixels)));
    const int y1 = std::min(rows_, static_cast<int>(std::floor(hi.y / kCellPixels)));
    for (int y = y0; y < y1; ++y) {
        float* row = nearestFar_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(columns_);
        for (int cx = x0; cx < x1; ++cx) {
            row[cx] = std::min(row[cx], farReach);
        }
    }
}

} // namespace engine
