/*
 * Feeds finger positions into an Input, steps a Scene frame by frame and compares the clicks that
 * come out with the ones expected. The canvas uses the screen's own units, so a widget's corner
 * and a finger's position can be read as the same numbers. Clicked buttons add their names to one
 * shared list, which the tests clear when they need a new start. Some tests instead ask Controls
 * which buttons are on screen, or run a ScreenAnimator and check when its button can be reached.
 */
#include "engine/ui/EventSystem.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/input/Controls.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenAnimator.h"

namespace {

using engine::Button;
using engine::GameObject;

// Thirty such frames make half a second, which outlasts the 0.25 second tweens used below.
constexpr float kFrame = 1.0f / 60.0f;

// A canvas (1:1 with the 540 x 960 screen) with an event system, buttons added by the test, and
// the first finger driven frame by frame.
class EventSystemTest : public ::testing::Test {
protected:
    EventSystemTest() {
        auto* canvas = canvasObject.AddComponent<engine::Canvas>();
        canvas->referenceResolution = {540.0f, 960.0f};
        scene.CreateObject("EventSystem").AddComponent<engine::EventSystem>();
    }

    // With anchors and pivot all at zero, anchoredPosition is the widget's minimum corner and
    // sizeDelta its full size: corner {10, 20} with size {100, 50} spans x 10 to 110 and y 20 to
    // 70. Without a parent the widget goes straight under the canvas.
    GameObject& Widget(const std::string& name, glm::vec2 corner, glm::vec2 size,
                       GameObject* parent = nullptr) {
        GameObject& object = scene.CreateObject(name, &(parent ? *parent : canvasObject).transform());
        auto* rect = object.AddComponent<engine::RectTransform>();
        rect->anchorMin = rect->anchorMax = rect->pivot = {0.0f, 0.0f};
        rect->anchoredPosition = corner;
        rect->sizeDelta = size;
        object.AddComponent<engine::Image>();
        return object;
    }
    // Controls lists the button under its "Test." name, while clicks holds the bare name.
    Button& MakeButton(const std::string& name, glm::vec2 corner, glm::vec2 size = {100, 100}) {
        auto* button = Widget(name, corner, size).AddComponent<Button>();
        button->controlName = "Test." + name;
        button->AddListener([this, name] { clicks.push_back(name); });
        return *button;
    }

    // Tests make their finger calls first and then call this, so BeginFrame comes between those
    // calls and the scene step that reacts to them.
    void Frame() {
        input.BeginFrame();
        scene.RunFrame(kFrame);
    }
    // The press gets a frame of its own; the move and the lift share the next one, so the release
    // has to be judged at the new position.
    void Tap(glm::vec2 down, glm::vec2 up) {
        input.FingerDown(0, down);
        Frame();
        input.FingerMove(0, up);
        input.FingerUp(0);
        Frame();
    }

    // Declaration order matters here: the scopes take references to the two objects above them,
    // and the scene comes after the scopes so that it is destroyed while both services are still
    // installed. canvasObject is made from scene and must follow it.
    engine::Input input;
    engine::Controls controls;
    engine::Service<engine::Input>::Scoped inputScope{input};
    engine::Service<engine::Controls>::Scoped controlsScope{controls};
    engine::Scene scene;
    GameObject& canvasObject = scene.CreateObject("Canvas");
    std::vector<std::string> clicks;
};

TEST_F(EventSystemTest, DownAndUpOverTheSameClickableButtonClicksIt) {
    Button& a = MakeButton("A", {0, 0});
    MakeButton("B", {200, 0});
    // Both points lie inside A, which spans 0 to 100, so moving within the button still counts as
    // a click.
    Tap({50, 50}, {60, 60});
    Tap({50, 50}, {250, 50});  // up over another button
    Tap({50, 50}, {400, 400}); // up over nothing
    Tap({250, 50}, {250, 50});
    EXPECT_EQ(clicks, (std::vector<std::string>{"A", "B"}));

    // Each row undoes its own block, so the next row starts from a clickable button again.
    struct Case {
        const char* name;
        std::function<void()> block;
        std::function<void()> unblock;
    };
    GameObject& group = a.gameObject();
    const Case cases[] = {
        {"not interactable", [&] { a.interactable = false; }, [&] { a.interactable = true; }},
        {"component disabled", [&] { a.SetEnabled(false); }, [&] { a.SetEnabled(true); }},
        {"object inactive", [&] { group.SetActive(false); }, [&] { group.SetActive(true); }},
        {"group not interactable",
         [&] { canvasObject.AddComponent<engine::CanvasGroup>()->interactable = false; },
         [&] { scene.Destroy(*canvasObject.GetComponent<engine::CanvasGroup>()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks.clear();
        c.block();
        Tap({50, 50}, {50, 50});
        EXPECT_TRUE(clicks.empty());
        c.unblock();
        // Keeps the restoring, which for the group row destroys a component, a frame apart from
        // the next press.
        Frame();
        Tap({50, 50}, {50, 50});
        EXPECT_EQ(clicks, std::vector<std::string>{"A"});
    }
    // A button that turns unclickable while the finger is down does not click on the way up.
    clicks.clear();
    input.FingerDown(0, {50, 50});
    Frame();
    // The press has already landed on a clickable button, so an empty list shows that the state is
    // looked at again on release.
    a.interactable = false;
    input.FingerUp(0);
    Frame();
    EXPECT_TRUE(clicks.empty());
}

TEST_F(EventSystemTest, OnlyTheTopmostElementTakesTheTapAndCountsAsOverTheUi) {
    MakeButton("Under", {0, 0}, {200, 200});
    // Made after Under, so it lies on top where the two overlap. It has no Button, so a tap at
    // {50, 50} stops here without a click, while {150, 150} is outside it and reaches Under.
    GameObject& cover = Widget("Cover", {0, 0}, {100, 100});
    Frame();
    Tap({50, 50}, {50, 50});
    Tap({150, 150}, {150, 150});
    EXPECT_EQ(clicks, std::vector<std::string>{"Under"});

    engine::Touch touch;
    touch.position = {50, 50};
    EXPECT_TRUE(input.IsOverUi(touch));
    touch.position = {300, 300};
    EXPECT_FALSE(input.IsOverUi(touch));
    // An image that does not catch taps, or is not drawn, lets them through.
    cover.GetComponent<engine::Image>()->raycastTarget = false;
    Tap({50, 50}, {50, 50});
    // Turned back on so that the next tap depends on the disabled component alone.
    cover.GetComponent<engine::Image>()->raycastTarget = true;
    cover.GetComponent<engine::Image>()->SetEnabled(false);
    Tap({50, 50}, {50, 50});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Under", "Under", "Under"}));
}

TEST_F(EventSystemTest, CanvasesTakeTapsBySortingOrderThenSceneOrderHoweverTheyCameLive) {
    // Each button made here fills the same square, so a tap at {50, 50} tells which canvas is on
    // top.
    auto button = [&](const std::string& name, GameObject& parent) {
        Widget(name, {0, 0}, {100, 100}, &parent).AddComponent<Button>()->AddListener([this, name] {
            clicks.push_back(name);
        });
    };
    button("Under", canvasObject);
    // A canvas inside another is part of it, whatever its own sortingOrder.
    GameObject& nested = scene.CreateObject("Nested", &canvasObject.transform());
    // If the 10 counted on its own, the first tap would give "Nested" instead of "Over".
    nested.AddComponent<engine::Canvas>()->sortingOrder = 10;
    button("Nested", nested);
    GameObject& second = scene.CreateObject("Second");
    auto* secondCanvas = second.AddComponent<engine::Canvas>();
    secondCanvas->referenceResolution = {540.0f, 960.0f};
    button("Over", second);
    auto* first = canvasObject.GetComponent<engine::Canvas>();

    Tap({50, 50}, {50, 50});
    // The first canvas comes live again after the second: scene order still decides the tie.
    canvasObject.SetActive(false);
    canvasObject.SetActive(true);
    Tap({50, 50}, {50, 50});
    // Lifts the whole first canvas over the second. Within it Nested comes after Under in the
    // scene, so Nested takes the tap.
    first->sortingOrder = 1;
    Tap({50, 50}, {50, 50});
    first->sortingOrder = 0;
    // The orders are equal again, so only the second canvas being disabled lets this tap through
    // to Nested.
    secondCanvas->SetEnabled(false);
    Tap({50, 50}, {50, 50});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Over", "Over", "Nested", "Nested"}));
}

TEST_F(EventSystemTest, ControlsListsTheNamedButtonsOnScreenWithTheirRectangles) {
    Button& a = MakeButton("A", {10, 20}, {100, 50});
    // Starts at x 600, past the right edge of the 540 wide screen, so it is left out of the list
    // although it is active.
    Button& off = MakeButton("Off", {600, 20});
    MakeButton("Hidden", {200, 20}).gameObject().SetActive(false);
    a.interactable = false;
    std::vector<engine::Controls::Button> listed = controls.ButtonsOnScreen();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].name, "Test.A");
    // The rectangle is x, y, width and height, not two corners.
    EXPECT_EQ(listed[0].rect, glm::vec4(10, 20, 100, 50));
    EXPECT_FALSE(listed[0].interactable);
    (void)off;
}

// The list follows the scene's depth-first order, however the buttons were made: a parent before
// its children, children in their order (moved ones too), two buttons of one object in component
// order, a second root after the first; a switched-off button is listed (not interactable), one
// being destroyed is not, and neither is one of another scene.
TEST_F(EventSystemTest, ControlsListsButtonsInTheScenesOrder) {
    GameObject& panel = Widget("Panel", {0, 0}, {540, 960});
    GameObject& late = Widget("Late", {10, 10}, {50, 50}, &panel);
    GameObject& early = Widget("Early", {60, 10}, {50, 50}, &panel);
    // Late was created first, so this move makes sibling order differ from creation order.
    early.transform().SetSiblingIndex(0);
    auto name = [](GameObject& object, const std::string& text) {
        auto* button = object.AddComponent<Button>();
        button->controlName = text;
        return button;
    };
    // Buttons are added in an order unlike the expected one, so a list kept in the order of adding
    // would fail.
    name(late, "late");
    name(early, "early.1");
    name(early, "early.2")->SetEnabled(false);
    name(panel, "panel");
    name(Widget("Child", {10, 70}, {50, 50}, &early), "early.child");
    GameObject& gone = Widget("Gone", {10, 200}, {50, 50}, &panel);
    name(gone, "gone");
    // No frame runs between this and the query, so the list has to leave out an object that is
    // only marked for destruction.
    scene.Destroy(gone);
    GameObject& otherRoot = scene.CreateObject("OtherCanvas");
    otherRoot.AddComponent<engine::Canvas>()->referenceResolution = {540.0f, 960.0f};
    name(Widget("OnOther", {300, 10}, {50, 50}, &otherRoot), "other root");
    engine::Scene elsewhere;
    GameObject& foreign = elsewhere.CreateObject("Foreign");
    foreign.AddComponent<engine::RectTransform>();
    name(foreign, "foreign");

    std::vector<std::string> names;
    std::vector<bool> interactable;
    for (const engine::Controls::Button& button : controls.ButtonsOnScreen()) {
        names.push_back(button.name);
        interactable.push_back(button.interactable);
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"panel", "early.1", "early.2", "early.child", "late", "other root"}));
    EXPECT_EQ(interactable, (std::vector<bool>{true, true, false, true, true, true}));
}

TEST_F(EventSystemTest, ScreenAnimatorLeavesReachAtOnceAndViewAfterItsTween) {
    GameObject& screen = Widget("Screen", {0, 0}, {540, 960});
    auto* animator = screen.AddComponent<engine::ScreenAnimator>();
    // A quarter of a second is 15 frames, so the loops of 30 below end well after the tween.
    animator->exitSeconds = 0.25f;
    animator->enterSeconds = 0.25f;
    auto* button = Widget("Btn", {0, 0}, {100, 100}, &screen).AddComponent<Button>();
    button->controlName = "Screen.btn";
    button->AddListener([this] { clicks.push_back("btn"); });
    auto* rect = screen.GetComponent<engine::RectTransform>();

    // Out of view and out of reach until the first trigger.
    EXPECT_TRUE(controls.ButtonsOnScreen().empty());
    animator->SetTrigger("OnEnter");
    // The state changes within SetTrigger itself, before a frame has run.
    EXPECT_EQ(animator->state(), engine::ScreenAnimator::State::Entering);
    for (int i = 0; i < 30; ++i) {
        Frame();
    }
    EXPECT_EQ(animator->state(), engine::ScreenAnimator::State::Shown);
    EXPECT_EQ(controls.ButtonsOnScreen().size(), 1u);
    EXPECT_EQ(rect->anchoredPosition, glm::vec2(0.0f));

    // Leaving: not tappable from the trigger on, even while it still slides.
    input.FingerDown(0, {50, 50});
    Frame();
    // Falls between press and release: the finger went down on a reachable button, and the exit
    // alone takes the click away.
    animator->SetTrigger("OnExit");
    input.FingerUp(0);
    Frame();
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(controls.ButtonsOnScreen().empty());
    for (int i = 0; i < 30; ++i) {
        Frame();
    }
    EXPECT_EQ(animator->state(), engine::ScreenAnimator::State::Hidden);
    EXPECT_EQ(rect->anchoredPosition, animator->exitOffset);
    EXPECT_FALSE(engine::EventSystem::IsOnScreen(*button));

    // Brings a hidden screen back into reach, as OnEnter did the first time.
    animator->SetTrigger("OnResume");
    for (int i = 0; i < 30; ++i) {
        Frame();
    }
    Tap({50, 50}, {50, 50});
    EXPECT_EQ(clicks, std::vector<std::string>{"btn"});
}

} // namespace
