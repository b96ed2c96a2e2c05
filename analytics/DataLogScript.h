#pragma once

#include "engine/data/FieldTable.h"
#include "ui/framework/MonoSingleton.h"

namespace game {

// The analytics log component: one for the whole run, kept through scene loads; the copy that
// each new load of the scene brings removes itself. It has no behaviour of its own.
class DataLogScript : public MonoSingleton<DataLogScript> {
public:
    static void Describe(engine::FieldTable&) {}
};

} // namespace game
