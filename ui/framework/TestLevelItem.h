#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/data/FieldTable.h"

namespace game {

// What a component implements to receive the "ClickLevelCallback" message of a level list's
// entries (TestLevelItem::ClickItem). No class of the game does.
class ClickLevelCallbackReceiver {
public:
    virtual ~ClickLevelCallbackReceiver() = default;
    virtual void ClickLevelCallback(std::int32_t index) = 0;
};

// One entry of a level list: it shows its index in its child "Text" and, when clicked, sends
// "ClickLevelCallback" with that index up the scene tree: to every component of its own object
// and of each ancestor that receives the message. When none does, nothing happens.
class TestLevelItem : public engine::Component {
public:
    static void Describe(engine::FieldTable&) {}

    // Shows `index` in the UI text of the direct child "Text" and keeps it.
    void Init(std::int32_t index);
    void ClickItem();

    std::int32_t index() const { return itemIndex; }

private:
    // -1 until Init.
    std::int32_t itemIndex = -1;
};

} // namespace game
