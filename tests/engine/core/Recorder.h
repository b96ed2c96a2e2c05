#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace enginetest {

// A component that appends "label.moment" to a shared list for every moment it gets (the label
// is its object's name unless set), then runs the action registered for that moment, if any.
// Tests assert the whole list, so an extra, missing or reordered moment shows.
class Recorder : public engine::Component {
public:
    std::vector<std::string>* log = nullptr;
    std::string label;
    // Moments whose action runs after they are logged: "create", "enable", "start", "physics",
    // "update", "late", "disable", "destroy".
    std::map<std::string, std::function<void(Recorder&)>> actions;
    // Per-frame moments (physics, update, late) are logged only when this is set.
    bool logFrames = true;
    // Its UpdateOrder, read when it is added.
    int order = 0;

    int UpdateOrder() const override { return order; }

    void Record(const std::string& moment) {
        if (log) {
            log->push_back((label.empty() ? gameObject().name() : label) + "." + moment);
        }
        if (auto it = actions.find(moment); it != actions.end()) {
            it->second(*this);
        }
    }

protected:
    void OnCreate() override { Record("create"); }
    void OnEnable() override { Record("enable"); }
    void OnStart() override { Record("start"); }
    void OnPhysicsStep() override { Frame("physics"); }
    void OnUpdate() override { Frame("update"); }
    void OnLateUpdate() override { Frame("late"); }
    void OnDisable() override { Record("disable"); }
    void OnDestroy() override { Record("destroy"); }

private:
    void Frame(const std::string& moment) {
        if (logFrames) {
            Record(moment);
        } else if (auto it = actions.find(moment); it != actions.end()) {
            it->second(*this);
        }
    }
};

// Adds a recorder that writes to `log`; it is set up before it is added, so the moments that
// adding runs at once (OnCreate, OnEnable) are logged too.
inline Recorder& AddRecorder(engine::GameObject& object, std::vector<std::string>& log,
                             std::string label = {},
                             std::map<std::string, std::function<void(Recorder&)>> actions = {},
                             int order = 0) {
    auto recorder = std::make_unique<Recorder>();
    recorder->order = order;
    recorder->log = &log;
    recorder->label = std::move(label);
    recorder->actions = std::move(actions);
    return static_cast<Recorder&>(*object.AddComponent(std::move(recorder)));
}

} // namespace enginetest
