#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <glm/glm.hpp>

namespace app {

class GameHost;

// The built-in player of --autoplay. Before every frame it looks at the scene and moves the
// first finger as a person would: it taps the home screen's start button, steers the lead
// character through the better gate of each row (or between two bad ones) and to the bystanders
// ahead, walks into doors until they break, drags upward at the building until the crowd is on
// the roof, and taps the win or lose screen's button. It plays through the same input path as
// a finger: Input's finger reports and the screens' buttons by their rectangles.
class AutoPlayer {
public:
    explicit AutoPlayer(GameHost& host) : host_(host) {}

    // Decides the finger for the coming frame, which lasts `frameSeconds` of game time.
    void BeforeFrame(float frameSeconds);

    // Levels won or lost whose result screen has been dismissed (their pay is in).
    int finishedLevels() const { return finished_; }

private:
    enum class Phase { Menu, Run, Climb, Result };

    void StartScene();
    bool TapButton(const std::string& name);
    void Run();
    void Climb();
    void Result();
    void Steer(glm::vec2 direction);
    void Lift();
    // The point on the track the lead character should head for now (x, z).
    glm::vec2 Target(glm::vec3 leader, std::int32_t count) const;

    GameHost& host_;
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
};

} // namespace app
