#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/data/FieldTable.h"

namespace engine {

// A tappable UI element: the EventSystem calls its handlers when the first finger goes down and
// comes up again over it (its RectTransform's screen rectangle, or that of a graphic below it
// that catches taps), and only while the button is clickable: the interactable flag is set, the
// component itself is enabled, its object is active and no CanvasGroup above it turns taps off.
//
// Handlers are bound in code by the screen that owns the button (AddListener). A button with a
// controlName ("HomeView.startBtn") is listed in engine::Controls while it is on screen, for the
// headless runner's `press` and the state snapshot.
//
// A button that is not interactable looks it: every image and text of its object and below it
// is drawn grey (ShownColor), so a player tells an upgrade they cannot afford from one they can.
// A switched-off Button component (a hint that takes no taps) keeps its colours.
class Button : public Component {
public:
    using Handler = std::function<void()>;

    bool interactable = true; ///< false: taps on the button do nothing
    std::string controlName;  ///< name for Controls; empty: not listed

    Button();
    ~Button() override;

    static void Describe(FieldTable& table);

    // Every Button that exists, in any scene, enabled or not, in no particular order: what a
    // search for buttons walks instead of every object.
    static const std::vector<Button*>& All();

    void AddListener(Handler handler) { listeners_.push_back(std::move(handler)); }
    void RemoveAllListeners() { listeners_.clear(); }
    // Whether a tap would act now (see above).
    bool IsClickable() const;
    // Calls every handler, in the order they were added, as a tap does (whether or not the
    // button is clickable: the EventSystem checks that before).
    void Click();

    // The colour a graphic of `object` is drawn in: `color` itself, or its grey when the
    // nearest live Button at or above the object is not interactable (the alpha is kept).
    static glm::vec4 ShownColor(const GameObject& object, glm::vec4 color);

private:
    std::vector<Handler> listeners_;
};

} // namespace engine
