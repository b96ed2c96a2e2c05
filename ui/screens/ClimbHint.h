#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldTable.h"

namespace game {

class MyCharacterController;
class ZombiesControl;

// The in-level screen's hint at the building: when the lead character reaches the building's
// foot it shows `panel` ("Drag up to climb", in the look of the move hint) with the hand in it
// stroking upwards, until the first climbing step sends a member up. It shows once a level.
class ClimbHint : public engine::Component {
public:
    // What is shown: the hint's panel, inactive while hidden.
    engine::Ref<engine::GameObject> panel;
    // The hand that strokes upwards inside the panel's parent; optional.
    engine::Ref<engine::GameObject> hand;

    // One upward stroke of the hand: from this far below its place to as far above, in canvas
    // units, over this many seconds, then back to the bottom.
    static constexpr float kStroke = 70.0f;
    static constexpr float kStrokeSeconds = 0.8f;

    static void Describe(engine::FieldTable& table);

    bool shown() const;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void Show(bool show);

    engine::Ref<MyCharacterController> character_;
    engine::Ref<ZombiesControl> crowd_;
    // A climbing step has been taken this level: the hint is done.
    bool done_ = false;
    float strokeTime_ = 0.0f;
    glm::vec2 handHome_{0.0f};
};

} // namespace game
