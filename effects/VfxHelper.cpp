/*
 * Spawns short-lived copies of effect templates. Each static Play call writes its trace entry,
 * finds the live dispatcher through vfxHelper and passes the work to a member that clones, places
 * and activates a template, then schedules the clone's destruction. The coin flight and the shower
 * also need the home screen's node, because their clones are hung beside it, under the same
 * parent. Blood and explosions share BurstAt, which keeps its clones under the dispatcher itself.
 * A missing template or home screen ends the operation before anything is cloned.
 */
#include "effects/VfxHelper.h"

#include "effects/CoinEffect.h"
#include "effects/EffectSpace.h"
#include "effects/ObjectPools.h"
#include "effects/ParticleTarget.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/trace/Trace.h"
#include "ui/framework/Singleton.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIType.h"

namespace game {

void VfxHelper::Describe(engine::FieldTable& table) {
    table.Ref("coinEffectObj", &VfxHelper::coinEffectObj);
    table.Ref("zombieBloodFx", &VfxHelper::zombieBloodFx);
    table.Ref("doorExplodeFx", &VfxHelper::doorExplodeFx);
    table.Ref("coinEffect2D", &VfxHelper::coinEffect2D);
    table.Ref("diamondEffect2D", &VfxHelper::diamondEffect2D);
    table.Ref("starEffectObj", &VfxHelper::starEffectObj);
}

void VfxHelper::OnCreate() {
    vfxHelper = this;
}

void VfxHelper::OnDestroy() {
    // Only the instance that holds the handle clears it. If a second dispatcher has been created
    // in the meantime, the late end of the first must not disconnect the newer one.
    if (vfxHelper.Get() == this) {
        vfxHelper = nullptr;
    }
    ObjectPools::GetInstance().DestoryAllReal();
}

engine::GameObject* VfxHelper::HomeScreen() {
    // The result is kept in homeView, so the registry is asked again only while that handle is
    // empty. Without a UIManager the method returns null, and both callers then give up.
    if (!homeView.Get()) {
        if (const auto& screens = Singleton<UIManager>::Instance()) {
            homeView = &screens->GetHomeViewUI(UIType::HomeView);
        }
    }
    return homeView.Get();
}

void VfxHelper::PlayCoinEffect(engine::RectTransform& target) {
    // The trace gives the label's centre in screen pixels.
    glm::vec4 rect = target.ScreenRect();
    // The rectangle holds x, y, width and height, so the centre is the corner plus half the size:
    // (100, 40, 60, 20) gives (130, 50).
    engine::TraceEvent(
        "vfx", {engine::TraceField::Text("effect", "CoinEffect"),
                engine::TraceField::Triple("pos", rect.x + rect.z * 0.5f, rect.y + rect.w * 0.5f, 0.0f)});
    if (VfxHelper* helper = vfxHelper.Get()) {
        helper->CoinEffectAt(target);
    }
}

void VfxHelper::CoinEffectAt(engine::RectTransform& target) {
    engine::GameObject* home = HomeScreen();
    const engine::GameObject* original = coinEffectObj.Get();
    if (!home || !original) {
        return;
    }
    engine::GameObject& clone = scene().Instantiate(*original, nullptr);
    // The clone becomes a sibling of the home node, not its child. The local position is set
    // afterwards because it is measured from the new parent.
    clone.transform().SetParent(home->transform().parent(), true);
    SetEffectLocalPosition(clone, glm::vec3(0.0f));
    if (auto* flight = clone.GetComponent<ParticleTarget>()) {
        // The destination is handed over before SetActive below, so the flight already has it when
        // the clone is switched on.
        flight->targetTransform = &target;
    }
    clone.SetActive(true);
    scene().Destroy(clone, 1.0);
}

void VfxHelper::BurstAt(const engine::Ref<engine::GameObject>& original, const glm::vec3& pos,
                        double lifetime) {
    const engine::GameObject* source = original.Get();
    if (!source) {
        return;
    }
    engine::GameObject& clone = scene().Instantiate(*source, &transform());
    // The clone is a child of the dispatcher, but pos is a world position, so it is set through
    // the transform's position and not as a local offset. glm::quat takes w first, which makes
    // this the identity rotation.
    clone.transform().SetPositionAndRotation(pos, glm::quat(1, 0, 0, 0));
    clone.SetActive(true);
    scene().Destroy(clone, lifetime);
}

void VfxHelper::PlayZombieBlood(const glm::vec3& pos) {
    engine::TraceEvent("vfx", {engine::TraceField::Text("effect", "ZombieBlood"),
                               engine::TraceField::Triple("pos", pos.x, pos.y, pos.z)});
    if (VfxHelper* helper = vfxHelper.Get()) {
        helper->BurstAt(helper->zombieBloodFx, pos, 2.0);
    }
}

void VfxHelper::PlayDoorExplode(const glm::vec3& pos) {
    engine::LogLine("PlayDoorExplode");
    engine::TraceEvent("vfx", {engine::TraceField::Text("effect", "DoorExplode"),
                               engine::TraceField::Triple("pos", pos.x, pos.y, pos.z)});
    if (VfxHelper* helper = vfxHelper.Get()) {
        helper->BurstAt(helper->doorExplodeFx, pos, 4.0);
    }
}

void VfxHelper::PlayStarEffect() {
    engine::TraceEvent("vfx", {engine::TraceField::Text("effect", "StarEffect")});
    if (VfxHelper* helper = vfxHelper.Get()) {
        helper->StarEffect();
    }
}

void VfxHelper::StarEffect() {
    if (const engine::GameObject* original = starEffectObj.Get()) {
        engine::GameObject& clone = scene().Instantiate(*original, nullptr);
        clone.SetActive(true);
        scene().Destroy(clone, 6.0);
    }
}

void VfxHelper::PlayCoinEffect2D(std::int32_t type) {
    // The unsigned cast turns a negative type into a huge number, so one comparison rejects both
    // -1 (4294967295) and 2. A rejected type returns before the trace is written.
    if (static_cast<std::uint32_t>(type) > 1u) {
        return;
    }
    engine::TraceEvent("vfx", {engine::TraceField::Text("effect", "CoinEffect2D")});
    if (VfxHelper* helper = vfxHelper.Get()) {
        helper->Shower(type);
    }
}

void VfxHelper::Shower(std::int32_t type) {
    engine::GameObject* home = HomeScreen();
    const engine::GameObject* original = (type == 1 ? diamondEffect2D : coinEffect2D).Get();
    if (!home || !original) {
        return;
    }
    engine::GameObject& clone = scene().Instantiate(*original, home->transform().parent());
    SetEffectLocalPosition(clone, glm::vec3(0.0f));
    if (auto* shower = clone.GetComponent<CoinEffect>()) {
        engine::Transform* coinText = home->transform().Find(kHomeCoinText);
        // If the path finds no node, the target is null and the shower is still started.
        shower->target = coinText ? &coinText->gameObject() : nullptr;
    }
    clone.SetActive(true);
    if (engine::Transform* parent = clone.transform().parent()) {
        // childCount already includes the clone, so with five children it moves to index 4, the
        // last place.
        clone.transform().SetSiblingIndex(parent->childCount() - 1);
    }
    if (auto* shower = clone.GetComponent<CoinEffect>()) {
        // Play comes after the target, the activation and the sibling order have been settled.
        shower->Play();
    }
    scene().Destroy(clone, 5.0);
}

} // namespace game
