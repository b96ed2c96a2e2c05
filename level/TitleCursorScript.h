#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldTable.h"
#include "engine/tween/TweenSystem.h"

namespace engine {
class TextMesh;
}

namespace game {

class ZombiesControl;

// The crowd's count label: it floats 2.07 units above one member and shows the live members
// that are not on the ladder (the crowd manager sets it after gates, pickups and climb steps;
// a death lowers it by one). It pops (scale 1 to 1.3 and back, 0.2 s each way) when the count
// is set with animation, and ends the level as lost when the count reaches 0 on the ground. The
// lose screen opens once per level, however many reductions follow.
class TitleCursorScript : public engine::Component {
public:
    // The crowd container; the label hovers over its child `followIndex`.
    engine::Ref<engine::GameObject> zombiesParent;
    // The number; its parent object is the label's visible body.
    engine::Ref<engine::TextMesh> textMesh;
    engine::Ref<ZombiesControl> zombiesControl;
    // The count shown.
    std::int32_t zCount = 0;
    // The growing half of a running pop.
    engine::TweenHandle textTweener;
    // Child index, in the crowd container, of the member the label hovers over.
    std::int32_t followIndex = 0;

    static void Describe(engine::FieldTable& table);

    void ChangeCountText(std::int32_t count, bool animate);
    // Lowers the count by exactly one, whatever `value` is.
    void ReduceCountText(std::int32_t value);

protected:
    void OnUpdate() override { Place(); }
    void OnLateUpdate() override { Place(); }

private:
    void Place();
    void SetText();

    bool loseShown_ = false;
};

} // namespace game
