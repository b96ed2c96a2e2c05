#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace engine {

// Which boxes of the crowd are hidden behind nearer figures, so that the software renderer does
// not set up triangles that the depth test would throw away. The screen is split into cells of
// kCellPixels; each cell keeps the nearest "far edge" of the upright boxes (a figure's body,
// a bystander's head) known to cover the whole cell. A box is hidden when every cell its
// screen rectangle touches is covered by boxes that lie entirely in front of it.
//
// "In front" is measured along the camera's forward laid level (the reach): when one box's
// reach ends before another's begins, every view ray that meets both meets the first one
// first. That holds for an orthographic camera that looks down at a slant and does not roll,
// the game's camera; for any other (perspective, rolled, straight down) the grid is off and
// hides nothing. Every test is conservative: a box is only hidden when none of its pixels
// could show.
class OcclusionGrid {
public:
    static constexpr int kCellPixels = 4;

    // Starts a frame with the camera's view. Returns whether the grid is on.
    bool Begin(const glm::mat4& viewProjection, glm::vec2 screenPixels, const glm::vec3& cameraRight,
               const glm::vec3& cameraForward, bool orthographic);
    bool active() const { return active_; }

    // Where a point lies along the camera's level forward (smaller is nearer); 0 when off.
    float Reach(const glm::vec3& world) const;
    // Whether nothing of the unit box (corners at +-0.5) placed by `model` can show: it lies
    // outside the screen, or behind covered cells. A flat box (a spot on the ground) works too.
    bool Hidden(const glm::mat4& model) const;
    // Adds the unit box placed by `model` as an occluder when it stands upright (its own up
    // axis vertical, the others level): it then surely covers the screen rectangle between its
    // bottom and top centres, as wide as its level cross-section is along the camera's right.
    // Other boxes are left out.
    void AddOccluder(const glm::mat4& model);

private:
    bool Covered(glm::vec2 lo, glm::vec2 hi, float nearReach) const;
    glm::vec2 Pixel(const glm::vec3& world) const;
    glm::vec2 PixelStep(const glm::vec3& direction) const;

    bool active_ = false;
    glm::mat4 viewProjection_{1.0f};
    glm::vec2 screen_{0.0f};
    glm::vec3 right_{1.0f, 0.0f, 0.0f};
    glm::vec3 level_{0.0f, 0.0f, 1.0f};
    int columns_ = 0;
    int rows_ = 0;
    // Per cell, the smallest far reach of the occluders covering it.
    std::vector<float> nearestFar_;
};

} // namespace engine
