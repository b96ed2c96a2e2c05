/*
 * Gathers coloured line segments up to a limit and from then on only counts the ones it turns
 * away. A wire sphere is split into lines that go through DrawLine, so the same limit holds for
 * it, and the free function forwards to the installed service.
 */
#include "engine/render/DebugDraw.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/Service.h"

namespace engine {

void DebugDraw::DrawLine(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color) {
    if (lines_.size() >= kMaxLines) {
        ++dropped_;
        return;
    }
    lines_.push_back({from, to, color});
}

void DebugDraw::DrawWireSphere(const glm::vec3& center, float radius, const glm::vec4& color) {
    const float step = 2.0f * glm::pi<float>() / static_cast<float>(kSphereSegments);
    auto around = [&](int i, int plane) {
        float c = std::cos(step * static_cast<float>(i)) * radius;
        float s = std::sin(step * static_cast<float>(i)) * radius;
        switch (plane) {
        case 0:
            return center + glm::vec3(c, s, 0.0f);
        case 1:
            return center + glm::vec3(0.0f, c, s);
        default:
            return center + glm::vec3(c, 0.0f, s);
        }
    };
    for (int plane = 0; plane < 3; ++plane) {
        for (int i = 0; i < kSphereSegments; ++i) {
            // On the last step i + 1 is 24, a full turn, which closes the circle. One sphere takes
            // 3 * 24 = 72 lines of the frame's limit.
            DrawLine(around(i, plane), around(i + 1, plane), color);
        }
    }
}

void DebugDraw::BeginFrame() {
    lines_.clear();
    dropped_ = 0;
}

void DrawDebugLine(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color) {
    if (DebugDraw* draw = Service<DebugDraw>::TryGet()) {
        draw->DrawLine(from, to, color);
    }
}

} // namespace engine
