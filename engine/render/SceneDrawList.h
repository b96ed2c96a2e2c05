#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/DebugDraw.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"

namespace engine {

class Scene;

// One lit shape to draw: a unit mesh (never a Character: characters arrive as their parts),
// its placement in the world and its colour.
struct MeshDraw {
    MeshShape shape = MeshShape::Box;
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
    // Distance in front of the camera along its forward, for sorting see-through shapes.
    float depth = 0.0f;
};

// A soft dark spot on the ground under a character, so that the crowd stands on the track.
struct ShadowDraw {
    glm::vec3 position{0.0f}; // on the ground, world units
    float radius = 0.4f;      // world units [Limit: > 0]
};

// A text label in the world, facing the camera: its lines are centred on `position` and laid
// out along the camera's right and up axes.
struct WorldTextDraw {
    std::string text; // UTF-8
    glm::vec3 position{0.0f};
    glm::vec4 color{1.0f};
    float lineHeight = 1.0f; // world units [Limit: > 0]
    float depth = 0.0f;
    // A rim of this colour around the glyphs (alpha 0: a drop shadow instead).
    glm::vec4 outlineColor{0.0f};
    bool bold = false;
    // A plate behind the text (alpha 0: none), plain or from a sprite.
    glm::vec4 badgeColor{0.0f};
    std::string badgeSprite;
    // Moved on the screen off the other labels it would cover (TextMesh::keepClear).
    bool keepClear = false;
};

// One UI element over the scene, in screen pixels from the bottom-left corner.
struct UiDraw {
    enum class Kind { Image, Text };
    Kind kind = Kind::Image;
    // The drawn rectangle: x, y, width, height (an image's filled part).
    glm::vec4 rect{0.0f};
    // The part of the sprite shown, as texture fractions u0, v0, u1, v1 (v from the bottom).
    glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};
    // Turn about `pivot` in degrees, counter-clockwise.
    float angleDegrees = 0.0f;
    glm::vec2 pivot{0.0f};
    glm::vec4 color{1.0f}; // with the CanvasGroup alpha applied
    std::string sprite;    // resource path; empty: plain colour
    std::string text;      // UTF-8
    float fontPixels = 0.0f;
    TextAnchor alignment = TextAnchor::MiddleCenter;
};

// What one frame shows, gathered from the scene without any graphics calls, so that the GL
// renderer only turns it into draw calls and tests can check it without a GPU.
//
// A TextMesh with keepOnScreen whose place falls outside the view (less a margin of about its
// own size) is moved, at the same depth, to the nearest place inside it. A TextMesh with
// keepClear whose rectangle on the screen (ScreenRect) meets another label's is moved, at the
// same depth, by the shortest step up, down or sideways that clears every other label (and keeps
// it on the screen when it keeps on screen); with no such step it stays where it is.
//
// A shape wholly outside the camera's view (its bounding sphere behind one of the view's six
// planes) is left out; nothing that shows is.
//
// Collect walks the live objects once: every live MeshRenderer (a Character expanded into its
// posed parts from its object's Animator, plus a shadow), every live TextMesh, every live
// ParticleSystem, and the live canvases with their Images and Texts. Opaque shapes come with the
// characters' parts first (nearest character first while the occlusion grid is on), then the
// rest in walking order, so that the ground behind a crowd fails the depth test instead of being
// drawn over. See-through shapes (alpha below 1) and world texts are sorted far to near; UI
// elements come in drawing order (canvases by sortingOrder, then depth first in child order).
// The lines of the installed DebugDraw come along, drawn over the world.
//
// Particles of a system in the world (its object has no RectTransform) are Quad MeshDraws of
// side `size` world units facing the camera, at the particle's position taken through the
// object's placement in Local space or as it is in World space; the system's sprite is not
// drawn there, only the particle's colour. Particles of a system on a UI element are Image
// UiDraws in that element's place in the drawing order: squares centred `position.xy` canvas
// units from the element's pivot, `size` canvas units across, with the system's sprite. Particles
// without size or alpha are left out.
class SceneDrawList {
public:
    bool hasCamera = false;
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    glm::vec3 cameraForward{0.0f, 0.0f, 1.0f};
    glm::vec3 cameraRight{1.0f, 0.0f, 0.0f};
    glm::vec3 cameraUp{0.0f, 1.0f, 0.0f};
    bool orthographic = false;
    // The main camera's background, or a dark grey without a camera.
    glm::vec4 clearColor{0.1f, 0.1f, 0.12f, 1.0f};

    std::vector<MeshDraw> opaque;
    std::vector<MeshDraw> transparent;
    std::vector<ShadowDraw> shadows;
    std::vector<WorldTextDraw> texts;
    std::vector<DebugLine> lines;
    std::vector<UiDraw> ui;

    // The screen's size in pixels (the main camera's), or 0 without a camera.
    glm::vec2 screenSize{0.0f};

    // Replaces the contents with the scene as it stands now (the main camera's view).
    void Collect(const Scene& scene);

    // The rectangle a world label covers on the screen, pixels from the bottom-left corner (x, y,
    // width, height): its block in the game's font (TextMeasure) with its plate or its rim, as
    // the renderer draws it. Nothing (zero size) for a label behind the camera.
    glm::vec4 ScreenRect(const WorldTextDraw& label) const;

private:
    void Clear();
    void KeepLabelsClear();
};

} // namespace engine
