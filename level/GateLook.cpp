/*
 * Colours a gate by its zone's operation when it is enabled and, when it is disabled after being
 * passed, leaves a short flash behind. Both moments take their colour from the same lookup, so the
 * flash matches the panels. The flash is a separate copy that two tweens animate and a delayed
 * destroy removes.
 */
#include "level/GateLook.h"

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "level/ZoneNodeScript.h"

namespace game {

void GateLook::Describe(engine::FieldTable& table) {
    table.Ref("zone", &GateLook::zone);
    table.Ref("trigger", &GateLook::trigger);
    table.RefList("panels", &GateLook::panels).Optional();
    table.RefList("frames", &GateLook::frames).Optional();
    table.Ref("flash", &GateLook::flash).Optional();
    table.RefList("warnings", &GateLook::warnings).Optional();
    table.Color("addColor", &GateLook::addColor).Optional();
    table.Color("multiColor", &GateLook::multiColor).Optional();
    table.Color("minusColor", &GateLook::minusColor).Optional();
    table.Color("divideColor", &GateLook::divideColor).Optional();
    table.Float("frameShade", &GateLook::frameShade).Optional();
    table.Float("flashScale", &GateLook::flashScale).Optional();
    table.Float("flashSeconds", &GateLook::flashSeconds).Optional();
}

glm::vec4 GateLook::ColorOf(ZoneChangeType operation) const {
    switch (operation) {
    case ZoneChangeType::Add:
        return addColor;
    case ZoneChangeType::Multi:
        return multiColor;
    case ZoneChangeType::Minus:
        return minusColor;
    case ZoneChangeType::Divide:
        // Divide leaves the switch for the final return, which also covers a value outside the
        // enumerators.
        break;
    }
    return divideColor;
}

// The operation is read only here, so a later change of changeType reaches the panels, frame and
// warnings at the next enable.
void GateLook::OnEnable() {
    const ZoneNodeScript* gate = zone.Get();
    if (!gate) {
        return;
    }
    glm::vec4 color = ColorOf(gate->changeType);
    for (const auto& ref : panels) {
        if (engine::MeshRenderer* panel = ref.Get()) {
            panel->color = glm::vec4(glm::vec3(color), panel->color.a);
        }
    }
    const bool bad = gate->changeType == ZoneChangeType::Minus || gate->changeType == ZoneChangeType::Divide;
    for (const auto& ref : warnings) {
        if (engine::GameObject* mark = ref.Get()) {
            mark->SetActive(bad);
        }
    }
    // With the default shade, addColor's blue of 1.0 becomes 0.65. The alpha set here goes unused,
    // since each part keeps its own.
    glm::vec4 frame = glm::vec4(glm::vec3(color) * frameShade, 1.0f);
    for (const auto& ref : frames) {
        if (engine::MeshRenderer* part = ref.Get()) {
            part->color = glm::vec4(glm::vec3(frame), part->color.a);
        }
    }
}

void GateLook::OnDisable() {
    // A gate switched off with its trigger still on was not passed (a scene load, a designer's
    // script): no flash then.
    const engine::Collider* collider = trigger.Get();
    const ZoneNodeScript* gate = zone.Get();
    // An object being destroyed is also disabled, and must not spawn a copy then.
    if (!collider || collider->enabled() || !gate || gameObject().IsDestroying()) {
        return;
    }
    PlayFlash(ColorOf(gate->changeType));
}

void GateLook::PlayFlash(const glm::vec4& color) {
    engine::GameObject* original = flash.Get();
    if (!original) {
        return;
    }
    engine::Scene& world = scene();
    // The copy goes under the gate's parent, because as a child of the disabled gate it would be
    // inactive too. World position and rotation are then copied over, as the parents differ.
    engine::GameObject& copy = world.Instantiate(*original, transform().parent());
    copy.transform().SetPosition(original->transform().position());
    copy.transform().SetRotation(original->transform().rotation());
    // The fade holds a reference and resolves it at every step, so it does nothing once the
    // renderer is gone.
    engine::Ref<engine::MeshRenderer> renderer = copy.GetComponent<engine::MeshRenderer>();
    float startAlpha = renderer ? renderer->color.a : 1.0f;
    if (engine::MeshRenderer* r = renderer.Get()) {
        r->color = glm::vec4(glm::vec3(color), startAlpha);
    }
    copy.SetActive(true);
    world.tweens().ScaleTo(copy, copy.transform().localScale() * flashScale, flashSeconds);
    world.tweens().FloatTo(copy, startAlpha, 0.0f, flashSeconds, [renderer](float alpha) {
        if (engine::MeshRenderer* r = renderer.Get()) {
            r->color.a = alpha;
        }
    });
    // The delay equals the length of both tweens, so the copy goes when its alpha reaches zero.
    world.Destroy(copy, flashSeconds);
}

} // namespace game
