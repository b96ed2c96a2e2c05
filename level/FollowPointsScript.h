#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldTable.h"

namespace game {

// Keeps its object on another object's world position (position only, not rotation), every
// frame and again after all per-frame updates: the crowd's formation node and the camera rig
// follow the lead character this way.
class FollowPointsScript : public engine::Component {
public:
    engine::Ref<engine::GameObject> targetPoint;

    static void Describe(engine::FieldTable& table) {
        table.Ref("targetPoint", &FollowPointsScript::targetPoint);
    }

protected:
    void OnUpdate() override { Follow(); }
    void OnLateUpdate() override { Follow(); }

private:
    void Follow() {
        if (engine::GameObject* target = targetPoint.Get()) {
            transform().SetPosition(target->transform().position());
        }
    }
};

} // namespace game
