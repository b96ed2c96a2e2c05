/*
 * Builds small scenes, gathers them into a SceneDrawList and checks which list each thing lands
 * in, in what order, and with what placement, size and colour. The fixture supplies a main camera
 * and helpers that add shapes, UI elements and particles; a test then collects, changes something
 * and collects again to compare. Two parameterised suites reuse the same fixture to run one body
 * over several particle setups. Tests that reuse the scene row by row destroy the row's object and
 * run an empty frame before the next collection, so that counts start from nothing.
 */
#include "engine/render/SceneDrawList.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraShake.h"
#include "engine/render/CharacterPose.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using engine::MeshShape;

// A main camera at the origin looking along +Z, and helpers to add drawn objects in front of it.
class SceneDrawListTest : public ::testing::Test {
protected:
    // Runs before each test on a fresh fixture. The camera's transform is left alone, so for
    // shapes in front of it the expected depth is simply their z: one at z = 5 has depth 5. The
    // background colour is set to odd values so that the clear colour can be recognised.
    void SetUp() override {
        engine::GameObject& eye = scene.CreateObject("Camera");
        eye.SetTag("MainCamera");
        camera = eye.AddComponent<engine::Camera>();
        camera->backgroundColor = {0.1f, 0.2f, 0.3f, 1.0f};
    }

    // The alpha of `color` decides where the shape is expected: the tests look for alpha 1 in the
    // opaque list and 0.5 in the transparent one. The renderer is returned by reference so that a
    // caller can go on to its object, to switch it off, turn it or destroy it.
    engine::MeshRenderer& Shape(const std::string& name, glm::vec3 at, glm::vec4 color,
                                MeshShape shape = MeshShape::Box) {
        engine::GameObject& object = scene.CreateObject(name);
        object.transform().SetPosition(at);
        auto* renderer = object.AddComponent<engine::MeshRenderer>();
        renderer->mesh = shape;
        renderer->color = color;
        return *renderer;
    }

    // Adds nothing but the rectangle, so the element yields no draw until the caller gives it an
    // Image, a Text or particles. Elements created earlier under the same parent are expected
    // earlier in the UI list.
    engine::GameObject& UiElement(const std::string& name, engine::Transform& parent, glm::vec2 size) {
        engine::GameObject& object = scene.CreateObject(name, &parent);
        auto* rect = object.AddComponent<engine::RectTransform>();
        rect->sizeDelta = size;
        return object;
    }

    // A particle system on the object whose live particles are exactly `particles`.
    engine::ParticleSystem& Particles(engine::GameObject& object, std::vector<engine::Particle> particles) {
        // The vector is taken by value, so the lifetimes set below change this copy and not the
        // particles the caller still holds. Each call adds another system to the object, so later
        // changes must go through the returned one.
        auto* system = object.AddComponent<engine::ParticleSystem>();
        system->maxParticles = static_cast<std::int32_t>(particles.size());
        for (engine::Particle& particle : particles) {
            // Remaining equals start, so a particle has its whole life ahead and a fading system
            // would not yet dim it.
            particle.remainingLifetime = particle.startLifetime = 1.0f;
        }
        system->SetParticles(particles);
        return *system;
    }

    // Leaves velocity and lifetimes as Particle sets them; the lifetimes are filled in by
    // Particles.
    static engine::Particle Dot(glm::vec3 position, float size, glm::vec4 color) {
        engine::Particle particle;
        particle.position = position;
        particle.size = size;
        particle.color = color;
        return particle;
    }

    // Starts from a new list and returns it by value, so the result is a snapshot: a change made
    // to the scene afterwards shows only in another call.
    engine::SceneDrawList Collect() {
        engine::SceneDrawList list;
        list.Collect(scene);
        return list;
    }

    // Owns the objects and components the helpers hand out as references.
    engine::Scene scene;
    // Points into `scene` and does not own the camera. GoogleTest builds a new fixture per test,
    // so a changed projection or a switched-off camera does not carry over.
    engine::Camera* camera = nullptr;
};

// The three shapes stand at the same visible spot, so their place cannot be why one is missing.
// That leaves the three ways of not being live: the object switched off, the component switched
// off, and a parent switched off.
TEST_F(SceneDrawListTest, TakesTheMainCameraViewAndSkipsWhatIsNotLive) {
    Shape("Shown", {0, 0, 5}, {1, 0, 0, 1});
    Shape("Hidden", {0, 0, 5}, {0, 1, 0, 1}).gameObject().SetActive(false);
    Shape("Off", {0, 0, 5}, {0, 0, 1, 1}).SetEnabled(false);
    engine::GameObject& parent = scene.CreateObject("Parent");
    parent.SetActive(false);
    // The child's own active flag is never touched; it must be skipped because of its parent
    // alone.
    scene.CreateObject("Child", &parent.transform()).AddComponent<engine::MeshRenderer>();

    engine::SceneDrawList list = Collect();
    ASSERT_TRUE(list.hasCamera);
    EXPECT_EQ(list.clearColor, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(list.view, camera->viewMatrix());
    ASSERT_EQ(list.opaque.size(), 1u);
    // Red belongs to "Shown", so this tells which of the shapes survived and not merely that one
    // did.
    EXPECT_EQ(list.opaque[0].color, glm::vec4(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(list.opaque[0].depth, 5.0f);
}

// What lies wholly outside the camera's view is left out, in both projections; a shape that
// reaches into the view by a corner, or stands just beyond a side, is kept.
TEST_F(SceneDrawListTest, ShapesWhollyOutsideTheViewAreLeftOut) {
    // A cube of edge `size` centred on `at`. The rows lie close to the limit: a centre at 6.2 with
    // half an edge of 0.5 starts at 5.7, inside 5.77, while one at 8.5 starts at 8.0. The big box
    // has its centre at x = -5, but its half edge of 3.5 brings its side in to -1.5.
    struct Case {
        const char* name;
        glm::vec3 at;
        float size;
        bool kept;
    };
    // 60 degrees of field at 10 units ahead reach 5.77 up and down.
    const Case perspective[] = {
        {"ahead", {0, 0, 10}, 1, true},
        {"behind the camera", {0, 0, -5}, 1, false},
        {"beyond the far plane", {0, 0, 1200}, 1, false},
        {"far to the left", {-40, 0, 10}, 1, false},
        {"far above", {0, 40, 10}, 1, false},
        {"a big box reaching in by its side", {-5, 0, 10}, 7, true},
        {"just beyond the top, reaching in", {0, 6.2f, 10}, 1, true},
        {"clear beyond the top", {0, 8.5f, 10}, 1, false},
    };
    // Here the half height is 5 at any distance. The cube at 5.2 reaches down to 4.7 and is kept;
    // the one at -12 reaches up to -11.5 and is not.
    const Case orthographic[] = {
        {"ahead", {0, 0, 10}, 1, true},
        {"far below", {0, -12, 10}, 1, false},
        {"straddling the top", {0, 5.2f, 10}, 1, true},
    };
    for (bool ortho : {false, true}) {
        camera->orthographic = ortho;
        camera->orthographicSize = 5.0f;
        // The two arrays have different lengths and so different types, and both arms of ?: need a
        // common one, hence the vectors. The temporary vector lives until the loop ends, so `c`
        // stays valid throughout.
        for (const Case& c : ortho ? std::vector<Case>(std::begin(orthographic), std::end(orthographic))
                                   : std::vector<Case>(std::begin(perspective), std::end(perspective))) {
            SCOPED_TRACE(std::string(ortho ? "orthographic, " : "perspective, ") + c.name);
            engine::MeshRenderer& box = Shape("Box", c.at, {1, 1, 1, 1});
            box.size = glm::vec3(c.size);
            engine::SceneDrawList list = Collect();
            EXPECT_EQ(list.opaque.size(), c.kept ? 1u : 0u);
            // The box must be gone before the next row counts the list, or its draw would be added
            // to that row's. The frame has length zero, so no time passes for the rest of the
            // scene.
            scene.Destroy(box.gameObject());
            scene.RunFrame(0.0f);
        }
    }
    // A figure is left out whole, shadow and all, or drawn whole.
    camera->orthographic = false;
    for (auto [at, kept] : {std::pair{glm::vec3(0, -1, 10), true}, std::pair{glm::vec3(0, -1, -6), false},
                            std::pair{glm::vec3(30, -1, 10), false}}) {
        // The sum is just a label that differs per row: 10, -6 and 40.
        SCOPED_TRACE(at.x + at.z);
        engine::MeshRenderer& figure = Shape("Figure", at, {0.2f, 0.8f, 0.2f, 1}, MeshShape::Character);
        engine::SceneDrawList list = Collect();
        // The number of parts depends on the pose, so the test asks only whether there are parts
        // at all. The shadow is exactly one per figure.
        EXPECT_EQ(list.opaque.empty(), !kept);
        EXPECT_EQ(list.shadows.size(), kept ? 1u : 0u);
        scene.Destroy(figure.gameObject());
        scene.RunFrame(0.0f);
    }
}

// The axes get different numbers so that a wrong order of operations shows. In y the centre is
// scaled along with the size: 2 + 3 * (0.5 + 0.5) = 5, whereas adding the centre after the scale
// would give 2 + 0.5 + 1.5 = 4.
TEST_F(SceneDrawListTest, PlacesShapesWithCentreSizeAndObjectScale) {
    engine::MeshRenderer& box = Shape("Box", {1, 2, 3}, {1, 1, 1, 1});
    box.center = {0, 0.5f, 0};
    box.size = {2, 1, 1};
    box.transform().SetLocalScale({1, 3, 1});

    engine::SceneDrawList list = Collect();
    ASSERT_EQ(list.opaque.size(), 1u);
    const glm::mat4& m = list.opaque[0].model;
    // The unit box's corner (0.5, 0.5, 0.5) lands at position + scale * (centre + size * corner).
    glm::vec3 corner = glm::vec3(m * glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_NEAR(corner.x, 1 + 1.0f, 1e-5f);
    EXPECT_NEAR(corner.y, 2 + 3 * (0.5f + 0.5f), 1e-5f);
    EXPECT_NEAR(corner.z, 3 + 0.5f, 1e-5f);
}

// The see-through shapes are created at depths 2, 9 and 5, neither rising nor falling, so the
// expected 9, 5, 2 needs a real sort. Far to near is what blending needs: a nearer surface must be
// laid over what is already drawn behind it.
TEST_F(SceneDrawListTest, SeeThroughShapesAndLabelsComeFarToNear) {
    Shape("Near", {0, 0, 2}, {1, 0, 0, 0.5f});
    Shape("Far", {0, 0, 9}, {0, 1, 0, 0.5f}, MeshShape::Sphere);
    Shape("Middle", {0, 0, 5}, {0, 0, 1, 0.5f});
    Shape("Solid", {0, 0, 7}, {1, 1, 1, 1});
    // The nearer label is created first, so creation order would give A before B, the opposite of
    // what is expected.
    for (auto [name, z] : {std::pair{"A", 3.0f}, std::pair{"B", 8.0f}}) {
        engine::GameObject& object = scene.CreateObject(name);
        object.transform().SetPosition({0, 0, z});
        object.AddComponent<engine::TextMesh>()->text = name;
    }

    engine::SceneDrawList list = Collect();
    ASSERT_EQ(list.transparent.size(), 3u);
    EXPECT_FLOAT_EQ(list.transparent[0].depth, 9.0f);
    // The far shape is the one sphere, which shows that shape and depth stay together through the
    // sort.
    EXPECT_EQ(list.transparent[0].shape, MeshShape::Sphere);
    EXPECT_FLOAT_EQ(list.transparent[1].depth, 5.0f);
    EXPECT_FLOAT_EQ(list.transparent[2].depth, 2.0f);
    EXPECT_EQ(list.opaque.size(), 1u);
    ASSERT_EQ(list.texts.size(), 2u);
    EXPECT_EQ(list.texts[0].text, "B");
    EXPECT_EQ(list.texts[1].text, "A");
}

TEST_F(SceneDrawListTest, LabelsTakeTheirObjectsScaleAndEmptyOnesAreSkipped) {
    engine::GameObject& body = scene.CreateObject("Body");
    body.transform().SetLocalScale(glm::vec3(1.3f));
    engine::GameObject& label = scene.CreateObject("Text", &body.transform());
    // SetPosition is given after parenting and stands for a place in the world: the label is
    // expected at y = 2, not at 2 * 1.3 = 2.6. Its line height does take the parent's scale, 1.2 *
    // 1.3 = 1.56.
    label.transform().SetPosition({0, 2, 4});
    auto* text = label.AddComponent<engine::TextMesh>();
    text->text = "÷2";
    text->characterSize = 1.2f;
    // This label has no text set, so the single entry expected below must be the other one.
    scene.CreateObject("Blank").AddComponent<engine::TextMesh>();

    engine::SceneDrawList list = Collect();
    ASSERT_EQ(list.texts.size(), 1u);
    EXPECT_EQ(list.texts[0].text, "÷2");
    EXPECT_NEAR(list.texts[0].lineHeight, 1.2f * 1.3f, 1e-5f);
    EXPECT_NEAR(list.texts[0].position.y, 2.0f, 1e-5f);
}

// A label that must stay in sight is pulled back inside the view at its depth, clear of the edge
// by about its size; one already inside, or one without the flag, stays where it is.
TEST_F(SceneDrawListTest, AKeptLabelIsPulledInsideTheScreen) {
    // With size 5 on the 540 x 960 screen the view reaches 5 units up and down and 5 * 540 / 960 =
    // 2.81 sideways, so (1, 1) is well inside while -30 and 40 are far out.
    camera->orthographic = true;
    camera->orthographicSize = 5.0f;
    struct Case {
        const char* name;
        glm::vec3 at;
        bool keep;
        bool moves;
    };
    const Case cases[] = {
        {"below the screen", {0, -30, 10}, true, true},
        {"off to the right", {40, 0, 10}, true, true},
        {"inside", {1, 1, 10}, true, false},
        {"below, not kept", {0, -30, 10}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject& object = scene.CreateObject("Count");
        object.transform().SetPosition(c.at);
        auto* label = object.AddComponent<engine::TextMesh>();
        label->text = "300";
        label->keepOnScreen = c.keep;

        engine::SceneDrawList list = Collect();
        ASSERT_EQ(list.texts.size(), 1u);
        glm::vec3 drawn = list.texts[0].position;
        if (!c.moves) {
            // Compared exactly, since a label that need not move should keep its very position and
            // not one recomputed through the view.
            EXPECT_EQ(drawn, c.at);
        } else {
            // Viewport coordinates run from 0 to 1 across a view 5.6 units wide and 10 high, so
            // the limits of 0.1 in x and 0.05 in y both ask for a gap of roughly half a unit
            // between the label's position and the edge.
            glm::vec3 viewport = camera->WorldToViewportPoint(drawn);
            EXPECT_GT(viewport.x, 0.1f);
            EXPECT_LT(viewport.x, 0.9f);
            EXPECT_GT(viewport.y, 0.05f);
            EXPECT_LT(viewport.y, 0.95f);
            EXPECT_NEAR(viewport.z, 10.0f, 1e-3f) << "at the label's own depth";
        }
        scene.Destroy(object);
        scene.RunFrame(0.0f);
    }
}

// A label that keeps clear moves off the label it would cover, by the shortest step, at its own
// depth; one with room, or one without the flag, stays where it is.
TEST_F(SceneDrawListTest, AKeepClearLabelTakesTheShortestStepOffAnother) {
    camera->orthographic = true;
    camera->orthographicSize = 5.0f;
    // The door label stays put and serves as the obstacle; its own keepClear is not set. The first
    // two rows lie 0.6 below and 0.6 above it, so the shortest way out points down for one and up
    // for the other.
    engine::GameObject& doorObject = scene.CreateObject("Door");
    doorObject.transform().SetPosition({0, 1, 10});
    auto* door = doorObject.AddComponent<engine::TextMesh>();
    door->text = "12";
    struct Case {
        const char* name;
        glm::vec3 at;
        bool keepClear;
        bool moves;
        bool down; // the shortest step is downward
    };
    const Case cases[] = {
        {"just under the other", {0, 0.4f, 10}, true, true, true},
        {"just over the other", {0, 1.6f, 10}, true, true, false},
        {"with room", {0, -2, 10}, true, false, false},
        {"over it, not keeping clear", {0, 1, 10}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject& object = scene.CreateObject("Count");
        object.transform().SetPosition(c.at);
        auto* label = object.AddComponent<engine::TextMesh>();
        label->text = "7";
        label->keepClear = c.keepClear;

        engine::SceneDrawList list = Collect();
        ASSERT_EQ(list.texts.size(), 2u);
        // Both labels in the first three rows, and in the last, are 10 units away, so sorting by
        // depth does not settle which comes first. The count is therefore found by its text, and
        // the other is whichever entry is left.
        const engine::WorldTextDraw& count = list.texts[0].text == "7" ? list.texts[0] : list.texts[1];
        const engine::WorldTextDraw& other = &count == &list.texts[0] ? list.texts[1] : list.texts[0];
        glm::vec4 a = list.ScreenRect(count);
        glm::vec4 b = list.ScreenRect(other);
        // The rectangles hold a corner in x and y and a size in z and w. The comparisons are
        // strict, so labels that merely touch along an edge do not count as meeting.
        bool meet = a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
        if (!c.moves) {
            EXPECT_EQ(count.position, c.at);
        } else {
            EXPECT_FALSE(meet);
            EXPECT_NEAR(count.position.z, c.at.z, 1e-3f) << "at the label's own depth";
            EXPECT_EQ(count.position.y < c.at.y, c.down);
            EXPECT_NEAR(count.position.x, c.at.x, 1e-4f) << "a step up or down is shorter than sideways";
        }
        scene.Destroy(object);
        scene.RunFrame(0.0f);
    }
}

// A quarter of the cycle at full Forward gives a wide stride, so a pose taken from the wrong time
// or speed would place the limbs elsewhere. The object stands away from the origin so that its
// placement matters too.
TEST_F(SceneDrawListTest, CharacterArrivesAsShadedPosedPartsWithAShadow) {
    engine::MeshRenderer& zombie = Shape("Zombie", {2, 0, 6}, {0.5f, 0.8f, 0.4f, 1}, MeshShape::Character);
    auto* animator = zombie.gameObject().AddComponent<engine::Animator>();
    animator->SetFloat("Forward", 1.0f);
    animator->Advance(animator->cycleSeconds * 0.25f);

    engine::SceneDrawList list = Collect();
    // It runs away from the camera, which sees the back of its head: no eyes.
    engine::CharacterPoseInput pose{true, 1.0f, animator->normalizedTime()};
    // The rest of the input takes the animator's own time and not a written 0.25, so that both
    // sides pose from the same float and the matrices below can be compared exactly.
    pose.facingAway = true;
    auto parts = engine::CharacterPose::Parts(pose);
    ASSERT_EQ(parts.size(), engine::CharacterPose::kPartCount - 2);
    ASSERT_EQ(list.opaque.size(), parts.size());
    glm::mat4 placement = zombie.transform().localToWorldMatrix();
    // With a single figure in the scene, the opaque list is expected to hold its parts in the
    // pose's own order, so one index serves both.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.opaque[i].shape, parts[i].shape);
        EXPECT_EQ(list.opaque[i].model, placement * parts[i].local);
        // Without colours of its own, skin, legs and eyes are shades of the clothes' colour.
        float paint = parts[i].paint == engine::CharacterPaint::Skin   ? 1.1f
                      : parts[i].paint == engine::CharacterPaint::Legs ? 0.7f
                      : parts[i].paint == engine::CharacterPaint::Eyes ? 0.3f
                                                                       : 1.0f;
        // For example a leg part of shade 1 has green 0.8 * 0.7 = 0.56. The cap at 1 matters only
        // where paint times shade exceeds 1.25. Shading must leave alpha alone, which the next
        // check holds to.
        EXPECT_NEAR(list.opaque[i].color.g, std::min(1.0f, 0.8f * paint * parts[i].shade), 1e-6f);
        EXPECT_EQ(list.opaque[i].color.a, 1.0f);
    }
    ASSERT_EQ(list.shadows.size(), 1u);
    EXPECT_NEAR(list.shadows[0].position.x, 2.0f, 1e-5f);
    EXPECT_NEAR(list.shadows[0].position.z, 6.0f, 1e-5f);
    // The ground here is at y = 0; a spot at exactly that height would share its plane with a
    // floor and flicker against it.
    EXPECT_GT(list.shadows[0].position.y, 0.0f);
}

// Each part wears its own colour; varied figures differ from each other but keep their colours
// from frame to frame; a figure small on the screen comes in its few-part pose.
TEST_F(SceneDrawListTest, CharactersWearTheirColoursVaryAndShrinkToFewPartsWhenSmall) {
    camera->orthographic = true;
    camera->orthographicSize = 5.0f;
    const glm::vec4 shirt{0.5f, 0.4f, 0.7f, 1}, skin{0.5f, 0.8f, 0.4f, 1}, legs{0.2f, 0.3f, 0.4f, 1},
        eyes{1, 0.9f, 0.3f, 1};
    std::vector<engine::MeshRenderer*> figures;
    for (float x : {-1.0f, 1.0f}) {
        engine::MeshRenderer& figure = Shape("Zombie", {x, 0, 6}, shirt, MeshShape::Character);
        figure.transform().SetLocalEulerAngles({0, 180, 0}); // facing the camera: eyes too
        figure.skinColor = skin;
        figure.legColor = legs;
        figure.eyeColor = eyes;
        figures.push_back(&figure);
    }
    // The default input matches these figures: they have no Animator and are turned to the camera,
    // so the eye parts are counted as well.
    auto parts = engine::CharacterPose::Parts({});
    engine::SceneDrawList plain = Collect();
    ASSERT_EQ(plain.opaque.size(), 2 * parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(i);
        // Colours given explicitly are used as they are, with just the part's shade applied; the
        // factors 1.1, 0.7 and 0.3 of the previous test belong to figures without such colours.
        // The loop covers the first figure's parts, which fill the front of the list.
        const glm::vec4& wanted = parts[i].paint == engine::CharacterPaint::Skin   ? skin
                                  : parts[i].paint == engine::CharacterPaint::Legs ? legs
                                  : parts[i].paint == engine::CharacterPaint::Eyes ? eyes
                                                                                   : shirt;
        EXPECT_NEAR(plain.opaque[i].color.b, wanted.b * parts[i].shade, 1e-5f);
    }

    for (engine::MeshRenderer* figure : figures) {
        figure->colorVariation = 1.0f;
    }
    engine::SceneDrawList varied = Collect();
    const std::size_t body = 2; // the clothes
    // The second figure's parts follow the first's, so adding parts.size() reaches the same part
    // of the other figure. Both wear the same shirt, so a difference can come only from the
    // variation.
    EXPECT_NE(varied.opaque[body].color, varied.opaque[parts.size() + body].color);
    // Nothing changed between the two collections, so a colour drawn afresh at random each time
    // would fail here.
    EXPECT_EQ(Collect().opaque[body].color, varied.opaque[body].color);

    // At size 5 a figure is 960 / 10 * 1.92 = 184 pixels tall; at size 60 it is 15.
    camera->orthographicSize = 60.0f;
    engine::SceneDrawList far = Collect();
    // Only the body is simplified: the shadow stays, one per figure.
    EXPECT_EQ(far.opaque.size(), 2 * engine::CharacterPose::kSmallPartCount);
    EXPECT_EQ(far.shadows.size(), 2u);
}

// Seen at a slant from behind and above with the orthographic camera, a figure standing behind
// a packed crowd loses the parts and the shadow spot that the crowd covers, and keeps its head;
// a perspective camera draws every part.
TEST_F(SceneDrawListTest, FiguresBehindAPackedCrowdLeaveOutWhatTheCrowdCovers) {
    camera->orthographic = true;
    camera->transform().SetLocalEulerAngles({30, 0, 0});
    // A point 20 units along the middle of the view: pitched 30 degrees down, that is 20 * sin 30
    // = 10 down and 20 * cos 30 = 17.32 ahead.
    const glm::vec3 look{0.0f, -10.0f, 17.32f};
    // Five rows, each 0.45 nearer the camera than the last, of seven figures 0.4 apart. The bound
    // of 1.21 leaves room for rounding in the repeated additions, which could otherwise lose the
    // column at 1.2.
    for (float row = 1.0f; row <= 5.0f; row += 1.0f) {
        for (float x = -1.2f; x <= 1.21f; x += 0.4f) {
            Shape("Front", look + glm::vec3(x, 0.0f, -0.45f * row), {0.5f, 0.8f, 0.4f, 1},
                  MeshShape::Character);
        }
    }
    // Created last although it stands farthest away, and the one figure whose parts are looked up
    // below.
    engine::MeshRenderer& back = Shape("Back", look, {0.5f, 0.8f, 0.4f, 1}, MeshShape::Character);
    engine::CharacterPoseInput pose;
    pose.facingAway = true;
    auto parts = engine::CharacterPose::Parts(pose);
    const glm::mat4 placement = back.transform().localToWorldMatrix();
    // Finds a part by its exact matrix. No other figure shares this placement, so a match can only
    // be the back figure's part; the expected matrix is the same product of placement and pose,
    // which is why no tolerance is needed.
    auto drawn = [&](const engine::SceneDrawList& list, std::size_t part) {
        return std::any_of(list.opaque.begin(), list.opaque.end(), [&](const engine::MeshDraw& draw) {
            return draw.model == placement * parts[part].local;
        });
    };
    // Only x and z are compared, since the spot is raised a little above the figure's feet.
    auto hasSpot = [&](const engine::SceneDrawList& list) {
        return std::any_of(list.shadows.begin(), list.shadows.end(), [&](const engine::ShadowDraw& spot) {
            return std::abs(spot.position.x - look.x) < 1e-4f && std::abs(spot.position.z - look.z) < 1e-4f;
        });
    };
    const std::size_t figures = 5 * 7 + 1;

    engine::SceneDrawList slanted = Collect();
    // A loose bound, as the exact number hidden depends on the poses and the crowd; the checks
    // that follow name the parts that matter.
    EXPECT_LT(slanted.opaque.size(), figures * parts.size());
    EXPECT_FALSE(drawn(slanted, 0)) << "a leg";
    EXPECT_FALSE(drawn(slanted, 1)) << "a leg";
    EXPECT_TRUE(drawn(slanted, 5)) << "the head";
    EXPECT_FALSE(hasSpot(slanted));

    // The scene and the camera's direction stay as they were, so the projection alone accounts for
    // the parts and the spot coming back.
    camera->orthographic = false;
    engine::SceneDrawList perspective = Collect();
    EXPECT_EQ(perspective.opaque.size(), figures * parts.size());
    EXPECT_TRUE(drawn(perspective, 0));
    EXPECT_TRUE(hasSpot(perspective));
}

TEST_F(SceneDrawListTest, DebugLinesOfTheFrameComeAlongWithTheWorld) {
    engine::DebugDraw debug;
    // Declared after `debug`, so it is destroyed first and the service never refers to a DebugDraw
    // that is already gone.
    engine::Service<engine::DebugDraw>::Scoped install(debug);
    debug.DrawLine({0, 0, 1}, {0, 2, 1}, engine::debugcolors::kYellow);
    engine::SceneDrawList list = Collect();
    ASSERT_EQ(list.lines.size(), 1u);
    EXPECT_EQ(list.lines[0].to, glm::vec3(0, 2, 1));

    // The lines belong to the world view, so without a camera they are dropped together with the
    // shapes.
    camera->gameObject().SetActive(false);
    EXPECT_TRUE(Collect().lines.empty());
}

TEST_F(SceneDrawListTest, WithoutACameraOnlyTheUiIsDrawn) {
    camera->gameObject().SetActive(false);
    Shape("Box", {0, 0, 5}, {1, 1, 1, 1});
    engine::GameObject& root = scene.CreateObject("Canvas");
    root.AddComponent<engine::Canvas>();
    UiElement("Panel", root.transform(), {100, 100}).AddComponent<engine::Image>();

    engine::SceneDrawList list = Collect();
    EXPECT_FALSE(list.hasCamera);
    EXPECT_TRUE(list.opaque.empty());
    EXPECT_EQ(list.ui.size(), 1u);
}

// A button that cannot be tapped is drawn grey, face and caption, and only while it cannot.
TEST_F(SceneDrawListTest, AButtonThatCannotBeTappedIsDrawnGrey) {
    engine::GameObject& root = scene.CreateObject("Canvas");
    root.AddComponent<engine::Canvas>();
    // The alpha below 1 lets the test see that greying changes the colour but keeps the
    // transparency.
    const glm::vec4 blue{0.23f, 0.51f, 0.96f, 0.8f};
    const glm::vec4 white{1, 1, 1, 1};
    engine::GameObject& face = UiElement("Upgrade", root.transform(), {100, 50});
    face.AddComponent<engine::Image>()->color = blue;
    auto* button = face.AddComponent<engine::Button>();
    engine::GameObject& price = UiElement("Price", face.transform(), {100, 20});
    price.AddComponent<engine::Text>()->text = "100";
    // A hint built as a switched-off button keeps its colours.
    engine::GameObject& hint = UiElement("Hint", root.transform(), {100, 50});
    hint.AddComponent<engine::Image>()->color = blue;
    // Both flags are off from the start. Being not interactable greys a button only while the
    // component itself is enabled, so this one must keep its blue in both collections.
    auto* hintButton = hint.AddComponent<engine::Button>();
    hintButton->interactable = false;
    hintButton->SetEnabled(false);

    engine::SceneDrawList list = Collect();
    // The order is the button's face, its caption, then the hint; the indices below rely on it.
    ASSERT_EQ(list.ui.size(), 3u);
    EXPECT_EQ(list.ui[0].color, blue);
    EXPECT_EQ(list.ui[1].color, white);

    // No frame runs between the change and the collection, so the grey has to be worked out while
    // collecting. The colours stored in the Image and the Text are not what the test expects to
    // change.
    button->interactable = false;
    list = Collect();
    ASSERT_EQ(list.ui.size(), 3u);
    for (int i : {0, 1}) {
        SCOPED_TRACE(i);
        glm::vec4 c = list.ui[static_cast<std::size_t>(i)].color;
        EXPECT_FLOAT_EQ(c.r, c.g);
        EXPECT_FLOAT_EQ(c.g, c.b);
    }
    EXPECT_FLOAT_EQ(list.ui[0].color.a, blue.a);
    // The caption stays lighter than its face.
    EXPECT_GT(list.ui[1].color.r, list.ui[0].color.r + 0.2f);
    EXPECT_EQ(list.ui[2].color, blue);
}

TEST_F(SceneDrawListTest, UiComesInCanvasOrderThenChildOrderWithGroupAlphaAndFill) {
    engine::GameObject& top = scene.CreateObject("Top");
    top.AddComponent<engine::Canvas>()->sortingOrder = 5;
    engine::GameObject& bottom = scene.CreateObject("Bottom");
    // The canvas with the lower order is created second, so drawing by creation order would put
    // "Over" first and fail.
    bottom.AddComponent<engine::Canvas>()->sortingOrder = -1;

    engine::GameObject& over = UiElement("Over", top.transform(), {50, 50});
    over.AddComponent<engine::Image>()->color = {1, 0, 0, 1};
    engine::GameObject& screen = UiElement("Screen", bottom.transform(), {200, 100});
    // The group's alpha is expected on the element's own image and on the text beneath it, 1 * 0.5
    // for both, but not on "Over", which hangs under the other canvas and stays at alpha 1.
    screen.AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
    auto* bar = screen.AddComponent<engine::Image>();
    bar->type = engine::ImageType::Filled;
    bar->fillAmount = 0.25f;
    bar->sprite = "Sprite/Progress/ProgressImg1";
    engine::GameObject& caption = UiElement("Caption", screen.transform(), {200, 50});
    auto* text = caption.AddComponent<engine::Text>();
    text->text = "LEVEL 3";
    UiElement("Hidden", screen.transform(), {10, 10}).AddComponent<engine::Image>()->SetEnabled(false);

    engine::SceneDrawList list = Collect();
    ASSERT_EQ(list.ui.size(), 3u);
    // The low canvas first; inside it the screen, then its child; the high canvas last.
    EXPECT_EQ(list.ui[0].kind, engine::UiDraw::Kind::Image);
    EXPECT_EQ(list.ui[0].sprite, "Sprite/Progress/ProgressImg1");
    EXPECT_FLOAT_EQ(list.ui[0].color.a, 0.5f);
    // A quarter filled from the left shows the left quarter of the sprite.
    glm::vec4 full = screen.GetComponent<engine::RectTransform>()->ScreenRect();
    // Rectangle and texture coordinates shrink by the same quarter, so the sprite is cut off and
    // not squeezed. The height keeps its full range of 1.
    EXPECT_NEAR(list.ui[0].rect.z, full.z * 0.25f, 1e-3f);
    EXPECT_NEAR(list.ui[0].uv.z, 0.25f, 1e-5f);
    EXPECT_NEAR(list.ui[0].uv.w, 1.0f, 1e-5f);
    EXPECT_EQ(list.ui[1].kind, engine::UiDraw::Kind::Text);
    EXPECT_EQ(list.ui[1].text, "LEVEL 3");
    EXPECT_FLOAT_EQ(list.ui[1].color.a, 0.5f);
    EXPECT_FLOAT_EQ(list.ui[1].fontPixels, text->ScreenFontSize());
    EXPECT_EQ(list.ui[2].color, glm::vec4(1, 0, 0, 1));
}

struct WorldParticleCase {
    const char* name;
    engine::SimulationSpace space;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter, so it
// must stay in the namespace of the struct. Without it a failure would show the raw bytes.
void PrintTo(const WorldParticleCase& c, std::ostream* out) {
    *out << c.name;
}

// Takes the scene and helpers from the fixture and the row from GoogleTest's parameter interface;
// SetUp still runs before each row.
class WorldParticlesTest : public SceneDrawListTest,
                           public ::testing::WithParamInterface<WorldParticleCase> {};

TEST_P(WorldParticlesTest, AreCameraFacingQuadsOfTheirSizeAtTheirPlaceInTheWorld) {
    // A camera turned away from the axes, so that facing it differs from facing +Z, with both
    // particles in its view.
    camera->transform().SetPositionAndRotation({1, 4, -8}, engine::EulerToQuat({25, 10, 0}));
    engine::GameObject& emitter = scene.CreateObject("Sparks");
    emitter.transform().SetPosition({2, 1, 8});
    emitter.transform().SetLocalEulerAngles({0, 90, 0});
    // The object's scale moves particles of a Local system but never sizes them.
    emitter.transform().SetLocalScale(glm::vec3(2.0f));
    // One particle is solid and one half transparent, so each list receives exactly one and no
    // sorting comes into play.
    const engine::Particle solid = Dot({1, 0, 0}, 0.3f, {1, 0.8f, 0, 1});
    const engine::Particle faint = Dot({0, 2, 1}, 0.1f, {1, 1, 1, 0.5f});
    Particles(emitter, {solid, faint}).simulationSpace = GetParam().space;

    engine::SceneDrawList list = Collect();
    ASSERT_EQ(list.opaque.size(), 1u);
    ASSERT_EQ(list.transparent.size(), 1u);
    const bool local = GetParam().space == engine::SimulationSpace::Local;
    // The place expected in the world. For the solid particle in Local space, (1, 0, 0) is scaled
    // to (2, 0, 0), turned to (0, 0, -2) and moved to (2, 1, 6); in World space it stays at (1, 0,
    // 0).
    auto placed = [&](const engine::Particle& p) {
        return local ? emitter.transform().TransformPoint(p.position) : p.position;
    };
    const engine::Transform& eye = camera->transform();
    for (auto [draw, particle] : {std::pair{list.opaque[0], solid}, std::pair{list.transparent[0], faint}}) {
        SCOPED_TRACE(particle.size);
        EXPECT_EQ(draw.shape, MeshShape::Quad);
        EXPECT_EQ(draw.color, particle.color);
        glm::vec3 at = placed(particle);
        for (int i = 0; i < 3; ++i) {
            // Column 3 of the matrix is the position, and columns 0 and 1 are the quad's edges.
            // Their length must be the particle's size, 0.3 and not 0.6, although the emitter is
            // scaled by 2.
            EXPECT_NEAR(draw.model[3][i], at[i], 1e-4f);
            // The quad's X and Y axes are the camera's right and up: it lies square to the view.
            EXPECT_NEAR(draw.model[0][i], eye.right()[i] * particle.size, 1e-5f);
            EXPECT_NEAR(draw.model[1][i], eye.up()[i] * particle.size, 1e-5f);
        }
        // Depth is measured along the camera's forward direction and not as the straight distance
        // to the particle.
        EXPECT_NEAR(draw.depth, glm::dot(at - eye.position(), eye.forward()), 1e-4f);
    }
    // Local: the object's turn (+X to -Z) and scale of 2 apply; World: the positions stand.
    EXPECT_NEAR(list.opaque[0].model[3].z, local ? 8.0f - 2.0f : 0.0f, 1e-4f);
}

// The last argument turns the row's name into the test's suffix. GoogleTest requires such names to
// be unique and made of letters and digits, so a new row needs a plain name.
INSTANTIATE_TEST_SUITE_P(Spaces, WorldParticlesTest,
                         ::testing::Values(WorldParticleCase{"Local", engine::SimulationSpace::Local},
                                           WorldParticleCase{"World", engine::SimulationSpace::World}),
                         [](const auto& row) { return std::string(row.param.name); });

struct UiParticleCase {
    const char* name;
    glm::vec2 elementSize; // canvas units
    float elementScale;
    float pixelsPerUnit; // expected
};

void PrintTo(const UiParticleCase& c, std::ostream* out) {
    *out << c.name;
}

class UiParticlesTest : public SceneDrawListTest, public ::testing::WithParamInterface<UiParticleCase> {};

TEST_P(UiParticlesTest, AreSpritesAtThePivotInTheirPlaceOfTheUiOrder) {
    const UiParticleCase& c = GetParam();
    engine::GameObject& root = scene.CreateObject("Canvas");
    // The 540 x 960 screen on a 270 x 480 layout: 2 pixels per canvas unit.
    root.AddComponent<engine::Canvas>()->referenceResolution = {270, 480};
    engine::GameObject& panel = UiElement("Panel", root.transform(), {200, 300});
    panel.AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
    panel.AddComponent<engine::Image>();
    engine::GameObject& burst = UiElement("Burst", panel.transform(), c.elementSize);
    // Moves the element off the panel's centre, so that particles placed around the panel's pivot
    // instead of the element's would be caught.
    burst.GetComponent<engine::RectTransform>()->anchoredPosition = {30, -40};
    burst.transform().SetLocalScale({c.elementScale, c.elementScale, 1});
    // The first particle has a z of 3, which the expected values below leave out: on the UI only x
    // and y place a particle.
    engine::ParticleSystem& coins =
        Particles(burst, {Dot({10, 5, 3}, 8.0f, {1, 1, 0, 1}), Dot({-4, 0, 0}, 2.0f, {1, 1, 1, 0.6f})});
    coins.sprite = "Sprite/Coin";
    UiElement("Over", panel.transform(), {10, 10}).AddComponent<engine::Image>()->sprite = "Sprite/Over";

    engine::SceneDrawList list = Collect();
    // Particles under a canvas must go to the UI list alone and not be drawn a second time in the
    // world.
    EXPECT_TRUE(list.opaque.empty());
    EXPECT_TRUE(list.transparent.empty());
    ASSERT_EQ(list.ui.size(), 4u);
    // The panel, its particles, then its later child over them.
    EXPECT_TRUE(list.ui[0].sprite.empty());
    EXPECT_EQ(list.ui[3].sprite, "Sprite/Over");
    glm::vec2 pivot = burst.GetComponent<engine::RectTransform>()->ScreenPivot();
    const std::pair<glm::vec2, float> expected[] = {{{10, 5}, 8.0f}, {{-4, 0}, 2.0f}};
    // The particles' own alphas of 1 and 0.6, each multiplied by the panel group's 0.5.
    const float alphas[] = {0.5f, 0.3f};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const engine::UiDraw& draw = list.ui[1 + i];
        EXPECT_EQ(draw.kind, engine::UiDraw::Kind::Image);
        EXPECT_EQ(draw.sprite, "Sprite/Coin");
        EXPECT_NEAR(draw.color.a, alphas[i], 1e-6f);
        // At 2 pixels per unit the particle of size 8 has a side of 16 pixels and its offset (10,
        // 5) becomes (20, 10) from the pivot; with the element scaled by 1.5 these are 24 and (30,
        // 15).
        float side = expected[i].second * c.pixelsPerUnit;
        glm::vec2 centre = pivot + expected[i].first * c.pixelsPerUnit;
        EXPECT_NEAR(draw.rect.z, side, 1e-4f);
        EXPECT_NEAR(draw.rect.w, side, 1e-4f);
        // The rectangle starts at its corner, so half a side is added to get back to the centre.
        EXPECT_NEAR(draw.rect.x + side * 0.5f, centre.x, 1e-3f);
        EXPECT_NEAR(draw.rect.y + side * 0.5f, centre.y, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scales, UiParticlesTest,
    ::testing::Values(UiParticleCase{"CanvasScale", {50, 50}, 1.0f, 2.0f},
                      UiParticleCase{"CanvasAndElementScale", {50, 50}, 1.5f, 3.0f},
                      // A point emitter has no width to measure: the canvas's scale stands.
                      UiParticleCase{"ZeroWidthElement", {0, 0}, 1.0f, 2.0f}),
    [](const auto& row) { return std::string(row.param.name); });

// Chunky bursts: particles drawn as cubes of their size that turn as they age, fading with the
// life they have left when the system fades them.
TEST_F(SceneDrawListTest, CubeParticlesTumbleAndFade) {
    engine::GameObject& emitter = scene.CreateObject("Blood");
    engine::Particle young = Dot({0, 1, 8}, 0.2f, {0.7f, 0.1f, 0.1f, 1});
    young.velocity = {2, 1, 0};
    engine::ParticleSystem& system = Particles(emitter, {young});
    system.simulationSpace = engine::SimulationSpace::World;
    system.renderMode = engine::ParticleRenderMode::Cube;

    engine::SceneDrawList solid = Collect();
    ASSERT_EQ(solid.opaque.size(), 1u);
    EXPECT_EQ(solid.opaque[0].shape, MeshShape::Box);
    // The first column of the matrix is one edge of the cube, and turning does not change its
    // length, so this reads the size whatever the rotation.
    EXPECT_NEAR(glm::length(glm::vec3(solid.opaque[0].model[0])), 0.2f, 1e-5f);
    EXPECT_NEAR(solid.opaque[0].model[3].y, 1.0f, 1e-5f);

    system.fadeOut = true;
    engine::Particle old = young;
    old.remainingLifetime = 0.25f;
    // Replaces the particles on the existing system. Going through Particles again would add a
    // second system and set the remaining life back to 1.
    system.SetParticles(std::vector<engine::Particle>{old});
    engine::SceneDrawList faded = Collect();
    ASSERT_EQ(faded.transparent.size(), 1u);
    // With a quarter of its life left the particle has alpha 0.25, which also moves it from the
    // opaque list to the transparent one.
    EXPECT_NEAR(faded.transparent[0].color.a, 0.25f, 1e-5f);
    EXPECT_LT(glm::length(glm::vec3(faded.transparent[0].model[0])), 0.2f);
    // Dividing by the edge length removes the size, which has shrunk, and leaves the rotation
    // alone to be compared.
    EXPECT_NE(glm::mat3(faded.transparent[0].model) / glm::length(glm::vec3(faded.transparent[0].model[0])),
              glm::mat3(solid.opaque[0].model) / 0.2f)
        << "it has turned as it aged";
}

// A shake moves the drawn picture and dies away; the camera's rays never move.
TEST_F(SceneDrawListTest, AShakeMovesThePictureNotTheCamera) {
    for (float age : {0.0f, 0.1f, 0.3f}) {
        SCOPED_TRACE(age);
        // The bound falls linearly to zero at the end of the shake: 0.45 at age 0, about 0.32 at
        // 0.1 and about 0.06 at 0.3. The factor 1.5 leaves room for both components at full
        // strength at once, whose length would be 1.41 times the strength.
        EXPECT_LE(glm::length(engine::CameraShake::Offset(age, 0.3f, 0.35f)),
                  0.3f * (1 - age / 0.35f) * 1.5f);
    }
    EXPECT_GT(glm::length(engine::CameraShake::Offset(0.05f, 0.3f, 0.35f)), 0.0f);
    EXPECT_EQ(engine::CameraShake::Offset(0.35f, 0.3f, 0.35f), glm::vec2(0.0f));

    // Taken before the shake exists, for comparison while it is under way: taps on the screen must
    // keep hitting the same things while the picture moves.
    engine::Ray before = camera->ScreenPointToRay({100, 200});
    engine::GameObject& blast = scene.CreateObject("Blast");
    blast.AddComponent<engine::CameraShake>();
    scene.RunFrame(0.05f);
    scene.RunFrame(0.05f);
    // Makes sure that the shake is really under way; with a zero offset the ray check would prove
    // nothing.
    ASSERT_NE(camera->drawOffset, glm::vec3(0.0f));
    EXPECT_EQ(camera->ScreenPointToRay({100, 200}).origin, before.origin);
    engine::SceneDrawList list = Collect();
    EXPECT_EQ(list.cameraPosition, camera->transform().position() + camera->drawOffset);
    EXPECT_NE(list.view, camera->viewMatrix());
    // Half a second more, 0.6 seconds in all, to outlast the shake. The offset must then be
    // exactly zero, since any remainder would leave the picture displaced.
    for (int i = 0; i < 10; ++i) {
        scene.RunFrame(0.05f);
    }
    EXPECT_EQ(camera->drawOffset, glm::vec3(0.0f)) << "settled after the shake";
}

TEST_F(SceneDrawListTest, ParticlesOfHiddenObjectsAndStoppedSystemsAreNotDrawn) {
    const engine::Particle dot = Dot({0, 0, 0}, 0.5f, {1, 1, 1, 1});
    engine::GameObject& shown = scene.CreateObject("Shown");
    shown.transform().SetPosition({0, 0, 5});
    // The second particle has no size and the third no alpha; neither could be seen, so neither
    // may take up a draw.
    Particles(shown, {dot, Dot({0, 0, 0}, 0.0f, {1, 1, 1, 1}), Dot({0, 0, 0}, 0.5f, {1, 1, 1, 0})});
    engine::GameObject& hidden = scene.CreateObject("Hidden");
    Particles(hidden, {dot});
    hidden.SetActive(false);
    Particles(scene.CreateObject("Off"), {dot}).SetEnabled(false);
    engine::GameObject& root = scene.CreateObject("Canvas");
    root.AddComponent<engine::Canvas>();
    engine::GameObject& closed = UiElement("Closed", root.transform(), {10, 10});
    closed.SetActive(false);
    // The burst itself is active and enabled; it is its closed parent that must keep it off the
    // screen. The "Idle" one below has an open parent and is switched off as a component.
    Particles(UiElement("Burst", closed.transform(), {10, 10}), {dot});
    Particles(UiElement("Idle", root.transform(), {10, 10}), {dot}).SetEnabled(false);

    engine::SceneDrawList list = Collect();
    // Only the shown system's one particle with a size and some alpha.
    ASSERT_EQ(list.opaque.size(), 1u);
    // The particle sits at its system's origin, so depth 5 shows that it came from the "Shown"
    // object at z = 5.
    EXPECT_NEAR(list.opaque[0].depth, 5.0f, 1e-5f);
    EXPECT_TRUE(list.transparent.empty());
    EXPECT_TRUE(list.ui.empty());
}

} // namespace
