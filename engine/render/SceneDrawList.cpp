#include "engine/render/SceneDrawList.h"

#include <algorithm>
#include <array>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/CharacterPose.h"
#include "engine/render/OcclusionGrid.h"
#include "engine/render/TextMeasure.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Alpha at or above this draws as opaque.
constexpr float kOpaqueAlpha = 0.999f;
// The shadow spot lies this far above the character's feet, to stay clear of the ground's depth.
constexpr float kShadowLift = 0.03f;
// Radius of the shadow spot of a character of size 1, world units.
constexpr float kShadowRadius = 0.38f;
// The drawn spot (a soft rim past the radius) lies within this many radii of its centre.
constexpr float kSpotMargin = 1.25f;

// A figure shorter than this on the screen is drawn with its few-part pose.
constexpr float kSmallFigurePixels = 22.0f;
// A figure whose forward and the camera's agree more than this shows the camera the back of its
// head.
constexpr float kFacingAway = 0.2f;

// The colours of one figure after defaults and variation are settled, so that each part only has
// to look up its paint.
struct CharacterColors {
    glm::vec4 clothes{1.0f};
    glm::vec4 skin{1.0f};
    glm::vec4 legs{1.0f};
    glm::vec4 eyes{1.0f};

    const glm::vec4& Of(CharacterPaint paint) const {
        switch (paint) {
        case CharacterPaint::Skin:
            return skin;
        case CharacterPaint::Legs:
            return legs;
        case CharacterPaint::Eyes:
            return eyes;
        case CharacterPaint::Clothes:
            break;
        }
        return clothes;
    }
};

// Three numbers in -1..1 from an object's slot, the same every frame for that object.
glm::vec3 Jitter(std::uint32_t seed) {
    // Multiplying by a large odd number spreads neighbouring slots far apart; unsigned overflow
    // simply wraps. Each call of next goes on from the last h, so the order of the calls decides
    // which number is which. The low 16 bits give the range: 0 maps to -1 and 65535 to 65535 /
    // 32767.5 - 1 = 1.
    std::uint32_t h = seed * 2654435761u;
    auto next = [&h] {
        h ^= h >> 15;
        h *= 2246822519u;
        h ^= h >> 13;
        return static_cast<float>(h & 0xFFFFu) / 32767.5f - 1.0f;
    };
    float a = next();
    float b = next();
    return {a, b, next()};
}

// Changes brightness and keeps alpha. Channels are capped at 1, so 0.95 * 1.1 = 1.045 becomes 1.
glm::vec4 Scaled(const glm::vec4& color, float factor) {
    return {glm::min(glm::vec3(color) * factor, glm::vec3(1.0f)), color.a};
}

CharacterColors ColorsOf(const GameObject& object, const MeshRenderer& renderer) {
    CharacterColors colors;
    colors.clothes = renderer.color;
    colors.skin = renderer.skinColor.a > 0.0f ? renderer.skinColor : Scaled(renderer.color, 1.1f);
    colors.legs = renderer.legColor.a > 0.0f ? renderer.legColor : Scaled(renderer.color, 0.7f);
    colors.eyes = renderer.eyeColor.a > 0.0f ? renderer.eyeColor : Scaled(renderer.color, 0.3f);
    if (renderer.colorVariation > 0.0f) {
        glm::vec3 j = Jitter(object.Id().index);
        // The clothes shift in hue and brightness, the skin only in brightness.
        glm::vec3 shift = glm::vec3(j.x, j.y, j.z) * (0.35f * renderer.colorVariation);
        // Each channel gets its own factor, which is what moves the hue. At variation 1 a factor
        // lies between 0.65 and 1.35.
        colors.clothes = glm::vec4(
            glm::clamp(glm::vec3(colors.clothes) * (glm::vec3(1.0f) + shift), 0.0f, 1.0f), colors.clothes.a);
        // Half of j.x + j.y is an average within -1..1, so the skin's factor stays between 0.88
        // and 1.12 even at full variation.
        colors.skin = Scaled(colors.skin, 1.0f + 0.12f * renderer.colorVariation * (j.x + j.y) * 0.5f);
    }
    return colors;
}

// A character waiting for the figures in front of it, when the occlusion grid is on.
struct PendingFigure {
    glm::mat4 model{1.0f};
    CharacterParts parts;
    CharacterColors colors;
    ShadowDraw shadow;
    float reach = 0.0f;
};

// Kept from frame to frame, so that gathering does not allocate once warm.
struct CollectScratch {
    OcclusionGrid grid;
    std::vector<PendingFigure> figures;
    std::vector<std::size_t> order;
};

CollectScratch& Scratch() {
    thread_local CollectScratch scratch;
    return scratch;
}

class Collector {
public:
    Collector(SceneDrawList& list, const Camera* camera) : list_(list), camera_(camera), scratch_(Scratch()) {
        scratch_.figures.clear();
        if (camera_ != nullptr) {
            screenHeight_ = camera_->pixelSize().y;
            SetViewPlanes(list_.projection * list_.view);
            scratch_.grid.Begin(list_.projection * list_.view, camera_->pixelSize(), list_.cameraRight,
                                list_.cameraForward, camera_->orthographic);
        } else {
            scratch_.grid.Begin(glm::mat4(1.0f), glm::vec2(0.0f), glm::vec3(1, 0, 0), glm::vec3(0, 0, 1),
                                false);
        }
    }

    // The characters held back for the grid, nearest first: a part (or a shadow spot) hidden
    // behind the figures already placed is left out, then the figure's upright parts cover
    // what is behind them.
    void FinishFigures() {
        std::vector<PendingFigure>& figures = scratch_.figures;
        std::vector<std::size_t>& order = scratch_.order;
        order.resize(figures.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        // Ties keep the walk's order; a plain sort with the index as the tie-break needs no buffer.
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return figures[a].reach < figures[b].reach || (figures[a].reach == figures[b].reach && a < b);
        });
        OcclusionGrid& grid = scratch_.grid;
        for (std::size_t index : order) {
            const PendingFigure& figure = figures[index];
            std::array<glm::mat4, CharacterParts::kMax> placed;
            for (std::size_t i = 0; i < figure.parts.size(); ++i) {
                const CharacterPart& part = figure.parts[i];
                placed[i] = figure.model * part.local;
                if (!grid.Hidden(placed[i])) {
                    Push(part.shape, placed[i], PaintOf(figure.colors, part));
                }
            }
            const ShadowDraw& shadow = figure.shadow;
            glm::mat4 spot = glm::scale(
                glm::translate(glm::mat4(1.0f), shadow.position),
                glm::vec3(2.0f * kSpotMargin * shadow.radius, 0.0f, 2.0f * kSpotMargin * shadow.radius));
            if (!grid.Hidden(spot)) {
                list_.shadows.push_back(shadow);
            }
            for (const CharacterPart& part : figure.parts) {
                if (part.core[3][3] != 0.0f && figure.colors.Of(part.paint).a >= kOpaqueAlpha) {
                    grid.AddOccluder(figure.model * part.core);
                }
            }
        }
    }

    void Walk(const Transform& t) {
        const GameObject& object = t.gameObject();
        // An inactive object hides its whole subtree, since the walk never reaches its children.
        if (!object.activeSelf()) {
            return;
        }
        for (const auto& component : object.components()) {
            if (!component->isActiveAndEnabled()) {
                continue;
            }
            if (auto* renderer = dynamic_cast<const MeshRenderer*>(component.get())) {
                AddMesh(object, *renderer);
            } else if (auto* label = dynamic_cast<const TextMesh*>(component.get())) {
                AddWorldText(object, *label);
            } else if (auto* canvas = dynamic_cast<const Canvas*>(component.get())) {
                // Canvases wait here because their order depends on sortingOrder across the whole
                // scene, which is known only after every root has been walked.
                canvases_.push_back(canvas);
            } else if (auto* system = dynamic_cast<const ParticleSystem*>(component.get())) {
                // A system on a UI element is drawn with the UI, in its turn.
                if (object.GetComponent<RectTransform>() == nullptr) {
                    AddWorldParticles(object, *system);
                }
            }
        }
        // This goes below canvases too, which is how nested canvases and world meshes under them
        // are found. Images and UI texts met on the way are left for WalkUi.
        for (const Transform* child : t.children()) {
            Walk(*child);
        }
    }

    void FinishUi() {
        // A stable sort keeps canvases of equal sortingOrder in the order the walk found them.
        std::stable_sort(canvases_.begin(), canvases_.end(),
                         [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
        for (const Canvas* canvas : canvases_) {
            WalkUi(canvas->transform(), true);
        }
    }

private:
    // How tall something of `height` world units at `world` is on the screen, in pixels.
    float ScreenPixels(const glm::vec3& world, float height) const {
        if (camera_ == nullptr) {
            return height;
        }
        if (camera_->orthographic) {
            // The view is twice orthographicSize tall: with size 5 on a 1080 pixel screen, a 1.92
            // unit figure covers 1.92 * 1080 / 10, about 207 pixels, at any distance.
            return height * screenHeight_ / (2.0f * camera_->orthographicSize);
        }
        // Holding the depth at the near plane or beyond keeps the division from meeting zero or a
        // negative depth for things beside or behind the camera. With a 60 degree view and 1080
        // pixels, a 1.92 unit figure covers about 1796 / depth pixels, so it falls below the 22
        // pixel limit at about 82 units.
        float depth = std::max(DepthOf(world), camera_->nearClipPlane);
        return height * screenHeight_ / (2.0f * depth * std::tan(glm::radians(camera_->fieldOfView) * 0.5f));
    }

    // Depth is measured along the camera's forward, not as straight distance, and is negative
    // behind the camera. Sorting relies on it.
    float DepthOf(const glm::vec3& world) const {
        return camera_ ? glm::dot(world - list_.cameraPosition, list_.cameraForward) : 0.0f;
    }

    // The six planes of the camera's view (normals inward, normalised), from its clip matrix.
    void SetViewPlanes(const glm::mat4& clip) {
        const glm::mat4 rows = glm::transpose(clip);
        for (int i = 0; i < 3; ++i) {
            planes_[2 * i] = rows[3] + rows[i];
            planes_[2 * i + 1] = rows[3] - rows[i];
        }
        for (glm::vec4& plane : planes_) {
            float length = glm::length(glm::vec3(plane));
            plane = length > 0.0f ? plane / length : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
        }
        cull_ = true;
    }

    // A unit shape (all fit in the cube from -0.5 to 0.5) placed by `model` lies wholly outside
    // the view: its bounding sphere is behind one of the view's planes. Nothing seen is left out.
    bool OutOfView(const glm::mat4& model) const {
        return OutOfView(glm::vec3(model[3]),
                         0.5f * (glm::length(glm::vec3(model[0])) + glm::length(glm::vec3(model[1])) +
                                 glm::length(glm::vec3(model[2]))));
    }

    // A sphere lies wholly outside the view.
    bool OutOfView(const glm::vec3& centre, float radius) const {
        if (!cull_) {
            return false;
        }
        for (const glm::vec4& plane : planes_) {
            if (glm::dot(glm::vec3(plane), centre) + plane.w < -radius) {
                return true;
            }
        }
        return false;
    }

    void Push(MeshShape shape, const glm::mat4& model, const glm::vec4& color) {
        // The fourth column of the model matrix is the shape's origin in world space, so a shape
        // is sorted by that one point. Alpha alone decides which list it joins.
        MeshDraw draw{shape, model, color, DepthOf(glm::vec3(model[3]))};
        (color.a < kOpaqueAlpha ? list_.transparent : list_.opaque).push_back(draw);
    }

    void AddMesh(const GameObject& object, const MeshRenderer& renderer) {
        glm::mat4 model = object.transform().localToWorldMatrix();
        model = glm::translate(model, renderer.center);
        model = glm::scale(model, renderer.size);
        if (renderer.mesh != MeshShape::Character) {
            if (!OutOfView(model)) {
                Push(renderer.mesh, model, renderer.color);
            }
            return;
        }
        // A figure is tested once, before it is posed: a sphere about its middle as wide as the
        // figure is tall holds every part and the shadow spot at its feet.
        const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                      glm::length(glm::vec3(model[2]))});
        if (OutOfView(glm::vec3(model * glm::vec4(0.0f, 0.5f * CharacterPose::kHeight, 0.0f, 1.0f)),
                      CharacterPose::kHeight * scale)) {
            return;
        }
        CharacterPoseInput pose;
        if (const Animator* animator = object.GetComponent<Animator>();
            animator && animator->isActiveAndEnabled()) {
            pose.animated = true;
            pose.forward = animator->GetFloat("Forward");
            pose.normalizedTime = animator->normalizedTime();
        }
        const float height = CharacterPose::kHeight * glm::length(glm::vec3(model[1]));
        pose.small = ScreenPixels(glm::vec3(model[3]), height) < kSmallFigurePixels;
        // Seen from behind (most of the crowd, running away from the camera) the face is hidden.
        pose.facingAway = camera_ != nullptr &&
                          glm::dot(glm::normalize(glm::vec3(model[2])), list_.cameraForward) > kFacingAway;
        const CharacterColors colors = ColorsOf(object, renderer);
        const CharacterParts parts = CharacterPose::Parts(pose);
        glm::vec3 feet = glm::vec3(model[3]);
        float width = glm::length(glm::vec3(model[0]));
        const ShadowDraw shadow{feet + glm::vec3(0.0f, kShadowLift, 0.0f), kShadowRadius * width};
        if (scratch_.grid.active()) {
            scratch_.figures.push_back({model, parts, colors, shadow, scratch_.grid.Reach(feet)});
            return;
        }
        for (const CharacterPart& part : parts) {
            Push(part.shape, model * part.local, PaintOf(colors, part));
        }
        list_.shadows.push_back(shadow);
    }

    static glm::vec4 PaintOf(const CharacterColors& colors, const CharacterPart& part) {
        glm::vec4 color = colors.Of(part.paint);
        return {glm::min(glm::vec3(color) * part.shade, glm::vec3(1.0f)), color.a};
    }

    // Each particle is a quad of its size turned to face the camera: the unit quad faces -Z, so
    // the camera's own axes carry it to face the camera wherever it looks.
    void AddWorldParticles(const GameObject& object, const ParticleSystem& system) {
        if (system.particles().empty()) {
            return;
        }
        const bool local = system.simulationSpace == SimulationSpace::Local;
        const glm::mat4 toWorld = local ? object.transform().localToWorldMatrix() : glm::mat4(1.0f);
        for (const Particle& particle : system.particles()) {
            if (particle.size <= 0.0f || particle.color.a <= 0.0f) {
                continue;
            }
            glm::vec3 position = glm::vec3(toWorld * glm::vec4(particle.position, 1.0f));
            float size = particle.size;
            glm::vec4 color = particle.color;
            if (system.fadeOut && particle.startLifetime > 0.0f) {
                float life = std::clamp(particle.remainingLifetime / particle.startLifetime, 0.0f, 1.0f);
                color.a *= life;
                size *= 0.6f + 0.4f * life;
            }
            if (system.renderMode == ParticleRenderMode::Cube) {
                const glm::mat4 cube = TumblingCube(particle, position, size);
                if (!OutOfView(cube)) {
                    Push(MeshShape::Box, cube, color);
                }
                continue;
            }
            glm::mat4 model(glm::vec4(list_.cameraRight * size, 0.0f), glm::vec4(list_.cameraUp * size, 0.0f),
                            glm::vec4(list_.cameraForward * size, 0.0f), glm::vec4(position, 1.0f));
            if (!OutOfView(model)) {
                Push(MeshShape::Quad, model, color);
            }
        }
    }

    // A cube turning about a level axis across its flight (gravity leaves the velocity's level
    // part alone, so the axis holds), by an angle that grows with its age.
    static glm::mat4 TumblingCube(const Particle& particle, const glm::vec3& position, float size) {
        // This is the level part of the velocity turned a quarter about Y, so it lies across the
        // flight. A particle moving straight up or down has no level part, and normalizing a zero
        // vector would give no usable axis, hence the fixed X axis.
        glm::vec3 level{particle.velocity.z, 0.0f, -particle.velocity.x};
        glm::vec3 axis = glm::length(level) > 1e-4f ? glm::normalize(level) : glm::vec3(1.0f, 0.0f, 0.0f);
        float age = particle.startLifetime - particle.remainingLifetime;
        // The velocity terms give cubes with different velocities different starting angles, so a
        // burst does not turn in step.
        float angle = 9.0f * age + 3.0f * particle.velocity.x + 5.0f * particle.velocity.z;
        glm::mat4 model = glm::translate(glm::mat4(1.0f), position);
        model = glm::rotate(model, angle, axis);
        return glm::scale(model, glm::vec3(size));
    }

    void AddWorldText(const GameObject& object, const TextMesh& label) {
        if (label.text.empty()) {
            return;
        }
        glm::vec3 position = object.transform().position();
        float height = label.characterSize * std::abs(object.transform().lossyScale().y);
        if (label.keepOnScreen && camera_) {
            position = KeptOnScreen(position, label.text, height);
        }
        list_.texts.push_back({label.text, position, label.color, height, DepthOf(position),
                               label.outlineColor, label.bold, label.badgeColor, label.badgeSprite,
                               label.keepClear});
    }

    // The label's place pulled inside the view, with a margin of half its size (the width
    // guessed from the number of characters) and a little more.
    glm::vec3 KeptOnScreen(const glm::vec3& position, const std::string& text, float height) const {
        const glm::mat4 viewProjection = list_.projection * list_.view;
        glm::vec4 clip = viewProjection * glm::vec4(position, 1.0f);
        // At or behind the camera the division by w would fail or mirror the point, so the label
        // keeps its place.
        if (clip.w <= 0.0f) {
            return position;
        }
        glm::vec3 ndc = glm::vec3(clip) / clip.w;
        float halfWidth = (0.3f * static_cast<float>(text.size()) + 0.5f) * height;
        float halfHeight = 0.9f * height;
        // The projection's diagonal turns a size in view space into clip units, and dividing by w
        // gives it in the -1..1 range of the screen. Ten characters at height 1 have a half width
        // of 0.3 * 10 + 0.5 = 3.5 units before this.
        glm::vec2 margin{halfWidth * std::abs(list_.projection[0][0]) / clip.w,
                         halfHeight * std::abs(list_.projection[1][1]) / clip.w};
        // A label wider than the view would push the lower bound of the clamp above the upper one.
        // With the cap at 0.9 the range never shrinks below -0.1..0.1.
        margin = glm::min(margin, glm::vec2(0.9f));
        glm::vec2 kept = glm::clamp(glm::vec2(ndc), -1.0f + margin, 1.0f - margin);
        // A label already inside returns its exact position instead of a rounded one from the
        // inverse matrix.
        if (kept == glm::vec2(ndc)) {
            return position;
        }
        // Keeping ndc.z moves the label sideways at its own depth, and dividing by w undoes the
        // perspective.
        glm::vec4 back = glm::inverse(viewProjection) * glm::vec4(kept, ndc.z, 1.0f);
        return glm::vec3(back) / back.w;
    }

    // Lists an element's own parts before its children's. The flag lets the starting canvas past
    // the nested canvas test, which would otherwise end the walk at once.
    void WalkUi(const Transform& t, bool isCanvasRoot) {
        const GameObject& object = t.gameObject();
        if (!object.activeSelf()) {
            return;
        }
        // A canvas inside a canvas is drawn in its own turn.
        if (!isCanvasRoot && object.GetComponent<Canvas>() != nullptr) {
            return;
        }
        for (const auto& component : object.components()) {
            if (!component->isActiveAndEnabled()) {
                continue;
            }
            if (auto* image = dynamic_cast<const Image*>(component.get())) {
                AddImage(object, *image);
            } else if (auto* text = dynamic_cast<const Text*>(component.get())) {
                AddUiText(object, *text);
            } else if (auto* system = dynamic_cast<const ParticleSystem*>(component.get())) {
                AddUiParticles(object, *system);
            }
        }
        for (const Transform* child : t.children()) {
            WalkUi(*child, false);
        }
    }

    static void Place(UiDraw& draw, const RectTransform& rect) {
        draw.angleDegrees = rect.ScreenAngleDegrees();
        draw.pivot = rect.ScreenPivot();
    }

    void AddImage(const GameObject& object, const Image& image) {
        const RectTransform* rect = object.GetComponent<RectTransform>();
        if (!rect) {
            return;
        }
        UiDraw draw;
        draw.kind = UiDraw::Kind::Image;
        glm::vec4 full = rect->ScreenRect();
        draw.rect = image.ScreenFillRect();
        // For a rectangle starting at x 100 and 200 wide, filled over its left half, u runs from
        // (100 - 100) / 200 = 0 to (200 - 100) / 200 = 0.5. An empty rectangle skips this, as it
        // would divide by zero.
        if (full.z > 0.0f && full.w > 0.0f) {
            // A filled image shows the matching part of its sprite, not the whole sprite squeezed.
            draw.uv = {(draw.rect.x - full.x) / full.z, (draw.rect.y - full.y) / full.w,
                       (draw.rect.x + draw.rect.z - full.x) / full.z,
                       (draw.rect.y + draw.rect.w - full.y) / full.w};
        }
        draw.color = Button::ShownColor(object, image.color);
        // The group's alpha multiplies the colour the button logic returned, so it must come after
        // that assignment.
        draw.color.a *= CanvasGroup::EffectiveAlpha(object);
        draw.sprite = image.sprite;
        Place(draw, *rect);
        if (draw.rect.z > 0.0f && draw.rect.w > 0.0f && draw.color.a > 0.0f) {
            list_.ui.push_back(std::move(draw));
        }
    }

    void AddUiText(const GameObject& object, const Text& text) {
        const RectTransform* rect = object.GetComponent<RectTransform>();
        if (!rect || text.text.empty()) {
            return;
        }
        UiDraw draw;
        draw.kind = UiDraw::Kind::Text;
        draw.rect = rect->ScreenRect();
        draw.color = Button::ShownColor(object, text.color);
        draw.color.a *= CanvasGroup::EffectiveAlpha(object);
        draw.text = text.text;
        draw.fontPixels = text.ScreenFontSize();
        draw.alignment = text.alignment;
        Place(draw, *rect);
        // Unlike an image, a text is not tested for the size of its rectangle, only for its font
        // size and alpha.
        if (draw.fontPixels > 0.0f && draw.color.a > 0.0f) {
            list_.ui.push_back(std::move(draw));
        }
    }

    // Particles of a UI element sit in canvas units from its pivot, whatever their simulation
    // space; each is a square sprite (or plain colour), not turned with the element.
    void AddUiParticles(const GameObject& object, const ParticleSystem& system) {
        const RectTransform* rect = object.GetComponent<RectTransform>();
        if (!rect || system.particles().empty()) {
            return;
        }
        const glm::vec2 pivot = rect->ScreenPivot();
        const float perUnit = rect->PixelsPerUnit();
        const float alpha = CanvasGroup::EffectiveAlpha(object);
        for (const Particle& particle : system.particles()) {
            UiDraw draw;
            draw.kind = UiDraw::Kind::Image;
            // Sizes and positions are scaled to pixels first: a size of 10 at 2 pixels per unit
            // gives a side of 20, with the corner 10 pixels before the centre on both axes.
            float side = particle.size * perUnit;
            glm::vec2 centre = pivot + glm::vec2(particle.position) * perUnit;
            draw.rect = {centre.x - side * 0.5f, centre.y - side * 0.5f, side, side};
            draw.pivot = centre;
            draw.color = particle.color;
            draw.color.a *= alpha;
            draw.sprite = system.sprite;
            if (side > 0.0f && draw.color.a > 0.0f) {
                list_.ui.push_back(std::move(draw));
            }
        }
    }

    SceneDrawList& list_;
    const Camera* camera_;
    // The view's planes, for leaving out what lies wholly outside it.
    std::array<glm::vec4, 6> planes_{};
    bool cull_ = false;
    CollectScratch& scratch_;
    float screenHeight_ = 0.0f;
    std::vector<const Canvas*> canvases_;
};

} // namespace

void SceneDrawList::Clear() {
    hasCamera = false;
    orthographic = false;
    view = projection = glm::mat4(1.0f);
    clearColor = {0.1f, 0.1f, 0.12f, 1.0f};
    screenSize = glm::vec2(0.0f);
    opaque.clear();
    transparent.clear();
    shadows.clear();
    texts.clear();
    lines.clear();
    ui.clear();
}

glm::vec4 SceneDrawList::ScreenRect(const WorldTextDraw& label) const {
    // What the renderer adds around the glyphs, as fractions of a line: a plate's padding, or the
    // rim of an outline (a drop shadow reaches as far).
    constexpr glm::vec2 kPlatePad{0.35f, 0.12f};
    constexpr float kRim = 0.05f;
    glm::vec2 half = TextMeasure::Measure(label.text, label.lineHeight) * 0.5f;
    half += label.badgeColor.a > 0.0f ? kPlatePad * label.lineHeight : glm::vec2(kRim * label.lineHeight);
    const glm::mat4 viewProjection = projection * view;
    glm::vec2 low{std::numeric_limits<float>::infinity()};
    glm::vec2 high = -low;
    for (glm::vec2 corner : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
        glm::vec3 world = label.position + cameraRight * (corner.x * half.x) + cameraUp * (corner.y * half.y);
        glm::vec4 clip = viewProjection * glm::vec4(world, 1.0f);
        if (clip.w <= 0.0f) {
            return glm::vec4(0.0f);
        }
        glm::vec2 pixel = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * screenSize;
        low = glm::min(low, pixel);
        high = glm::max(high, pixel);
    }
    return {low, high - low};
}

namespace {
bool Meet(const glm::vec4& a, const glm::vec4& b) {
    return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
}
} // namespace

void SceneDrawList::KeepLabelsClear() {
    // Pixels kept between a moved label and the labels it clears.
    constexpr float kGap = 3.0f;
    const glm::vec4 screen{0.0f, 0.0f, screenSize};
    std::vector<glm::vec4> others;
    for (WorldTextDraw& label : texts) {
        if (!label.keepClear) {
            continue;
        }
        const glm::vec4 rect = ScreenRect(label);
        if (rect.z <= 0.0f) {
            continue;
        }
        others.clear();
        for (const WorldTextDraw& other : texts) {
            glm::vec4 r = &other == &label ? glm::vec4(0.0f) : ScreenRect(other);
            if (r.z > 0.0f && Meet(r, screen)) {
                others.push_back(r + glm::vec4(-kGap, -kGap, 2.0f * kGap, 2.0f * kGap));
            }
        }
        auto clear = [&](glm::vec2 step) {
            glm::vec4 moved = rect + glm::vec4(step, 0.0f, 0.0f);
            return std::none_of(others.begin(), others.end(),
                                [&](const glm::vec4& o) { return Meet(moved, o); });
        };
        if (clear(glm::vec2(0.0f))) {
            continue;
        }
        const bool wasInside =
            rect.x >= 0.0f && rect.y >= 0.0f && rect.x + rect.z <= screen.z && rect.y + rect.w <= screen.w;
        std::vector<glm::vec2> steps;
        for (const glm::vec4& o : others) {
            steps.emplace_back(0.0f, o.y + o.w - rect.y);
            steps.emplace_back(0.0f, o.y - (rect.y + rect.w));
            steps.emplace_back(o.x - (rect.x + rect.z), 0.0f);
            steps.emplace_back(o.x + o.z - rect.x, 0.0f);
        }
        std::stable_sort(steps.begin(), steps.end(),
                         [](glm::vec2 a, glm::vec2 b) { return glm::length(a) < glm::length(b); });
        for (glm::vec2 step : steps) {
            glm::vec4 moved = rect + glm::vec4(step, 0.0f, 0.0f);
            bool inside = moved.x >= 0.0f && moved.y >= 0.0f && moved.x + moved.z <= screen.z &&
                          moved.y + moved.w <= screen.w;
            if (!clear(step) || (wasInside && !inside)) {
                continue;
            }
            // The same step in the world: along the camera's right and up, at the label's depth.
            const glm::mat4 viewProjection = projection * view;
            glm::vec4 clip = viewProjection * glm::vec4(label.position, 1.0f);
            glm::vec3 ndc = glm::vec3(clip) / clip.w;
            glm::vec2 shifted = glm::vec2(ndc) + 2.0f * step / screenSize;
            glm::vec4 back = glm::inverse(viewProjection) * glm::vec4(shifted, ndc.z, 1.0f);
            label.position = glm::vec3(back) / back.w;
            break;
        }
    }
}

void SceneDrawList::Collect(const Scene& scene) {
    Clear();
    const Camera* camera = Camera::main(scene);
    if (camera) {
        hasCamera = true;
        view = glm::translate(camera->viewMatrix(), -camera->drawOffset);
        projection = camera->projectionMatrix();
        const Transform& t = camera->transform();
        cameraPosition = t.position() + camera->drawOffset;
        cameraForward = t.forward();
        cameraRight = t.right();
        cameraUp = t.up();
        clearColor = camera->backgroundColor;
        orthographic = camera->orthographic;
    }
    Collector collector(*this, camera);
    for (const Transform* root : scene.roots()) {
        collector.Walk(*root);
    }
    const std::size_t world = opaque.size();
    collector.FinishFigures();
    // The figures, nearest first, go before the world: the ground behind them then fails the
    // depth test instead of being shaded and drawn over.
    std::rotate(opaque.begin(), opaque.begin() + static_cast<std::ptrdiff_t>(world), opaque.end());
    collector.FinishUi();
    if (camera) {
        screenSize = camera->pixelSize();
        KeepLabelsClear();
    }
    auto farFirst = [](const auto& a, const auto& b) { return a.depth > b.depth; };
    std::stable_sort(transparent.begin(), transparent.end(), farFirst);
    std::stable_sort(texts.begin(), texts.end(), farFirst);
    if (const DebugDraw* debug = Service<DebugDraw>::TryGet(); debug && camera) {
        lines = debug->lines();
    }
    if (!camera) {
        // Without a camera there is no view of the world, only the UI.
        opaque.clear();
        transparent.clear();
        shadows.clear();
        texts.clear();
    }
}

} // namespace engine
