#include "app/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "app/GameHost.h"
#include "engine/core/Scene.h"
#include "engine/input/Controls.h"
#include "engine/time/Time.h"
#include "level/ClimbBuildingScript.h"
#include "level/EnemyDoor.h"
#include "level/LevelScreens.h"
#include "level/MyCharacterController.h"
#include "level/MyPlayerControl.h"
#include "level/ZombiesControl.h"
#include "level/ZoneNodeScript.h"
#include "progress/Constants.h"

namespace app {
namespace {
// Where the bot's finger goes down, and how far it reaches from there, pixels.
constexpr glm::vec2 kAnchor{270.0f, 250.0f};
constexpr float kReach = 100.0f;
// Game seconds the bot waits on the home screen (the offline dialog comes 0.5 s after a load).
constexpr double kMenuSeconds = 0.75;
// Game seconds after a win or a loss without a result screen before the bot moves on by itself.
constexpr double kResultFallbackSeconds = 4.0;
// Game seconds of running or climbing after which the bot gives the level up as lost (a run takes
// under a minute, a climb seconds).
constexpr double kGiveUpSeconds = 120.0;

constexpr struct {
    const char* name;
    AutoPlayer::Strategy strategy;
} kStrategyNames[] = {
    {"best", AutoPlayer::Strategy::BestGate}, {"worse", AutoPlayer::Strategy::WorseGate},
    {"left", AutoPlayer::Strategy::LeftLane}, {"right", AutoPlayer::Strategy::RightLane},
    {"middle", AutoPlayer::Strategy::Middle}, {"straight", AutoPlayer::Strategy::Straight},
};

// Every T of the scene, live or not, depth first in child order.
template <class T> void FindAll(engine::Scene& scene, std::vector<engine::Ref<T>>& out) {
    out.clear();
    for (engine::Transform* root : scene.roots()) {
        for (T* component : root->gameObject().GetComponentsInChildren<T>(true)) {
            out.emplace_back(component);
        }
    }
}

// Every object tagged `tag` below `node`, live or not, depth first in child order.
void FindTagged(engine::Transform& node, const char* tag, std::vector<engine::Ref<engine::GameObject>>& out) {
    if (node.gameObject().CompareTag(tag)) {
        out.emplace_back(&node.gameObject());
    }
    for (engine::Transform* child : node.children()) {
        FindTagged(*child, tag, out);
    }
}

// Whether a found object is still one that a walk of the live scene would meet.
bool IsLive(const engine::GameObject* object) {
    return object != nullptr && object->activeInHierarchy() && !object->IsDestroying();
}

// The first live T of the scene, kept in `ref` while it stays live, searched for again when not.
template <class T> T* Kept(engine::Scene& scene, engine::Ref<T>& ref) {
    T* kept = ref.Get();
    if (kept == nullptr || !kept->gameObject().activeInHierarchy()) {
        kept = scene.FindComponent<T>();
        ref = kept;
    }
    return kept;
}
} // namespace

AutoPlayer::AutoPlayer(GameHost& host, Strategy strategy) : host_(host), strategy_(strategy) {
    // The player outlives every scene, so its contribution stays registered for the whole run.
    host_.stateReport().AddContributor([this](engine::StateReport::Snapshot& state) {
        engine::StateReport::Snapshot list = engine::StateReport::Snapshot::array();
        for (const LevelRun& run : runs_) {
            engine::StateReport::Snapshot entry = {
                {"level", run.level},       {"won", run.won},
                {"atBuilding", nullptr},    {"seconds", std::round(run.seconds * 1e3) / 1e3},
                {"gateRows", run.gateRows}, {"oneGateRows", run.oneGateRows}};
            if (run.atBuilding) {
                entry["atBuilding"] = *run.atBuilding;
            }
            if (!run.won) {
                entry["cause"] = run.cause;
            }
            list.push_back(entry);
        }
        state["autoplay"] = list;
    });
}

std::optional<AutoPlayer::Strategy> AutoPlayer::StrategyNamed(std::string_view name) {
    for (const auto& entry : kStrategyNames) {
        if (name == entry.name) {
            return entry.strategy;
        }
    }
    return std::nullopt;
}

void AutoPlayer::CountGateRows() {
    auto* player = Kept(host_.scene(), player_);
    if (!player || !levelFound_) {
        return;
    }
    // A gate is switched off when it is taken and at no other time in a level.
    const float leaderZ = player->transform().position().z;
    std::vector<std::pair<float, int>> rows; // row z, gates taken there
    for (const engine::Ref<game::ZoneNodeScript>& ref : gates_) {
        const game::ZoneNodeScript* gate = ref.Get();
        if (gate == nullptr) {
            continue;
        }
        float z = gate->transform().position().z;
        auto row = std::find_if(rows.begin(), rows.end(), [z](const std::pair<float, int>& r) {
            return std::abs(r.first - z) <= 1.0f;
        });
        if (row == rows.end()) {
            rows.emplace_back(z, 0);
            row = rows.end() - 1;
        }
        if (!gate->gameObject().activeSelf()) {
            ++row->second;
        }
    }
    current_.gateRows = 0;
    current_.oneGateRows = 0;
    for (const auto& [z, taken] : rows) {
        if (leaderZ > z + 0.5f || taken > 0) {
            ++current_.gateRows;
            current_.oneGateRows += taken == 1 ? 1 : 0;
        }
    }
}

void AutoPlayer::EndRun(bool won, const char* cause) {
    CountGateRows();
    current_.won = won;
    current_.seconds = host_.scene().time().time - runStart_;
    if (!won && current_.cause.empty()) {
        current_.cause = cause;
    }
    if (current_.level > 0) {
        runs_.push_back(current_);
    }
    current_ = LevelRun{};
}

void AutoPlayer::StartScene() {
    // A finished level's screen has reloaded the scene: its pay is in.
    if (phase_ == Phase::Result) {
        ++finished_;
    }
    seenLoads_ = host_.scene().sceneLoadCount();
    phase_ = Phase::Menu;
    secondsInPhase_ = 0.0;
    leaving_ = false;
    fingerDown_ = false;
    tapping_ = false;
    host_.input().CancelAll();
    resultWins_ = game::LevelScreens::winRequests();
    resultLosses_ = game::LevelScreens::loseRequests();
    current_ = LevelRun{};
    firstRowZ_.reset();
    laneX_ = 0.0f;
    levelFound_ = false;
}

void AutoPlayer::FindLevel() {
    // The track's gates, bystanders and doors are all built before the start tap and only
    // go away (deactivated or destroyed) while the level runs: found once per level.
    engine::Scene& scene = host_.scene();
    FindAll(scene, gates_);
    FindAll(scene, doors_);
    people_.clear();
    for (engine::Transform* root : scene.roots()) {
        FindTagged(*root, "People", people_);
    }
    levelFound_ = true;
}

bool AutoPlayer::TapButton(const std::string& name) {
    for (const engine::Controls::Button& button : host_.controls().ButtonsOnScreen()) {
        if (button.name == name && button.interactable) {
            Lift();
            glm::vec2 centre{button.rect.x + button.rect.z * 0.5f, button.rect.y + button.rect.w * 0.5f};
            host_.input().FingerDown(0, centre);
            tapping_ = true;
            return true;
        }
    }
    return false;
}

void AutoPlayer::Steer(glm::vec2 direction) {
    if (!fingerDown_) {
        host_.input().FingerDown(0, kAnchor);
        fingerDown_ = true;
        finger_ = kAnchor;
        return;
    }
    glm::vec2 wanted = kAnchor + direction * kReach;
    if (glm::distance(wanted, finger_) > 0.5f) {
        finger_ = wanted;
        host_.input().FingerMove(0, finger_);
    }
}

void AutoPlayer::Lift() {
    if (fingerDown_) {
        host_.input().FingerUp(0);
        fingerDown_ = false;
    }
}

void AutoPlayer::BeforeFrame(float frameSeconds) {
    engine::Scene& scene = host_.scene();
    if (scene.sceneLoadCount() != seenLoads_) {
        StartScene();
    }
    if (tapping_) {
        host_.input().FingerUp(0);
        tapping_ = false;
        return;
    }
    // This frame's time counts toward the phase.
    secondsInPhase_ += frameSeconds;
    if (game::LevelScreens::winRequests() != resultWins_ ||
        game::LevelScreens::loseRequests() != resultLosses_) {
        if (phase_ != Phase::Result) {
            bool won = game::LevelScreens::winRequests() != resultWins_;
            auto* character = Kept(scene, character_);
            bool atBuilding = phase_ == Phase::Climb || (character && character->isInClimberPosition);
            EndRun(won, atBuilding ? "ladder" : "gunmen");
            phase_ = Phase::Result;
            secondsInPhase_ = 0.0;
            Lift();
        }
    }
    // A level could hold the bot for ever (a door that no member reaches never breaks). After
    // two minutes the bot takes the level's way out as a loss, so that a long run goes on.
    if ((phase_ == Phase::Run || phase_ == Phase::Climb) && secondsInPhase_ >= kGiveUpSeconds) {
        Lift();
        current_.cause = "time";
        game::LevelScreens::PushLoseScreen(game::LoseCause::Time);
        secondsInPhase_ = 0.0;
        return;
    }
    switch (phase_) {
    case Phase::Menu:
        if (TapButton("OfflineMoneyView.closeBtn")) {
            return;
        }
        if (secondsInPhase_ >= kMenuSeconds) {
            TapButton("HomeView.startBtn");
            current_ = LevelRun{};
            current_.level = game::Constants::GetGameLevel();
            runStart_ = scene.time().time;
            phase_ = Phase::Run;
            secondsInPhase_ = 0.0;
        }
        return;
    case Phase::Run:
        Run();
        return;
    case Phase::Climb:
        Climb();
        return;
    case Phase::Result:
        Result();
        return;
    }
}

glm::vec2 AutoPlayer::Target(glm::vec3 leader, std::int32_t count) {
    if (!levelFound_) {
        FindLevel();
    }
    float rowZ = NextRow(leader);
    if (std::optional<glm::vec2> target = StrategyTarget(leader, rowZ)) {
        return *target;
    }
    if (std::optional<glm::vec2> target = BystanderBefore(leader, rowZ)) {
        return *target;
    }
    if (!ahead_.empty()) {
        return GateOfRow(leader, rowZ, count);
    }
    return PastTheGates(leader);
}

float AutoPlayer::NextRow(glm::vec3 leader) {
    ahead_.clear();
    float rowZ = std::numeric_limits<float>::infinity();
    for (const engine::Ref<game::ZoneNodeScript>& ref : gates_) {
        game::ZoneNodeScript* gate = ref.Get();
        if (gate == nullptr || !gate->gameObject().activeInHierarchy()) {
            continue;
        }
        float z = gate->transform().position().z;
        if (z > leader.z + 0.3f) {
            ahead_.push_back(gate);
            rowZ = std::min(rowZ, z);
        }
    }
    return rowZ;
}

std::optional<glm::vec2> AutoPlayer::StrategyTarget(glm::vec3 leader, float rowZ) {
    switch (strategy_) {
    case Strategy::Middle:
        return glm::vec2(0.0f, leader.z + 10.0f);
    case Strategy::LeftLane:
    case Strategy::RightLane: {
        // The lane is where the row's outermost gate on that side stands; past the last row, the
        // lane of the last one.
        bool left = strategy_ == Strategy::LeftLane;
        bool seen = false;
        for (game::ZoneNodeScript* gate : ahead_) {
            float x = gate->transform().position().x;
            if (std::abs(gate->transform().position().z - rowZ) <= 1.0f &&
                (!seen || (left ? x < laneX_ : x > laneX_))) {
                laneX_ = x;
                seen = true;
            }
        }
        return glm::vec2(laneX_, leader.z + 10.0f);
    }
    case Strategy::Straight:
        if (!firstRowZ_ && !ahead_.empty()) {
            firstRowZ_ = rowZ;
        }
        if (firstRowZ_ && leader.z > *firstRowZ_ + 0.5f) {
            return glm::vec2(leader.x, leader.z + 10.0f);
        }
        return std::nullopt;
    case Strategy::BestGate:
    case Strategy::WorseGate:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<glm::vec2> AutoPlayer::BystanderBefore(glm::vec3 leader, float rowZ) const {
    engine::GameObject* person = nullptr;
    float personDistance = std::numeric_limits<float>::infinity();
    for (const engine::Ref<engine::GameObject>& ref : people_) {
        engine::GameObject* candidate = ref.Get();
        if (!IsLive(candidate) || !candidate->CompareTag("People")) {
            continue;
        }
        glm::vec3 p = candidate->transform().position();
        float dz = p.z - leader.z;
        if (dz > 0.3f && p.z < rowZ - 1.5f && dz < 9.0f && std::abs(p.x - leader.x) < dz * 0.8f + 1.0f &&
            dz < personDistance) {
            person = candidate;
            personDistance = dz;
        }
    }
    if (!person) {
        return std::nullopt;
    }
    glm::vec3 p = person->transform().position();
    return glm::vec2(p.x, p.z + 0.5f);
}

glm::vec2 AutoPlayer::GateOfRow(glm::vec3 leader, float rowZ, std::int32_t count) {
    // The gate of the row that brings the most members; between them when none brings any.
    // The worse-gate player takes the one that brings the fewest, a bad one included.
    bool worse = strategy_ == Strategy::WorseGate;
    game::ZoneNodeScript* best = nullptr;
    std::int64_t bestGain = 0;
    rowXs_.clear();
    for (game::ZoneNodeScript* gate : ahead_) {
        if (std::abs(gate->transform().position().z - rowZ) > 1.0f) {
            continue;
        }
        rowXs_.push_back(gate->transform().position().x);
        std::int64_t gain = 0;
        if (gate->changeType == game::ZoneChangeType::Add) {
            gain = gate->number;
        } else if (gate->changeType == game::ZoneChangeType::Multi) {
            gain = static_cast<std::int64_t>(count) * (gate->number - 1);
        }
        if (worse ? (!best || gain < bestGain) : gain > bestGain) {
            best = gate;
            bestGain = gain;
        }
    }
    if (best) {
        return {best->transform().position().x, rowZ + 1.5f};
    }
    // No gate of the row brings any member, and a row leaves no way past its gates: the
    // nearest one, which costs nothing either.
    float nearestX = leader.x;
    float nearest = std::numeric_limits<float>::infinity();
    for (float x : rowXs_) {
        if (std::abs(x - leader.x) < nearest) {
            nearest = std::abs(x - leader.x);
            nearestX = x;
        }
    }
    return {nearestX, rowZ + 1.5f};
}

glm::vec2 AutoPlayer::PastTheGates(glm::vec3 leader) {
    // No gate left: through the doors to the building's foot.
    for (const engine::Ref<game::EnemyDoor>& ref : doors_) {
        game::EnemyDoor* door = ref.Get();
        if (door == nullptr || !door->gameObject().activeInHierarchy()) {
            continue;
        }
        glm::vec3 p = door->transform().position();
        if (p.z > leader.z) {
            return {0.0f, p.z};
        }
    }
    if (auto* building = Kept(host_.scene(), building_)) {
        glm::vec3 p = building->transform().position();
        return {p.x, p.z};
    }
    return {leader.x, leader.z + 10.0f};
}

void AutoPlayer::Run() {
    engine::Scene& scene = host_.scene();
    auto* character = Kept(scene, character_);
    auto* player = Kept(scene, player_);
    if (!character || !player) {
        return;
    }
    if ((character->isInClimberPosition || character->isClimbing) && !current_.atBuilding) {
        if (auto* crowd = Kept(scene, crowd_)) {
            current_.atBuilding = static_cast<std::int64_t>(crowd->LiveMemberCount());
        }
    }
    if (character->isClimbing) {
        phase_ = Phase::Climb;
        secondsInPhase_ = 0.0;
        return;
    }
    if (character->isInClimberPosition) {
        // An upward drag of more than 10 pixels starts the climb; it must move to count.
        climbWave_ = climbWave_ > 0.5f ? 0.0f : 1.0f;
        Steer({0.0f, 0.8f + 0.2f * climbWave_});
        return;
    }
    glm::vec3 leader = player->transform().position();
    glm::vec2 target = Target(leader, player->zombieCount);
    glm::vec2 toward = target - glm::vec2(leader.x, leader.z);
    float length = glm::length(toward);
    Steer(length > 1e-3f ? toward / length : glm::vec2(0.0f, 1.0f));
}

void AutoPlayer::Climb() {
    auto* crowd = Kept(host_.scene(), crowd_);
    if (crowd && crowd->isAllOnTop) {
        Lift();
        return;
    }
    if (!fingerDown_) {
        host_.input().FingerDown(0, kAnchor);
        fingerDown_ = true;
        finger_ = kAnchor;
        return;
    }
    // Keep the finger moving every frame, always above where it went down: each such frame is
    // an upward step of the climb.
    climbWave_ = climbWave_ > 0.5f ? 0.0f : 1.0f;
    finger_ = kAnchor + glm::vec2(0.0f, 40.0f + 20.0f * climbWave_);
    host_.input().FingerMove(0, finger_);
}

void AutoPlayer::Result() {
    Lift();
    if (TapButton("WinView.nextLevelBtn") || TapButton("LoseView.tryAgainBtn")) {
        return;
    }
    if (leaving_ || secondsInPhase_ < kResultFallbackSeconds) {
        return;
    }
    // No result screen to tap (the level run alone): move on as its button would.
    if (game::LevelScreens::winRequests() != resultWins_) {
        game::Constants::SetGameLevel(game::Constants::NextLevel(game::Constants::GetGameLevel()));
    }
    host_.scene().LoadScene("MyGame");
    leaving_ = true;
}

} // namespace app
