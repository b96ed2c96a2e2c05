#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {
class ClimbBuildingScript;
class EnemyDoor;
class MyCharacterController;
class MyPlayerControl;
class ZombiesControl;
class ZoneNodeScript;
} // namespace game

namespace app {

class GameHost;

// The built-in player of --autoplay. Before every frame it looks at the scene and moves the
// first finger as a person would: it taps the home screen's start button, steers the lead
// character through the better gate of each row (the nearer one of two bad ones) and to the bystanders
// ahead, walks into doors until they break, drags upward at the building until the crowd is on
// the roof, and taps the win or lose screen's button. It plays through the same input path as
// a finger: Input's finger reports and the screens' buttons by their rectangles.
//
// Its strategy says how it steers on the track; the building, the doors and the screens are
// played the same way by all of them. The other strategies stand for the ways a person might
// play, so that the balance report can tell a level that rewards the better gate from one that
// any steering wins.
class AutoPlayer {
public:
    enum class Strategy {
        BestGate,  // the gate that brings the most members, and the bystanders on the way
        WorseGate, // the gate that brings the fewest, and the bystanders on the way
        LeftLane,  // the lane of the left gates, all the way
        RightLane, // the lane of the right gates, all the way
        Middle,    // the middle of the road, all the way
        Straight   // the best gate of the first row, then straight on without steering
    };

    // What one finished level came to, in the state snapshot's "autoplay" list.
    struct LevelRun {
        int level = 0;
        bool won = false;
        // Members alive when the lead character reached the building's foot; none if it did not.
        std::optional<std::int64_t> atBuilding;
        // Game seconds from the start tap to the win or lose screen.
        double seconds = 0.0;
        // Why a lost level was lost: "gunmen" (the crowd was shot down on the track), "ladder"
        // (too small for the building) or "time" (the player gave the level up).
        std::string cause;
        // Rows of gates the lead character went past, and how many of them it took exactly one
        // gate of (a row spans the road, so every row passed should count here).
        int gateRows = 0;
        int oneGateRows = 0;
    };

    AutoPlayer(GameHost& host, Strategy strategy = Strategy::BestGate);

    // The strategy a command-line name stands for: best, worse, left, right, middle, straight.
    static std::optional<Strategy> StrategyNamed(std::string_view name);

    // Decides the finger for the coming frame, which lasts `frameSeconds` of game time.
    void BeforeFrame(float frameSeconds);

    // Levels won or lost whose result screen has been dismissed (their pay is in).
    int finishedLevels() const { return finished_; }
    const std::vector<LevelRun>& runs() const { return runs_; }

private:
    enum class Phase { Menu, Run, Climb, Result };

    void StartScene();
    bool TapButton(const std::string& name);
    void Run();
    void Climb();
    void Result();
    void Steer(glm::vec2 direction);
    void Lift();
    void EndRun(bool won, const char* cause);
    // Fills the current run's gate rows from the gates taken so far.
    void CountGateRows();
    // The point on the track the lead character should head for now (x, z): where the strategy
    // heads, else a bystander before the next row of gates, else the row's gate, else on
    // through the doors to the building.
    glm::vec2 Target(glm::vec3 leader, std::int32_t count);
    // Fills ahead_ with the gates in front of the leader; the next row's z (infinity: none).
    float NextRow(glm::vec3 leader);
    // The strategies that do not choose gates by what they bring: where they head, or nothing.
    std::optional<glm::vec2> StrategyTarget(glm::vec3 leader, float rowZ);
    // The nearest bystander on the way, before the row.
    std::optional<glm::vec2> BystanderBefore(glm::vec3 leader, float rowZ) const;
    // The row's gate that brings the most members (the fewest for the worse-gate player).
    glm::vec2 GateOfRow(glm::vec3 leader, float rowZ, std::int32_t count);
    // With no gate left: the next door ahead, then the building.
    glm::vec2 PastTheGates(glm::vec3 leader);
    // Finds the level's gates, bystanders and doors (once per level).
    void FindLevel();

    GameHost& host_;
    Strategy strategy_;
    int seenLoads_ = -1;
    Phase phase_ = Phase::Menu;
    int finished_ = 0;
    bool fingerDown_ = false;
    glm::vec2 finger_{0.0f};
    // A tap in progress: the finger went down on a button and lifts next frame.
    bool tapping_ = false;
    // Game seconds since the phase began: every wait of the bot is in game time, so that it plays
    // the same at any --fps.
    double secondsInPhase_ = 0.0;
    // The bot has reloaded the scene itself and waits for the load.
    bool leaving_ = false;
    float climbWave_ = 0.0f;
    int resultWins_ = 0;
    int resultLosses_ = 0;
    // The level being played, and the results of those finished.
    LevelRun current_;
    double runStart_ = 0.0;
    std::vector<LevelRun> runs_;
    // The straight-on player: the row of its one steered gate, once seen.
    std::optional<float> firstRowZ_;
    // The lane players' last lane (x), kept between the rows.
    float laneX_ = 0.0f;

    // What the bot looks at, found once instead of searched for in the whole scene (the crowd's
    // members included) every frame: the level's pieces, and the buffers of each frame's look.
    engine::Ref<game::MyCharacterController> character_;
    engine::Ref<game::MyPlayerControl> player_;
    engine::Ref<game::ZombiesControl> crowd_;
    engine::Ref<game::ClimbBuildingScript> building_;
    bool levelFound_ = false;
    std::vector<engine::Ref<game::ZoneNodeScript>> gates_;
    std::vector<engine::Ref<game::EnemyDoor>> doors_;
    std::vector<engine::Ref<engine::GameObject>> people_;
    std::vector<game::ZoneNodeScript*> ahead_;
    std::vector<float> rowXs_;
};

} // namespace app
