/*
 * Keeps the head count and reacts to what the leader touches. The count and the members in the
 * crowd are separate numbers: intake raises the count in full, while MemberRoom limits how many
 * objects are created. OnTriggerEnter sorts contacts by tag; gates change the count and then
 * create members, bystanders go through AddNewPeople, and the finish starts a timer for the win
 * screen. New members are made by MainGenerator and then registered with ZombiesControl.
 */
#include "level/MyPlayerControl.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/random/Random.h"
#include "feedback/HapticsManager.h"
#include "feedback/MyAudioHelper.h"
#include "level/LevelScreens.h"
#include "level/MainGenerator.h"
#include "level/TitleCursorScript.h"
#include "level/ZombieScript.h"
#include "level/ZombiesControl.h"
#include "level/ZoneNodeScript.h"
#include "progress/Saturating.h"

namespace game {

void MyPlayerControl::Describe(engine::FieldTable& table) {
    table.Ref("mainGenerator", &MyPlayerControl::mainGenerator);
    table.Ref("zombiesControl", &MyPlayerControl::zombiesControl);
    table.Ref("titleCursorScript", &MyPlayerControl::titleCursorScript);
    table.Int("zombieCount", &MyPlayerControl::zombieCount).Optional();
}

// Shows the starting number without the pop that later changes make.
void MyPlayerControl::OnStart() {
    zombiesControl->ShowCountOnLabel(false);
}

void MyPlayerControl::AddNewPeople(const glm::vec3& position, const glm::quat& rotation) {
    if (MemberRoom(1) > 0) {
        engine::GameObject& member = mainGenerator->CreateZombie(position, rotation);
        zombiesControl->AddZombie(member.GetComponent<ZombieScript>());
    }
    // Outside the room check on purpose: a person who finds the crowd full still counts.
    zombieCount = SaturatingAdd(zombieCount, 1);
    zombiesControl->ShowCountOnLabel(true);
}

std::int32_t MyPlayerControl::MemberRoom(std::int32_t wanted) {
    const auto members = static_cast<std::int64_t>(zombiesControl->zombieList.size());
    // The lower bound of 0 covers a list that is already over the limit; std::clamp below also
    // needs its upper bound not to be less than its lower one.
    const std::int64_t room = std::max<std::int64_t>(0, kMaxMembers - members);
    if (wanted > room && !crowdFullLogged_) {
        crowdFullLogged_ = true;
        engine::LogLine("The crowd is full at " + std::to_string(kMaxMembers) +
                        " members: the head count still rises, no further members are made");
    }
    // With 2995 members, a wish for 10 returns 5 and logs once. Zero or negative wishes return 0,
    // and the result never exceeds kMaxMembers, so the cast is lossless.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(wanted, 0, room));
}

void MyPlayerControl::AddPeopleBeyondFullCrowd(std::int32_t count) {
    zombieCount = SaturatingAdd(zombieCount, count);
    zombiesControl->ShowCountOnLabel(true);
}

void MyPlayerControl::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& object = other.gameObject();
    if (object.CompareTag("Zone")) {
        EnterGate(other);
    } else if (object.CompareTag("Finish")) {
        EnterFinish(other);
    } else if (object.CompareTag("People")) {
        EnterPeople(other);
    }
}

// Does not touch zombieCount, because EnterGate has already raised it for the whole gate; going
// through AddNewPeople would count each member twice.
void MyPlayerControl::CreateGateMember() {
    engine::Random& random = engine::Service<engine::Random>::Get();
    // The random offset keeps the members of a large gate from all appearing on one point.
    float dx = random.Range(-1.0f, 1.0f);
    float dz = random.Range(-1.0f, 1.0f);
    const engine::Transform& leader = transform();
    engine::GameObject& member =
        mainGenerator->CreateZombie(leader.position() + glm::vec3(dx, 0.0f, dz), leader.rotation());
    zombiesControl->AddZombie(member.GetComponent<ZombieScript>());
}

void MyPlayerControl::EnterGate(engine::Collider& gate) {
    // The gate counts once: its collider goes first, then the whole gate.
    gate.SetEnabled(false);
    engine::Transform* root = gate.transform().parent();
    // A collider without a parent, or a parent without the script, has no gate effect; the log
    // line and the label update still follow.
    ZoneNodeScript* zone = root ? root->gameObject().GetComponent<ZoneNodeScript>() : nullptr;
    if (root) {
        root->gameObject().SetActive(false);
    }
    if (zone) {
        switch (zone->changeType) {
        case ZoneChangeType::Add: {
            zombieCount = SaturatingAdd(zombieCount, zone->number);
            // The room is computed once, before the first member is made. At 2990 members a gate
            // of 20 makes 10, although the head count rises by 20.
            for (std::int32_t i = 0, made = MemberRoom(zone->number); i < made; ++i) {
                CreateGateMember();
            }
            HapticsManager::Vibrate(ImpactFeedback::Light);
            MyAudioHelper::Sound(&MyAudioHelper::PlayGateAddAudio);
            break;
        }
        case ZoneChangeType::Multi: {
            // The old count is needed after zombieCount is overwritten, to work out how many
            // people are new.
            std::int32_t n = zombieCount;
            zombieCount = SaturatingMultiply(n, zone->number);
            // The people already counted are not made again: 10 people at a gate of 3 become 30,
            // so 10 * (3 - 1) = 20 are new. A factor of 0 gives a negative number, for which
            // MemberRoom returns 0.
            std::int32_t extra = SaturatingMultiply(n, SaturatingSubtract(zone->number, 1));
            for (std::int32_t i = 0, made = MemberRoom(extra); i < made; ++i) {
                CreateGateMember();
            }
            HapticsManager::Vibrate(ImpactFeedback::Medium);
            MyAudioHelper::Sound(&MyAudioHelper::PlayBigPeopleAudio);
            break;
        }
        case ZoneChangeType::Minus:
            MyAudioHelper::Sound(&MyAudioHelper::PlayGateMinusAudio);
            break;
        case ZoneChangeType::Divide:
            MyAudioHelper::Sound(&MyAudioHelper::PlayGateDivideAudio);
            break;
        }
    }
    engine::LogLine("Zombie Count: " + std::to_string(zombieCount));
    // The label shows the crowd the player has, not the head count, which keeps the dead.
    zombiesControl->ShowCountOnLabel(true);
}

void MyPlayerControl::EnterFinish(engine::Collider& finish) {
    // Switched off first, so that touching the finish again cannot start a second timer.
    finish.SetEnabled(false);
    // A 2.5 s tween of a private float serves as the timer of the win screen.
    scene()
        .tweens()
        .FloatTo(gameObject(), 0.0f, 1.0f, 2.5f, [this](float value) { finishTimer_ = value; })
        .OnComplete([] {
            LevelScreens::PushWinScreen();
            HapticsManager::Vibrate(ImpactFeedback::Light);
        });
}

void MyPlayerControl::EnterPeople(engine::Collider& person) {
    engine::GameObject& bystander = person.gameObject();
    // Hidden before the new member appears in the same place, so the two are not active together.
    bystander.SetActive(false);
    // The member takes the bystander's position but the leader's facing.
    AddNewPeople(bystander.transform().position(), transform().rotation());
    HapticsManager::Vibrate(ImpactFeedback::Light);
    MyAudioHelper::Sound(&MyAudioHelper::PlayPointPeopleAudio);
    // Destroyed last, because its position is read above.
    scene().Destroy(bystander);
}

} // namespace game
