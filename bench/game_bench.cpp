// The game benchmark: the game's own crowd, as the scene builds it, on the shipped tracks.
//
//     build-bench/bench/game_bench [--crowd 100,300,1000,3000] [--game 100,300,1000] [--levels N]
//                                  [--frames N] [--warmup N]
//
// Every run plays the game in-process as the headless runner does (the built-in player, frames
// of 1/60 s, the shipped assets) with one change: every gate adds 0, so the crowd keeps its
// starting size (the bystanders who join and the members shot still change it a little).
//
// 1. The crowd at run time: level 1 started with N members (the crowd upgrade at N). While the
//    crowd runs along the track, each whole frame (crowd manager, agents, physics steps, trigger
//    moments, members, animators, UI) is timed, interleaved frame by frame with three others of
//    the same size: the like-for-like bare crowd (bench/LikeForLikeCrowd.h: DetourCrowd on the
//    level's own mesh, from the members' own places, separation only, as the game's agents), the
//    floor (bench/FloorCrowd.h: the least a crowd step can do, in plain arrays), and the older
//    bare crowd on a flat box with full obstacle avoidance (bench/BaselineCrowd.h, kept as a
//    second column: it does more work than the game's agents). The built-in player's own look at
//    the scene before each frame is left out. Printed: the per-member cost of each and the
//    ratios, the share of member-frames waiting for a path, and the game frame's heap
//    allocations counted at the malloc level (SHAMBLE_BENCH_ALLOCS=1 lists their callers).
// 2. The whole game: the five levels played through at N starting members; game seconds per
//    second of the game's processor time for all of it and for the climb phase on its own (from
//    the lead character reaching the building's foot to the result screen), and the climb's share.

#include <execinfo.h>
#include <malloc.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AutoPlayer.h"
#include "app/GameHost.h"
#include "bench/BaselineCrowd.h"
#include "bench/FloorCrowd.h"
#include "bench/LikeForLikeCrowd.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/prefs/MemoryPrefs.h"
#include "level/LevelScreens.h"
#include "level/MyCharacterController.h"
#include "level/ZombieScript.h"
#include "level/ZombiesControl.h"

// ---- heap allocations, counted at the malloc level (C++, Bullet, Detour, SQLite alike) ----

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}

namespace {
std::size_t gAllocations = 0;

// With SHAMBLE_BENCH_ALLOCS set, the crowd runs note who allocates in the measured frames: the
// calling frames above malloc, counted, printed at the end.
bool gNoteCallers = false;
bool gInNote = false;
constexpr int kCallerDepth = 6;
struct CallerCount {
    void* frames[kCallerDepth];
    std::size_t count;
};
CallerCount gCallers[512];
int gCallerCount = 0;

void NoteCaller() {
    if (!gNoteCallers || gInNote) {
        return;
    }
    gInNote = true;
    void* frames[kCallerDepth + 2];
    int depth = backtrace(frames, kCallerDepth + 2);
    CallerCount entry{};
    for (int i = 2; i < depth && i - 2 < kCallerDepth; ++i) {
        entry.frames[i - 2] = frames[i];
    }
    int found = -1;
    for (int i = 0; i < gCallerCount && found < 0; ++i) {
        if (std::memcmp(gCallers[i].frames, entry.frames, sizeof entry.frames) == 0) {
            found = i;
        }
    }
    if (found >= 0) {
        ++gCallers[found].count;
    } else if (gCallerCount < 512) {
        entry.count = 1;
        gCallers[gCallerCount++] = entry;
    }
    gInNote = false;
}

void PrintCallers() {
    std::sort(gCallers, gCallers + gCallerCount,
              [](const CallerCount& a, const CallerCount& b) { return a.count > b.count; });
    for (int i = 0; i < std::min(gCallerCount, 25); ++i) {
        std::fprintf(stderr, "%zu allocations from:\n", gCallers[i].count);
        backtrace_symbols_fd(gCallers[i].frames, kCallerDepth, 2);
    }
}
} // namespace

extern "C" {
void* malloc(size_t size) {
    ++gAllocations;
    NoteCaller();
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    ++gAllocations;
    NoteCaller();
    return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) {
    ++gAllocations;
    NoteCaller();
    return __libc_realloc(p, size);
}
void* memalign(size_t alignment, size_t size) {
    ++gAllocations;
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
    ++gAllocations;
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
    ++gAllocations;
    void* p = __libc_memalign(alignment, size);
    if (!p) {
        return ENOMEM;
    }
    *out = p;
    return 0;
}
void free(void* p) {
    __libc_free(p);
}
}

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Time is the thread's processor time: on a machine shared with other builds the wall clock
// also counts the time the benchmark waits for a core, which says nothing about the game.
struct Clock {
    using time_point = double;
    static double now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
    }
};

double Seconds(double a, double b) {
    return b - a;
}

double WallNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double Median(std::vector<double> v) {
    if (v.empty()) {
        return 0.0;
    }
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) {
        return 0.0;
    }
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5))];
}

std::vector<int> ParseSizes(const char* text) {
    std::vector<int> sizes;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        if (int n = std::atoi(item.c_str()); n > 0) {
            sizes.push_back(n);
        }
    }
    return sizes;
}

// A copy of the shipped assets whose gates all add 0.
std::filesystem::path NeutralAssets(const std::filesystem::path& shipped) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("shamble-game-bench-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(shipped, dir, fs::copy_options::recursive);
    for (const auto& entry : fs::directory_iterator(dir / "Mapdata")) {
        std::ifstream in(entry.path());
        nlohmann::json data = nlohmann::json::parse(in);
        for (auto& node : data["zoneNode"]) {
            node["ChangeType"] = "Add";
            node["number"] = 0;
        }
        std::ofstream(entry.path()) << data.dump(1);
    }
    return dir;
}

// One game in-process, started at `members` members on level `level`.
struct Game {
    engine::MemoryPrefs prefs;
    app::GameHost host;
    std::unique_ptr<app::AutoPlayer> player;
    int loads = -1;
    game::MyCharacterController* character = nullptr;
    game::ZombiesControl* crowd = nullptr;
    // Win and lose screens asked for before this level began.
    int results = 0;

    static int Results() { return game::LevelScreens::winRequests() + game::LevelScreens::loseRequests(); }

    Game(const std::filesystem::path& assets, int members, int level) {
        prefs.SetInt("PREF_GAME_LEVEL", level);
        prefs.SetInt("PREF_UpgradeLevel_0", members);
        app::GameHost::Config config;
        config.assetsDir = assets;
        config.seed = 1;
        config.manualClockStart = 1700000000.0;
        config.prefsOverride = &prefs;
        if (app::Status started = host.Start(config); !started.ok()) {
            std::fprintf(stderr, "game_bench: %s\n", started.message().c_str());
            std::exit(1);
        }
        game::LevelScreens::ResetCounts();
        host.scene().LoadScene("MyGame");
        host.scene().FlushSceneLoad();
        player = std::make_unique<app::AutoPlayer>(host);
    }

    void Frame() {
        player->BeforeFrame(kFrame);
        host.RunFrame(kFrame);
    }
    // The game's frame alone, without the built-in player's look at the scene before it (the
    // player stands in for a finger): its processor time and its heap allocations.
    double GameFrame(std::size_t& allocations) {
        player->BeforeFrame(kFrame);
        std::size_t before = gAllocations;
        double started = Clock::now();
        host.RunFrame(kFrame);
        double seconds = Clock::now() - started;
        allocations += gAllocations - before;
        return seconds;
    }

    // The level's lead character and crowd manager, found again after each scene load.
    void Look() {
        int now = host.scene().sceneLoadCount();
        if (now != loads) {
            loads = now;
            character = host.scene().FindComponent<game::MyCharacterController>();
            crowd = host.scene().FindComponent<game::ZombiesControl>();
            results = Results();
        }
    }
    bool Running() {
        Look();
        return character && crowd && !character->isInClimberPosition && !character->isClimbing &&
               crowd->climberCount < 0 && glm::length(character->moveDirection()) > 0.1f;
    }
    bool Climbing() {
        Look();
        return character && crowd &&
               (character->isInClimberPosition || character->isClimbing || crowd->climberCount >= 0) &&
               Results() == results;
    }
    int Members() {
        Look();
        return crowd ? static_cast<int>(crowd->LiveMemberCount()) : 0;
    }
};

struct CrowdResult {
    int members = 0;
    int frames = 0;
    std::vector<double> oursPerMember, baselinePerMember, oursFrame, fairPerMember, floorPerMember;
    double waitingFrames = 0.0;
    double allocations = 0.0;
};

// Where the game's crowd stands: the members' places, the leader's, the crowd's middle, and the
// settings of a member's agent.
struct Placement {
    std::vector<glm::vec3> members;
    glm::vec3 leader{0.0f};
    glm::vec3 middle{0.0f};
    bench::AgentSettings agent;
    std::unique_ptr<bench::TrackCopy> track;
};

Placement PlaceOf(Game& game) {
    Placement p;
    p.leader = game.character->transform().position();
    bool settingsRead = false;
    for (const auto& member : game.crowd->zombieList) {
        game::ZombieScript* zombie = member.Get();
        if (zombie == nullptr) {
            continue;
        }
        p.members.push_back(zombie->transform().position());
        p.middle += p.members.back();
        engine::NavMeshAgent* agent = zombie->agent.Get();
        if (agent != nullptr && !settingsRead) {
            p.agent = {agent->radius, agent->height, agent->speed, agent->acceleration,
                       agent->separationWeight};
            settingsRead = true;
        }
    }
    p.middle /= static_cast<float>(std::max<std::size_t>(1, p.members.size()));
    p.track = std::make_unique<bench::TrackCopy>(
        *game.host.scene().GetSystem<engine::NavigationSystem>()->detourMesh());
    return p;
}

CrowdResult MeasureCrowd(const std::filesystem::path& assets, const engine::NavMeshData& track, int members,
                         int warmup, int frames) {
    CrowdResult r;
    r.members = members;
    Game game(assets, members, 1);
    bench::BaselineCrowd baseline(track, members, bench::TrackGoal(), kFrame);
    std::unique_ptr<bench::LikeForLikeCrowd> fair;
    std::unique_ptr<bench::FloorCrowd> floor;
    engine::NavigationSystem* nav = game.host.scene().GetSystem<engine::NavigationSystem>();
    int running = 0;
    std::size_t allocations = 0;
    // At most two minutes of game time to reach the run and measure it.
    for (int frame = 0; frame < 7200 && r.frames < frames; ++frame) {
        bool measured = game.Running() && ++running > warmup;
        if (measured && !fair) {
            // The like-for-like crowd and the floor start where the game's crowd stands now.
            Placement placement = PlaceOf(game);
            glm::vec3 goal = placement.track->FarEnd(placement.leader, placement.leader - placement.middle);
            fair = std::make_unique<bench::LikeForLikeCrowd>(*nav->detourMesh(), placement.members,
                                                             placement.agent, goal, kFrame);
            floor = std::make_unique<bench::FloorCrowd>(*nav->detourMesh(), placement.members,
                                                        placement.leader, placement.agent, goal, kFrame);
        }
        double ours = 0.0;
        double base = 0.0;
        double like = 0.0;
        double least = 0.0;
        // The four steps in a turning order, so that none always runs on a cache the other left.
        for (int turn = 0; turn < 4; ++turn) {
            int which = (turn + frame) % 4;
            auto started = Clock::now();
            if (which == 0) {
                gNoteCallers = measured && std::getenv("SHAMBLE_BENCH_ALLOCS") != nullptr;
                ours = game.GameFrame(allocations);
                gNoteCallers = false;
            } else if (!measured) {
                continue;
            } else if (which == 1) {
                baseline.Step();
                base = Seconds(started, Clock::now());
            } else if (which == 2) {
                fair->Step();
                like = Seconds(started, Clock::now());
            } else {
                floor->Step();
                least = Seconds(started, Clock::now());
            }
        }
        if (!measured) {
            allocations = 0;
            continue;
        }
        int now = std::max(1, game.Members());
        ++r.frames;
        r.oursFrame.push_back(ours);
        r.oursPerMember.push_back(ours / now);
        r.baselinePerMember.push_back(base / std::max(1, baseline.added));
        r.fairPerMember.push_back(like / std::max(1, fair->added));
        r.floorPerMember.push_back(least / std::max(1, floor->added));
        r.waitingFrames += nav ? static_cast<double>(nav->stats().pending) / now : 0.0;
        r.members = now;
    }
    r.allocations = r.frames > 0 ? static_cast<double>(allocations) / r.frames : 0.0;
    return r;
}

struct GameResult {
    int members = 0;
    int levels = 0;
    double gameSeconds = 0.0, wallSeconds = 0.0, elapsedSeconds = 0.0;
    double climbGameSeconds = 0.0, climbWallSeconds = 0.0;
    // Processor seconds and member-frames of the run (leader moving, no climb) and of the climb.
    double runWallSeconds = 0.0, runMemberFrames = 0.0, climbMemberFrames = 0.0;
    // The processor time of each climb frame, for its spread (a frame spike is a hitch on screen):
    // the steps up the ladder and over it, and the roof walk with the finish.
    std::vector<double> stepFrames, roofFrames;
    int largest = 0;
};

GameResult MeasureGame(const std::filesystem::path& assets, int members, int levels) {
    GameResult r;
    r.members = members;
    Game game(assets, members, 1);
    // At most 300 s of game time per level, as the headless runner allows.
    int limit = 60 * 300 * levels;
    double began = WallNow();
    int seen = members;
    for (int frame = 0; frame < limit && game.player->finishedLevels() < levels; ++frame) {
        bool climbing = game.Climbing();
        bool running = !climbing && game.Running();
        bool onRoof = climbing && game.crowd->isAllOnTop;
        auto started = Clock::now();
        game.Frame();
        double wall = Seconds(started, Clock::now());
        r.gameSeconds += kFrame;
        r.wallSeconds += wall;
        if (frame % 30 == 0) {
            seen = std::max(1, game.Members());
            r.largest = std::max(r.largest, seen);
        }
        if (climbing) {
            r.climbGameSeconds += kFrame;
            r.climbWallSeconds += wall;
            r.climbMemberFrames += seen;
            (onRoof ? r.roofFrames : r.stepFrames).push_back(wall);
        } else if (running) {
            r.runWallSeconds += wall;
            r.runMemberFrames += seen;
        }
    }
    r.levels = game.player->finishedLevels();
    r.elapsedSeconds = WallNow() - began;
    return r;
}

struct Goals {
    bool all = true;
    void Check(bool met, const char* format, double a, double b = 0.0, double c = 0.0) {
        all = all && met;
        char text[256];
        std::snprintf(text, sizeof text, format, a, b, c);
        std::printf("  %-4s %s\n", met ? "met" : "MISS", text);
    }
};

} // namespace

int main(int argc, char** argv) {
    std::vector<int> crowdSizes = {100, 300, 1000, 3000};
    std::vector<int> gameSizes = {100, 300, 1000};
    int levels = 5;
    int frames = 600;
    int warmup = 60;
    std::filesystem::path shipped = SHAMBLE_ASSETS_DIR;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--crowd") == 0) {
            crowdSizes = ParseSizes(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--game") == 0) {
            gameSizes = ParseSizes(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--levels") == 0) {
            levels = std::max(1, std::atoi(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--frames") == 0) {
            frames = std::max(60, std::atoi(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--warmup") == 0) {
            warmup = std::max(0, std::atoi(argv[i + 1]));
        }
    }
    std::filesystem::path assets = NeutralAssets(shipped);
    engine::NavMeshData::BuildResult track = bench::BuildTrack();
    if (!track.data) {
        std::fprintf(stderr, "game_bench: %s\n", track.error.c_str());
        return 1;
    }
    Goals goals;

    std::vector<CrowdResult> crowd;
    if (!crowdSizes.empty()) {
        std::printf("game_bench: the game's crowd on level 1 (gates add 0), whole frames of 1/60 s while "
                    "it runs, %d warm-up, up to %d measured, each against a bare navigation-mesh crowd\n",
                    warmup, frames);
        std::printf(
            "(us per member and frame: the game's whole frame; the like-for-like bare crowd; the floor; "
            "the older flat-box bare crowd with full avoidance)\n");
        std::printf("%8s | %6s | %19s | %7s %7s %7s %7s | %8s %8s %8s | %12s | %11s\n", "start", "frames",
                    "frame us: med p95", "game", "like", "floor", "flatbox", "/like", "/floor", "/flatbox",
                    "path-waiting", "allocs/frame");
        for (int n : crowdSizes) {
            CrowdResult r = MeasureCrowd(assets, *track.data, n, warmup, frames);
            double ours = Median(r.oursPerMember);
            double base = Median(r.baselinePerMember);
            double like = Median(r.fairPerMember);
            double least = Median(r.floorPerMember);
            auto ratio = [](double a, double b) { return b > 0.0 ? a / b : 0.0; };
            std::printf("%8d | %6d | %9.0f %9.0f | %7.2f %7.2f %7.2f %7.2f | %8.2f %8.2f %8.2f | %11.2f%% | "
                        "%11.1f   (%d members at the end)\n",
                        n, r.frames, 1e6 * Median(r.oursFrame), 1e6 * Percentile(r.oursFrame, 0.95),
                        1e6 * ours, 1e6 * like, 1e6 * least, 1e6 * base, ratio(ours, like),
                        ratio(ours, least), ratio(ours, base),
                        100.0 * r.waitingFrames / std::max(1, r.frames), r.allocations, r.members);
            crowd.push_back(std::move(r));
        }
    }

    std::vector<GameResult> games;
    if (!gameSizes.empty()) {
        std::printf("\ngame_bench: %d levels played through by the built-in player (gates add 0)\n", levels);
        std::printf("(game seconds per second of the game's processor time; the elapsed time on this shared "
                    "machine beside it)\n");
        std::printf("%8s | %6s | %8s | %8s | %8s | %9s | %9s | %10s | %9s | %9s | %8s | %19s | %19s\n",
                    "start", "levels", "largest", "game s", "cpu s", "elapsed s", "game/cpu", "climb game",
                    "climb cpu", "climb g/c", "climb %", "steps ms: med max", "roof ms: med max");
        for (int n : gameSizes) {
            GameResult r = MeasureGame(assets, n, levels);
            auto slowest = [](const std::vector<double>& v) {
                return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
            };
            std::printf(
                "%8d | %6d | %8d | %8.1f | %8.2f | %9.2f | %9.1f | %10.1f | %9.2f | %9.1f | %7.0f%% | %9.2f "
                "%9.2f | %9.2f %9.2f\n",
                n, r.levels, r.largest, r.gameSeconds, r.wallSeconds, r.elapsedSeconds,
                r.gameSeconds / r.wallSeconds, r.climbGameSeconds, r.climbWallSeconds,
                r.climbWallSeconds > 0.0 ? r.climbGameSeconds / r.climbWallSeconds : 0.0,
                100.0 * r.climbWallSeconds / r.wallSeconds, 1e3 * Median(r.stepFrames),
                1e3 * slowest(r.stepFrames), 1e3 * Median(r.roofFrames), 1e3 * slowest(r.roofFrames));
            games.push_back(r);
        }
    }

    std::printf("\ngoals:\n");
    for (const CrowdResult& r : crowd) {
        double ratio = Median(r.oursPerMember) / std::max(1e-12, Median(r.fairPerMember));
        goals.Check(ratio <= 0.5,
                    "whole frame at %.0f: %.2f x the like-for-like bare crowd per member (goal <= 0.5)",
                    r.members, ratio);
    }
    for (const CrowdResult& r : crowd) {
        if (r.members >= 800) {
            double ratio = Median(r.oursPerMember) / std::max(1e-12, Median(r.floorPerMember));
            goals.Check(ratio <= 2.0, "run-phase frame at %.0f: %.2f x the floor per member (goal <= 2)",
                        r.members, ratio);
        }
    }
    auto perMember = [&](int start) -> const CrowdResult* {
        for (const CrowdResult& r : crowd) {
            if (r.members > 0 && std::abs(r.members - start) <= start / 5 + 5) {
                return &r;
            }
        }
        return nullptr;
    };
    const CrowdResult* small = crowd.empty() ? nullptr : &crowd.front();
    for (int big : {1000, 3000}) {
        const CrowdResult* large = perMember(big);
        if (small && large && large != small) {
            double scaling = Median(large->oursPerMember) / Median(small->oursPerMember);
            double goal = big == 1000 ? 1.25 : 1.5;
            goals.Check(scaling <= goal,
                        "whole-frame cost per member at %.0f: %.2f x that at 100 (goal <= %.2f)", big,
                        scaling, goal);
        }
    }
    for (const CrowdResult& r : crowd) {
        goals.Check(r.waitingFrames == 0.0 && r.allocations == 0.0,
                    "at %.0f: %.2f %% of member-frames waiting for a path, %.1f heap allocations per frame "
                    "(goal 0 and 0)",
                    r.members, 100.0 * r.waitingFrames / std::max(1, r.frames), r.allocations);
    }
    for (const GameResult& r : games) {
        double goal = r.members >= 1000 ? 40.0 : r.members >= 300 ? 100.0 : 0.0;
        if (goal > 0.0) {
            goals.Check(r.gameSeconds / r.wallSeconds >= goal && r.levels == levels,
                        "playthrough at %.0f members: %.1f x real time, climb included (goal >= %.0f)",
                        r.members, r.gameSeconds / r.wallSeconds, goal);
        }
    }
    for (const GameResult& r : games) {
        if (r.climbMemberFrames > 0.0 && r.runMemberFrames > 0.0) {
            double climb = r.climbWallSeconds / r.climbMemberFrames;
            double run = r.runWallSeconds / r.runMemberFrames;
            goals.Check(
                climb <= run,
                "climb at %.0f members: %.2f us per member-frame against the run's %.2f (goal <= the run's)",
                r.members, 1e6 * climb, 1e6 * run);
        }
    }
    std::printf("%s\n", goals.all ? "every goal met" : "some goals missed (see docs/performance.md)");
    std::filesystem::remove_all(assets);
    if (std::getenv("SHAMBLE_BENCH_ALLOCS") != nullptr) {
        PrintCallers();
    }
    return 0;
}
