/*
 * Keeps a list entry's index, shows it as text and reports it on a click: after Init(7) the label
 * reads "7" and receivers get 7.
 */
#include "ui/framework/TestLevelItem.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

namespace game {

void TestLevelItem::Init(std::int32_t index) {
    for (engine::Transform* child : transform().children()) {
        if (child->gameObject().name() == "Text") {
            if (engine::Text* label = child->gameObject().GetComponent<engine::Text>()) {
                label->text = std::to_string(index);
            }
            // Only the first child named "Text" counts, even if it has no text component.
            break;
        }
    }
    itemIndex = index;
}

void TestLevelItem::ClickItem() {
    for (engine::Transform* node = &transform(); node != nullptr; node = node->parent()) {
        for (const auto& component : node->gameObject().components()) {
            // The walk does not stop at the first receiver, so one click can reach several.
            if (auto* receiver = dynamic_cast<ClickLevelCallbackReceiver*>(component.get())) {
                receiver->ClickLevelCallback(itemIndex);
            }
        }
    }
}

} // namespace game
