#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldTable.h"

namespace game {

class ZombiesControl;

// Holds the count label's visible body over the middle of the crowd on the run (the label itself
// follows one member, which may be at the crowd's front or edge); during the climb the body stays
// with the label, over the member it follows up the wall. Once the win or the lose screen has
// been asked for, the count's text is no longer drawn: the screen and its caption stand over
// the world there.
class CountLabelAnchor : public engine::Component {
public:
    engine::Ref<ZombiesControl> zombiesControl;
    // Height of the body over the crowd's middle. [Units: world units]
    float height = 2.6f;

    static void Describe(engine::FieldTable& table) {
        table.Ref("zombiesControl", &CountLabelAnchor::zombiesControl);
        table.Float("height", &CountLabelAnchor::height).Optional();
    }

protected:
    void OnStart() override;
    void OnLateUpdate() override;

private:
    // The result screens asked for before this level began.
    int winsAtStart_ = 0;
    int lossesAtStart_ = 0;
    bool hidden_ = false;
};

} // namespace game
