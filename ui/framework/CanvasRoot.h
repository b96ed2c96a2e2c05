#pragma once

#include "engine/core/Component.h"
#include "engine/data/FieldTable.h"

namespace game {

// A second form of the start-up component, for a scene that keeps it on its canvas: it does
// what GameRoot does. A scene holds one of the two, never both.
class CanvasRoot : public engine::Component {
public:
    static void Describe(engine::FieldTable&) {}

protected:
    void OnStart() override;
};

} // namespace game
