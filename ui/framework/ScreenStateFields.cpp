/*
 * Registers a contributor that fetches the stack anew for each snapshot instead of capturing it,
 * so it follows the replacement made at every scene load. Before the first stack exists, "stack"
 * is an empty array.
 */
#include "ui/framework/ScreenStateFields.h"

#include "engine/trace/StateReport.h"
#include "ui/framework/ContextManager.h"
#include "ui/framework/Singleton.h"

namespace game {

void AddScreenStateFields(engine::StateReport& report) {
    report.AddContributor([](engine::StateReport::Snapshot& snapshot) {
        engine::StateReport::Snapshot stack = engine::StateReport::Snapshot::array();
        if (const auto& manager = Singleton<ContextManager>::Instance()) {
            for (const std::string& name : manager->ScreenNames()) {
                stack.push_back(name);
            }
        }
        snapshot["stack"] = stack;
    });
}

} // namespace game
