// The crowd benchmark: our whole crowd step against a bare navigation-mesh crowd of the same
// size on the same mesh, interleaved frame by frame in one run, for 100, 300 and 1000 members.
//
//     build-navbench/bench/crowd_bench [--frames N] [--warmup N]
//
// A long flat track; the leader runs along +Z and sways from side to side, the formation node
// follows it, and every frame the crowd manager sends each member to its formation point. The
// baseline crowd gets one far goal once. Printed per size: per-frame median and 95th percentile
// of both, per-member costs and their ratio, the share of member-frames waiting for a path,
// heap allocations per step after the warm-up, and the peak memory of the process.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include <DetourAlloc.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneSystem.h"
#include "engine/core/Service.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuildInput.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "level/MyCharacterController.h"
#include "level/TitleCursorScript.h"
#include "level/ZombieScript.h"
#include "level/ZombiesControl.h"

#include "bench/BaselineCrowd.h"

// ---- heap allocations, counted for C++ and for the navigation library's own allocator ----

namespace {
std::size_t gAllocations = 0;

void* CountedAlloc(std::size_t size) {
    ++gAllocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* CountedAlignedAlloc(std::size_t size, std::align_val_t alignment) {
    ++gAllocations;
    std::size_t a = static_cast<std::size_t>(alignment);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) {
        return p;
    }
    throw std::bad_alloc();
}
void* DetourAlloc(size_t size, dtAllocHint) {
    ++gAllocations;
    return std::malloc(size);
}
void DetourFree(void* p) {
    std::free(p);
}
} // namespace

void* operator new(std::size_t size) {
    return CountedAlloc(size);
}
void* operator new[](std::size_t size) {
    return CountedAlloc(size);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return CountedAlignedAlloc(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return CountedAlignedAlloc(size, a);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60.0f;
using bench::kTrackEnd;
using bench::kTrackHalfWidth;
using bench::kTrackStart;
// The leader: forward speed, sway amplitude and period (world units, seconds).
constexpr float kLeaderSpeed = 6.0f;
constexpr float kSwayAmplitude = 4.0f;
constexpr float kSwayPeriod = 5.0f;
// The formation: 10 x 10 points, 0.9 apart, starting 2 units behind the leader.
constexpr int kFormationSide = 10;
constexpr float kFormationSpacing = 0.9f;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Moves the leader along the track with its sway, and the formation node and camera with it.
class LeaderDriver : public engine::Component {
public:
    engine::Ref<engine::GameObject> formation;
    engine::Ref<engine::GameObject> camera;

protected:
    void OnUpdate() override {
        float t = static_cast<float>(time().time);
        glm::vec3 at(kSwayAmplitude * std::sin(6.2831853f * t / kSwayPeriod), 0.0f, kLeaderSpeed * t);
        transform().SetPosition(at);
        formation->transform().SetPosition(at);
        camera->transform().SetPosition(at + glm::vec3(0.0f, 12.0f, -10.0f));
    }
};

// Notes the clock in its update; a second one, pointed at the first, gives the time between.
class UpdateClock : public engine::Component {
public:
    UpdateClock* start = nullptr;
    Clock::time_point at;
    double Seconds() const { return start ? std::chrono::duration<double>(at - start->at).count() : 0.0; }

protected:
    void OnUpdate() override { at = Clock::now(); }
};

// Notes the clock and the allocation count when the frame motion reaches it: one before the
// navigation system and one after give the agents' movement alone.
class Probe final : public engine::SceneSystem {
public:
    Clock::time_point at;
    std::size_t allocations = 0;
    void OnFrameMotion(float) override {
        at = Clock::now();
        allocations = gAllocations;
    }
};

using bench::BaselineCrowd;
using bench::MemberStart;

// Our side: the scene with physics, navigation and animation, the leader, the formation, the
// members, the crowd manager and the label.
struct OurCrowd {
    engine::Input input;
    engine::Service<engine::Input>::Scoped scopedInput{input};
    engine::PhysicsWorld physics;
    Probe beforeNav;
    engine::NavigationSystem nav;
    Probe afterNav;
    engine::AnimationSystem animation;
    engine::Scene scene;
    game::ZombiesControl* crowd = nullptr;
    UpdateClock* managerClock = nullptr;
    std::vector<engine::NavMeshAgent*> agents;

    OurCrowd(const std::shared_ptr<const engine::NavMeshData>& mesh, int members) {
        scene.AddSystem(physics);
        scene.AddSystem(beforeNav);
        scene.AddSystem(nav);
        scene.AddSystem(afterNav);
        scene.AddSystem(animation);
        nav.AddData(mesh);
        input.SetScreenSize({540, 960});
        input.FingerDown(0, {270.0f, 480.0f});
        input.BeginFrame();

        engine::GameObject& ground = scene.CreateObject("Ground");
        ground.transform().SetPosition({0.0f, -0.25f, (kTrackStart + kTrackEnd) * 0.5f});
        ground.AddComponent<engine::BoxCollider>()->size =
            glm::vec3(2.0f * kTrackHalfWidth, 0.5f, kTrackEnd - kTrackStart);

        engine::GameObject& leader = scene.CreateObject("Leader");
        auto* driver = leader.AddComponent<LeaderDriver>();
        engine::GameObject& camera = scene.CreateObject("Main Camera");
        camera.SetTag("MainCamera");
        camera.transform().SetEulerAngles({50.0f, 0.0f, 0.0f});
        camera.AddComponent<engine::Camera>();
        engine::GameObject& formation = scene.CreateObject("Formation");
        driver->formation = &formation;
        driver->camera = &camera;

        for (int i = 0; i < kFormationSide * kFormationSide; ++i) {
            engine::GameObject& point = scene.CreateObject("Point", &formation.transform());
            float x = (static_cast<float>(i % kFormationSide) - 4.5f) * kFormationSpacing;
            float z = -2.0f - static_cast<float>(i / kFormationSide) * kFormationSpacing;
            point.transform().SetLocalPosition({x, 0.0f, z});
        }
        // The game's own crowd: its manager, members and count label, with the lead character's
        // controller giving the move direction (the driver carries the leader itself).
        auto* character = leader.AddComponent<game::MyCharacterController>();
        character->speed = 0.0f;
        character->SetMoveDirection({0.0f, 0.0f, 1.0f});
        engine::GameObject& manager = scene.CreateObject("ZombiesControl");
        engine::GameObject& container = scene.CreateObject("Zombies");
        engine::GameObject& label = scene.CreateObject("Label");
        engine::GameObject& text =
            scene.CreateObject("Text", &scene.CreateObject("Body", &label.transform()).transform());
        auto* textMesh = text.AddComponent<engine::TextMesh>();
        manager.SetActive(false);
        // The manager's own update, timed by a clock on each side of it (updates run in the
        // order the components were made).
        auto* before = manager.AddComponent<UpdateClock>();
        crowd = manager.AddComponent<game::ZombiesControl>();
        managerClock = manager.AddComponent<UpdateClock>();
        managerClock->start = before;
        crowd->points = &formation;
        crowd->zombieParent = &container;
        crowd->myCharacter = character;
        for (int i = 0; i < members; ++i) {
            engine::GameObject& member = scene.CreateObject("Zombie", &container.transform());
            member.transform().SetPosition(MemberStart(i));
            auto* agent = member.AddComponent<engine::NavMeshAgent>();
            agent->radius = 0.3f;
            agent->acceleration = 20.0f;
            agent->angularSpeed = 720.0f;
            agent->speed = 5.0f;
            member.AddComponent<engine::Animator>();
            member.AddComponent<game::ZombieScript>()->zombiesControl = crowd;
            agents.push_back(agent);
        }
        auto* counter = label.AddComponent<game::TitleCursorScript>();
        counter->zombiesParent = &container;
        counter->textMesh = textMesh;
        counter->zombiesControl = crowd;
        crowd->titleCursorScript = counter;
        counter->ChangeCountText(members, false);
        manager.SetActive(true);
        physics.SyncTransforms();
    }

    void Step() { scene.RunFrame(kFrame); }
};

struct Series {
    std::vector<double> seconds;
    double Quantile(double q) const {
        std::vector<double> sorted = seconds;
        std::sort(sorted.begin(), sorted.end());
        return sorted[static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5)];
    }
    double Median() const { return Quantile(0.5); }
    double P95() const { return Quantile(0.95); }
};

struct SizeResult {
    int members = 0;
    Series ours, baseline, navOnly, manager;
    double oursWaitShare = 0.0, baselineWaitShare = 0.0;
    double oursAllocs = 0.0, baselineAllocs = 0.0, navAllocs = 0.0;
    // Resident memory that building this size's two crowds added, KiB.
    long peakKiB = 0;
    int plans = 0;
    // At the end: how far members are from their formation points (mean, world units) and how
    // far behind the leader the last one is.
    double meanToPoint = 0.0;
    double lastBehind = 0.0;
};

// Resident memory now, KiB (from the kernel's page count of the process).
long ResidentKiB() {
    long pages = 0;
    long resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(f);
    }
    return resident * 4;
}

long PeakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// One size under test: both crowds and what was counted of them.
struct Run {
    SizeResult r;
    std::unique_ptr<OurCrowd> ours;
    std::unique_ptr<BaselineCrowd> baseline;
    std::size_t oursAllocs = 0, baselineAllocs = 0, navAllocs = 0;
    std::uint64_t oursWaiting = 0, baselineWaiting = 0;
};

void StepBoth(Run& run, bool oursFirst, bool measured) {
    for (int turn = 0; turn < 2; ++turn) {
        bool oursNow = (turn == 0) == oursFirst;
        std::size_t allocsBefore = gAllocations;
        auto started = Clock::now();
        if (oursNow) {
            run.ours->Step();
        } else {
            run.baseline->Step();
        }
        auto ended = Clock::now();
        std::size_t allocs = gAllocations - allocsBefore;
        if (!measured) {
            continue;
        }
        if (oursNow) {
            OurCrowd& ours = *run.ours;
            run.r.ours.seconds.push_back(Seconds(started, ended));
            run.r.navOnly.seconds.push_back(Seconds(ours.beforeNav.at, ours.afterNav.at));
            run.r.manager.seconds.push_back(ours.managerClock->Seconds());
            run.oursAllocs += allocs;
            run.navAllocs += ours.afterNav.allocations - ours.beforeNav.allocations;
            run.oursWaiting += static_cast<std::uint64_t>(ours.nav.stats().pending);
        } else {
            run.r.baseline.seconds.push_back(Seconds(started, ended));
            run.baselineAllocs += allocs;
            run.baselineWaiting += static_cast<std::uint64_t>(run.baseline->Waiting());
        }
    }
}

void Summarise(Run& run, int frames) {
    SizeResult& r = run.r;
    double memberFrames = static_cast<double>(r.members) * frames;
    r.oursWaitShare = static_cast<double>(run.oursWaiting) / memberFrames;
    r.baselineWaitShare = static_cast<double>(run.baselineWaiting) / memberFrames;
    r.oursAllocs = static_cast<double>(run.oursAllocs) / frames;
    r.baselineAllocs = static_cast<double>(run.baselineAllocs) / frames;
    r.navAllocs = static_cast<double>(run.navAllocs) / frames;
    OurCrowd& ours = *run.ours;
    r.plans = static_cast<int>(ours.nav.stats().plansTotal);
    float leaderZ = ours.crowd->pointList.front()->transform().position().z + 2.0f;
    for (std::size_t i = 0; i < ours.agents.size(); ++i) {
        glm::vec3 at = ours.agents[i]->transform().position();
        glm::vec3 point = ours.crowd->pointList[i % ours.crowd->pointList.size()]->transform().position();
        r.meanToPoint += glm::distance(glm::vec2(at.x, at.z), glm::vec2(point.x, point.z)) / r.members;
        r.lastBehind = std::max(r.lastBehind, static_cast<double>(leaderZ - at.z));
    }
}

// Every size runs in the same frames, one after the other and each side in turn, so that a
// change in the machine's load touches all of them alike.
std::vector<SizeResult> MeasureAll(const std::shared_ptr<const engine::NavMeshData>& mesh,
                                   const std::vector<int>& sizes, int warmup, int frames) {
    std::vector<Run> runs(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        long before = ResidentKiB();
        runs[i].r.members = sizes[i];
        runs[i].ours = std::make_unique<OurCrowd>(mesh, sizes[i]);
        runs[i].baseline = std::make_unique<BaselineCrowd>(*mesh, sizes[i], bench::TrackGoal(), kFrame);
        runs[i].r.peakKiB = ResidentKiB() - before;
    }
    for (int frame = 0; frame < warmup + frames; ++frame) {
        for (Run& run : runs) {
            StepBoth(run, frame % 2 == 0, frame >= warmup);
        }
    }
    std::vector<SizeResult> results;
    for (Run& run : runs) {
        Summarise(run, frames);
        results.push_back(run.r);
    }
    // The scoped services of the worlds unwind in the reverse order of their making.
    for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
        it->ours.reset();
        it->baseline.reset();
    }
    return results;
}

double Us(double seconds) {
    return seconds * 1e6;
}

} // namespace

int main(int argc, char** argv) {
    int frames = 600;
    int warmup = 120;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--frames") == 0) {
            frames = std::max(180, std::atoi(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--warmup") == 0) {
            warmup = std::max(0, std::atoi(argv[i + 1]));
        }
    }
    dtAllocSetCustom(DetourAlloc, DetourFree);

    engine::NavMeshData::BuildResult built = bench::BuildTrack();
    if (!built.data) {
        std::fprintf(stderr, "crowd_bench: %s\n", built.error.c_str());
        return 1;
    }
    std::printf("crowd_bench: track %.0f x %.0f, mesh of %d polygons built in %.1f ms\n", 2 * kTrackHalfWidth,
                kTrackEnd - kTrackStart, built.data->polygonCount(), built.data->buildMilliseconds());
    std::printf("frames of 1/60 s: %d warm-up, %d measured, ours and the baseline interleaved\n\n", warmup,
                frames);
    std::printf("%7s | %21s | %21s | %19s | %6s | %17s | %17s | %8s\n", "members", "ours us: median p95",
                "baseline: median p95", "us/member ours base", "ratio", "path-wait ours base",
                "allocs/step ours base", "+MiB");

    std::vector<SizeResult> results = MeasureAll(built.data, {100, 300, 1000}, warmup, frames);
    for (const SizeResult& r : results) {
        int members = r.members;
        double oursPer = r.ours.Median() / members;
        double basePer = r.baseline.Median() / members;
        std::printf("%7d | %10.0f %10.0f | %10.0f %10.0f | %9.2f %9.2f | %6.2f | %7.2f%% %8.2f%% | %8.1f "
                    "%8.1f | %8.1f\n",
                    members, Us(r.ours.Median()), Us(r.ours.P95()), Us(r.baseline.Median()),
                    Us(r.baseline.P95()), Us(oursPer), Us(basePer), oursPer / basePer,
                    100.0 * r.oursWaitShare, 100.0 * r.baselineWaitShare, r.oursAllocs, r.baselineAllocs,
                    static_cast<double>(r.peakKiB) / 1024.0);
    }
    std::printf("process peak memory: %.1f MiB (the last column: resident memory that building each size's "
                "two crowds added)\n",
                static_cast<double>(PeakKiB()) / 1024.0);

    std::printf(
        "\nours, split (median us per frame): crowd manager update | agents' movement | rest of the frame\n");
    for (const SizeResult& r : results) {
        double rest = r.ours.Median() - r.manager.Median() - r.navOnly.Median();
        std::printf(
            "%7d | %10.0f | %10.0f | %10.0f   (movement allocs/step %.1f, path searches %d; at the end "
            "%.1f units from the points on average, last member %.1f behind the leader)\n",
            r.members, Us(r.manager.Median()), Us(r.navOnly.Median()), Us(rest), r.navAllocs, r.plans,
            r.meanToPoint, r.lastBehind);
    }

    // ---- the goals ----
    std::printf("\ngoals:\n");
    bool all = true;
    auto goal = [&](bool met, const std::string& text) {
        all = all && met;
        std::printf("  %-4s %s\n", met ? "met" : "MISS", text.c_str());
    };
    char line[200];
    for (const SizeResult& r : results) {
        double ratio = (r.ours.Median() / r.members) / (r.baseline.Median() / r.members);
        std::snprintf(line, sizeof line, "per-member cost at %d: %.2f x the baseline (goal <= 0.5)",
                      r.members, ratio);
        goal(ratio <= 0.5, line);
    }
    const SizeResult& small = results.front();
    const SizeResult& large = results.back();
    double scaling = (large.ours.Median() / large.members) / (small.ours.Median() / small.members);
    std::snprintf(line, sizeof line, "per-member cost at 1000: %.2f x ours at 100 (goal <= 1.25)", scaling);
    goal(scaling <= 1.25, line);
    double waiting = 0.0, allocs = 0.0;
    for (const SizeResult& r : results) {
        waiting = std::max(waiting, r.oursWaitShare);
        allocs = std::max(allocs, r.oursAllocs);
    }
    std::snprintf(line, sizeof line, "member-frames waiting for a path: %.3f%% (goal 0)", 100.0 * waiting);
    goal(waiting == 0.0, line);
    std::snprintf(line, sizeof line, "heap allocations per step after warm-up: %.1f (goal 0)", allocs);
    goal(allocs == 0.0, line);
    double spread = large.ours.P95() / large.ours.Median();
    std::snprintf(line, sizeof line, "95th percentile at 1000: %.2f x the median (goal <= 1.3)", spread);
    goal(spread <= 1.3, line);
    std::printf("%s\n", all ? "every goal met" : "some goals missed (see docs/performance.md)");
    return 0;
}
