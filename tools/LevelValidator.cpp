#include "tools/LevelValidator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/GameHost.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/data/LoadError.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/render/Camera.h"
#include "input/GlobalTouchManager3.h"
#include "level/ClimbBuildingScript.h"
#include "level/EnemyDoor.h"
#include "level/MainGameController.h"
#include "level/MainGenerator.h"
#include "level/MapData.h"
#include "level/MapScript.h"
#include "level/MyPlayerControl.h"
#include "level/NavMeshUpdateOnEnable.h"
#include "level/ZombiesControl.h"
#include "progress/Constants.h"
#include "progress/GameData.h"
#include "progress/LevelCycle.h"

namespace tools {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// What the crowd manager sends its members to: point i mod 100.
constexpr std::size_t kFormationPoints = 100;
// Coins the win screen pays for a won level.
constexpr std::int32_t kWinPayout = 60;
// The widest screen the ground under the view is checked for, pixels: 4:1, wider than any
// phone held sideways or desktop monitor. A narrower screen at the same zoom sees less.
constexpr glm::ivec2 kWidestScreen{3840, 960};
// Screen points checked across the view, per axis, edges included.
constexpr int kViewSamples = 9;
// Leader positions are checked on a grid this fine over the ground, world units.
constexpr float kLeaderStep = 2.0f;
// The layers that do not count as ground for the pointer ray: the crowd and the lead character
// stand in the view but move away; "Ignore Raycast" is never hit.
constexpr std::uint32_t kNotGround = (1u << engine::layers::kIgnoreRaycast) |
                                     (1u << engine::layers::kPlayer) | (1u << engine::layers::kLeader);
// The folders whose files are scenes or templates.
constexpr const char* kObjectFolders[] = {"Scene", "Map", "Prefab", "View"};

// A host of the game's services with a store in memory, for loading what the game loads.
struct Host {
    engine::MemoryPrefs prefs;
    app::GameHost game;
    std::string error;

    explicit Host(const fs::path& assets) {
        app::GameHost::Config config;
        config.assetsDir = assets;
        config.manualClockStart = 1700000000.0;
        config.prefsOverride = &prefs;
        if (app::Status status = game.Start(config); !status.ok()) {
            error = status.message().empty() ? "the game's services do not start" : status.message();
        }
    }
};

class Checker {
public:
    Checker(const LevelValidator::Settings& settings, LevelValidator::Report& report)
        : settings_(settings), report_(report) {}

    // One host at a time: a host installs the process's services for its lifetime.
    void Run() {
        {
            Host host(settings_.assetsDir);
            if (!host.error.empty()) {
                Problem(host.error);
                return;
            }
            auto* cycle = engine::Service<game::LevelCycle>::TryGet();
            levelCount_ = cycle ? cycle->count() : 0;
        }
        CheckOtherFiles();
        Host host(settings_.assetsDir);
        CheckGameScene(host);
    }

    // The levels to check as levels: those the game plays, 1 to the count of maps it found (level
    // 1 at least, so that assets without a map say which one is missing).
    std::vector<int> Levels() const {
        std::vector<int> levels;
        for (int level = 1; level <= std::max(levelCount_, 1); ++level) {
            levels.push_back(level);
        }
        return levels;
    }

    bool IsCheckedLevelMap(const std::string& resource) const {
        for (int level : Levels()) {
            if (resource == "Map/Map_" + std::to_string(level)) {
                return true;
            }
        }
        return false;
    }

    void Problem(std::string line) { report_.problems.push_back(std::move(line)); }
    void Note(std::string line) { report_.notes.push_back(std::move(line)); }

    // The resource paths ("Map/Map_1") of every scene and template, sorted.
    std::vector<std::string> ObjectFiles() const {
        std::vector<std::string> files;
        for (const char* folder : kObjectFolders) {
            std::error_code ec;
            for (const fs::directory_entry& entry :
                 fs::directory_iterator(settings_.assetsDir / folder, ec)) {
                if (entry.path().extension() == ".json") {
                    files.push_back(std::string(folder) + "/" + entry.path().stem().string());
                }
            }
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    // Scenes and templates the game scene's checks do not build: each through the real loader,
    // in a host of its own so that one file's objects never meet another's.
    void CheckOtherFiles() {
        for (const std::string& resource : ObjectFiles()) {
            if (resource == "Scene/MyGame" || IsCheckedLevelMap(resource)) {
                continue;
            }
            Host host(settings_.assetsDir);
            try {
                if (resource.starts_with("Scene/")) {
                    host.game.scene().LoadScene(resource.substr(6));
                    host.game.scene().FlushSceneLoad();
                } else {
                    engine::Resources resources(settings_.assetsDir);
                    engine::SceneLoader loader(host.game.registry(), &resources);
                    const json& document = resources.LoadJson(resource);
                    loader.Instantiate(host.game.scene(), document, resource + ".json", nullptr);
                }
            } catch (const engine::LoadError& error) {
                Problem(error.what());
            }
        }
    }

    // The starting crowd upgrade 0 gives after reasonable play.
    int ReachableCrowd() const {
        engine::MemoryPrefs prefs;
        engine::Service<engine::Prefs>::Scoped scoped(prefs);
        for (int level = 0; level < settings_.levelsPlayed; ++level) {
            game::Constants::AddMoneyCount(kWinPayout);
            while (game::Constants::CheckMoneyEnough(game::GameData::GetUpgradeMoney(0))) {
                std::int32_t price = game::GameData::GetUpgradeMoney(0);
                game::GameData::AddUpgradeLevel(0);
                game::Constants::ReduceMoneyCount(price);
            }
        }
        return static_cast<int>(game::GameData::UpgradeLevel(0));
    }

    void CheckGameScene(Host& host) {
        engine::Scene& scene = host.game.scene();
        try {
            scene.LoadScene("MyGame");
            scene.FlushSceneLoad();
        } catch (const engine::LoadError& error) {
            Problem(error.what());
            return;
        }
        const std::string file = "Scene/MyGame.json";

        auto* crowd = scene.FindComponent<game::ZombiesControl>(true);
        engine::GameObject* formation = crowd ? crowd->points.Get() : nullptr;
        if (!formation) {
            Problem(file + ": no ZombiesControl with its formation points");
        } else if (formation->transform().childCount() < kFormationPoints) {
            Problem(file + ": " + formation->Path() + " has " +
                    std::to_string(formation->transform().childCount()) +
                    " formation points; the crowd needs " + std::to_string(kFormationPoints));
        }

        auto* controller = scene.FindComponent<game::MainGameController>(true);
        engine::GameObject* spawns = controller ? controller->zombiePoints.Get() : nullptr;
        const int crowdSize = ReachableCrowd();
        if (!spawns) {
            Problem(file + ": no MainGameController with its spawn points");
        } else {
            const auto count = static_cast<int>(spawns->transform().childCount());
            Note(std::to_string(count) + " spawn points; after " + std::to_string(settings_.levelsPlayed) +
                 " won levels with every coin spent on upgrade 0 the crowd starts with " +
                 std::to_string(crowdSize) + " members");
            if (count < crowdSize) {
                Problem(file + ": " + spawns->Path() + " has " + std::to_string(count) +
                        " spawn points; reasonable play (" + std::to_string(settings_.levelsPlayed) +
                        " won levels) starts the crowd with " + std::to_string(crowdSize) + " members");
            }
        }

        auto* generator = scene.FindComponent<game::MainGenerator>(true);
        if (!generator) {
            Problem(file + ": no MainGenerator to build the maps");
            return;
        }
        for (int level : Levels()) {
            CheckLevel(*generator, level);
        }
    }

    void CheckLevel(game::MainGenerator& generator, int level) {
        const std::string mapFile = "Map/Map_" + std::to_string(level) + ".json";
        engine::GameObject* map = nullptr;
        try {
            generator.GenerateMap(level);
            map = generator.mapObj.Get();
        } catch (const engine::LoadError& error) {
            Problem(error.what());
            return;
        }
        if (!map) {
            Problem(mapFile + ": the map was not built");
            return;
        }
        auto where = [&](const engine::GameObject& object) {
            return mapFile + ": object " + object.Path() + ": ";
        };

        CheckGateRows(*map, mapFile);

        auto* building = map->GetComponentInChildren<game::ClimbBuildingScript>(true);
        if (building) {
            CheckBuilding(*building, where(building->gameObject()));
        }
        CheckFinish(*map, building, mapFile);
        CheckDoors(*map, mapFile);
        CheckGroundUnderView(*map, building, mapFile);
        // The next level's map is built in the same place: this one must not lend it ground.
        map->SetActive(false);

        auto* gates = map->GetComponentInChildren<game::MapScript>(true);
        if (!gates) {
            Problem(mapFile + ": the map has no MapScript to place its gates");
        } else if (!gates->zonePoints.Get() || gates->zonePoints->transform().childCount() == 0) {
            Problem(where(gates->gameObject()) + "the gate placer has no gate points");
        }
        std::string dataPath = gates && !gates->mapDataPath.empty()
                                   ? gates->mapDataPath
                                   : "Mapdata/MapData_" + std::to_string(level);
        try {
            game::MapData data = game::MapData::Load(dataPath);
            if (data.zoneNode.empty()) {
                Problem(dataPath + ".json: /zoneNode: the level has no gate values");
            }
        } catch (const engine::LoadError& error) {
            Problem(error.what());
        }
    }

    // A row of gates (the gate points at one z, within a unit) must span the road: a gap between
    // the gates' triggers, the kerbs and the solid posts of the row as wide as the lead character
    // lets a run through the row without a gate. The triggers are the gate template's, placed on
    // the points; the road is the walkable area across the row.
    void CheckGateRows(const engine::GameObject& map, const std::string& mapFile) {
        auto* placer = map.GetComponentInChildren<game::MapScript>(true);
        const engine::GameObject* points = placer ? placer->zonePoints.Get() : nullptr;
        engine::Scene& scene = const_cast<engine::GameObject&>(map).scene();
        auto* player = scene.FindComponent<game::MyPlayerControl>(true);
        const auto* body = player ? player->gameObject().GetComponent<engine::CapsuleCollider>() : nullptr;
        auto* nav = map.GetComponentInChildren<game::NavMeshUpdateOnEnable>(true);
        if (!points || !body || !nav || !nav->m_NavMeshData.Get()) {
            return;
        }
        const glm::vec3 scale = player->transform().lossyScale();
        const float width = 2.0f * body->radius * std::max(std::abs(scale.x), std::abs(scale.z));
        const float bodyLow = player->transform().position().y;
        const float bodyHigh = bodyLow + body->height * std::abs(scale.y);

        // The template's trigger, relative to the gate's root.
        engine::Bounds trigger;
        bool haveTrigger = false;
        try {
            engine::GameObject& gate = engine::Service<engine::TemplateLibrary>::Get().Instantiate(
                scene, placer->zoneTemplate, nullptr);
            for (const engine::Collider* collider : gate.GetComponentsInChildren<engine::Collider>(true)) {
                if (collider->isTrigger && collider->gameObject().CompareTag("Zone")) {
                    trigger = collider->bounds();
                    trigger.center -= gate.transform().position();
                    haveTrigger = true;
                    break;
                }
            }
            scene.Destroy(gate);
        } catch (const engine::LoadError&) {
            // The template's own check names what is wrong with it.
            return;
        }
        if (!haveTrigger) {
            return;
        }

        // Rows, in child order of their first point.
        struct Row {
            float z = 0.0f;
            std::vector<const engine::Transform*> points;
        };
        std::vector<Row> rows;
        for (const engine::Transform* point : points->transform().children()) {
            float z = point->position().z;
            auto row = std::find_if(rows.begin(), rows.end(),
                                    [z](const Row& r) { return std::abs(r.z - z) <= 1.0f; });
            if (row == rows.end()) {
                rows.push_back({z, {}});
                row = rows.end() - 1;
            }
            row->points.push_back(point);
        }
        const std::vector<engine::Collider*> colliders = map.GetComponentsInChildren<engine::Collider>(true);
        const engine::GameObject* ground = nav->m_NavMeshData.Get();
        for (const Row& row : rows) {
            const float zLow = row.z + trigger.min().z;
            const float zHigh = row.z + trigger.max().z;
            // The road across the row, and what covers it: triggers and solid posts or walls.
            float roadLow = std::numeric_limits<float>::infinity();
            float roadHigh = -roadLow;
            std::vector<std::pair<float, float>> covered;
            for (const engine::Collider* collider : colliders) {
                engine::Bounds box = collider->bounds();
                if (box.max().z < zLow || box.min().z > zHigh) {
                    continue;
                }
                if (collider->transform().IsChildOf(ground->transform())) {
                    if (!collider->isTrigger) {
                        roadLow = std::min(roadLow, box.min().x);
                        roadHigh = std::max(roadHigh, box.max().x);
                    }
                } else if (!collider->isTrigger && box.max().y > bodyLow + 0.1f && box.min().y < bodyHigh) {
                    covered.emplace_back(box.min().x, box.max().x);
                }
            }
            std::string names;
            for (const engine::Transform* point : row.points) {
                float x = point->position().x;
                covered.emplace_back(x + trigger.min().x, x + trigger.max().x);
                names += (names.empty() ? "" : ", ") + point->gameObject().name();
            }
            if (roadLow > roadHigh) {
                continue;
            }
            std::sort(covered.begin(), covered.end());
            // The first stretch of road left open, from the left kerb on.
            float reached = roadLow;
            float gapEnd = roadHigh;
            for (const auto& [low, high] : covered) {
                if (low - reached >= width) {
                    gapEnd = low;
                    break;
                }
                reached = std::max(reached, high);
            }
            if (std::min(gapEnd, roadHigh) - reached >= width) {
                auto at = [](float v) {
                    char text[32];
                    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
                    return std::string(text);
                };
                Problem(mapFile + ": the row of gates at z = " + at(row.z) + " (" + names +
                        ") leaves a gap from x = " + at(reached) + " to " + at(std::min(gapEnd, roadHigh)) +
                        " that the lead character (" + at(width) +
                        " wide) runs through without a gate: let the gates' triggers and the row's posts "
                        "span the road from kerb to kerb");
            }
        }
    }

    // Empty rungs, landings and places are empty references, which the loader refuses.
    void CheckBuilding(const game::ClimbBuildingScript& building, const std::string& where) {
        if (building.endPoints.empty()) {
            Problem(where + "the roof has no landing spots (endPoints)");
        }
        if (building.topPlane.Get() && !building.topPlane->GetComponent<engine::Collider>()) {
            Problem(where + "the roof (topPlane) has no collider");
        }
    }

    // A finish trigger must stand above the building's roof: the crowd reaches nothing else.
    void CheckFinish(const engine::GameObject& map, const game::ClimbBuildingScript* building,
                     const std::string& mapFile) {
        std::vector<const engine::Collider*> finishes;
        for (const engine::Collider* collider : map.GetComponentsInChildren<engine::Collider>(true)) {
            if (collider->gameObject().CompareTag("Finish") && collider->isTrigger) {
                finishes.push_back(collider);
            }
        }
        if (finishes.empty()) {
            Problem(mapFile + ": the map has no finish trigger (a trigger collider tagged \"Finish\")");
            return;
        }
        const engine::GameObject* roof = building ? building->topPlane.Get() : nullptr;
        const engine::Collider* roofCollider = roof ? roof->GetComponent<engine::Collider>() : nullptr;
        if (!roofCollider) {
            return;
        }
        engine::Bounds top = roofCollider->bounds();
        for (const engine::Collider* finish : finishes) {
            engine::Bounds box = finish->bounds();
            bool overRoof = std::abs(box.center.x - top.center.x) <= top.extents.x &&
                            std::abs(box.center.z - top.center.z) <= top.extents.z;
            if (overRoof && box.max().y > top.max().y) {
                return;
            }
        }
        Problem(mapFile + ": object " + finishes.front()->gameObject().Path() +
                ": the finish is not above the roof (" + roof->Path() + ")");
    }

    // Where the lead character can stand: a grid over the top of every box of the map's walkable
    // area (the node its NavMeshUpdateOnEnable builds from), and, when `roof`, of the roof.
    static std::vector<glm::vec3> LeaderPositions(const engine::GameObject& map,
                                                  const game::ClimbBuildingScript* building, bool roof) {
        std::vector<const engine::Collider*> tops;
        if (roof) {
            if (const engine::GameObject* plane = building ? building->topPlane.Get() : nullptr) {
                if (const engine::Collider* collider = plane->GetComponent<engine::Collider>()) {
                    tops.push_back(collider);
                }
            }
        } else if (auto* nav = map.GetComponentInChildren<game::NavMeshUpdateOnEnable>(true)) {
            if (const engine::GameObject* ground = nav->m_NavMeshData.Get()) {
                for (const engine::BoxCollider* box :
                     ground->GetComponentsInChildren<engine::BoxCollider>(true)) {
                    if (!box->isTrigger) {
                        tops.push_back(box);
                    }
                }
            }
        }
        std::vector<glm::vec3> positions;
        for (const engine::Collider* top : tops) {
            engine::Bounds bounds = top->bounds();
            glm::vec3 low = bounds.min();
            glm::vec3 size = bounds.size();
            int nx = static_cast<int>(std::ceil(size.x / kLeaderStep));
            int nz = static_cast<int>(std::ceil(size.z / kLeaderStep));
            for (int i = 0; i <= nx; ++i) {
                for (int k = 0; k <= nz; ++k) {
                    positions.emplace_back(
                        low.x + size.x * static_cast<float>(i) / static_cast<float>(std::max(nx, 1)),
                        bounds.max().y,
                        low.z + size.z * static_cast<float>(k) / static_cast<float>(std::max(nz, 1)));
                }
            }
        }
        return positions;
    }

    static std::string Describe(const glm::vec3& p) {
        auto one = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
        return "(" + one(p.x) + ", " + one(p.y) + ", " + one(p.z) + ")";
    }

    // The crowd follows only while the pointer ray from the camera meets something, and each
    // member runs only to a formation point with "Default" ground under it. Wherever the lead
    // character stands, the whole view at the widest screen and the largest zoom the game allows
    // must show ground that rays meet, and every formation point of a leader on the track must
    // have "Default" ground below it. The first miss of each kind is reported.
    void CheckGroundUnderView(const engine::GameObject& map, const game::ClimbBuildingScript* building,
                              const std::string& mapFile) {
        engine::Scene& scene = const_cast<engine::GameObject&>(map).scene();
        engine::PhysicsWorld* world = scene.GetSystem<engine::PhysicsWorld>();
        engine::Camera* camera = engine::Camera::main(scene);
        auto* player = scene.FindComponent<game::MyPlayerControl>(true);
        auto* crowd = scene.FindComponent<game::ZombiesControl>(true);
        engine::Input* input = engine::Service<engine::Input>::TryGet();
        if (!world || !camera || !player || !crowd || !input) {
            return;
        }
        world->SyncTransforms();
        const glm::vec3 leaderStart = player->transform().position();
        engine::Transform& view = camera->transform();
        const glm::vec3 cameraStart = view.position();
        const float sizeStart = camera->orthographicSize;
        const glm::ivec2 screenStart = input->screenSize();

        // The largest view: the camera's own size, the most the rebound keeps and the most a
        // pinch asks for.
        float size = camera->orthographicSize;
        if (auto* hub = scene.FindComponent<game::GlobalTouchManager3>(true)) {
            size = std::max({size, hub->maxScale, game::GlobalTouchManager3::kPinchTargetMax});
        }
        camera->orthographicSize = size;
        input->SetScreenSize(kWidestScreen);

        bool viewReported = false;
        for (bool roof : {false, true}) {
            for (const glm::vec3& leader : LeaderPositions(map, building, roof)) {
                view.SetPosition(cameraStart + (leader - leaderStart));
                for (int i = 0; i < kViewSamples && !viewReported; ++i) {
                    for (int k = 0; k < kViewSamples && !viewReported; ++k) {
                        glm::vec2 at{static_cast<float>(i) / (kViewSamples - 1),
                                     static_cast<float>(k) / (kViewSamples - 1)};
                        engine::Ray ray = camera->ViewportPointToRay(at);
                        if (!world->Raycast(ray.origin, ray.direction, std::numeric_limits<float>::infinity(),
                                            ~kNotGround)) {
                            viewReported = true;
                            Problem(
                                mapFile + ": the pointer ray from the camera meets no ground at (" +
                                std::to_string(static_cast<int>(at.x * 100.0f)) + " %, " +
                                std::to_string(static_cast<int>(at.y * 100.0f)) + " %) of a " +
                                std::to_string(kWidestScreen.x) + " x " + std::to_string(kWidestScreen.y) +
                                " screen at zoom " + std::to_string(static_cast<int>(std::lround(size))) +
                                " with the lead character at " + Describe(leader) +
                                "; a finger there would stop the crowd: lay ground (on a layer rays meet, "
                                "not \"Ignore Raycast\", \"Player\" or \"Leader\") under the whole view");
                        }
                    }
                }
            }
        }
        view.SetPosition(cameraStart);
        camera->orthographicSize = sizeStart;
        input->SetScreenSize(screenStart);

        std::vector<std::pair<std::string, glm::vec3>> offsets;
        for (std::size_t i = 0; i < std::min(crowd->pointList.size(), kFormationPoints); ++i) {
            if (const engine::GameObject* point = crowd->pointList[i].Get()) {
                offsets.emplace_back(point->name(), point->transform().position() - leaderStart);
            }
        }
        for (const glm::vec3& leader : LeaderPositions(map, building, false)) {
            for (const auto& [name, offset] : offsets) {
                if (!crowd->CreateDestiPoint(leader + offset)) {
                    Problem(mapFile + ": formation point " + name +
                            " has no \"Default\" ground under it with the "
                            "lead character at " +
                            Describe(leader) +
                            "; its member would stand still: lay \"Default\" ground under every place a "
                            "formation point can be");
                    return;
                }
            }
        }
    }

    // A door with no hit to take never stands in the way; below 1 it is a typing slip.
    void CheckDoors(const engine::GameObject& map, const std::string& mapFile) {
        for (const game::EnemyDoor* door : map.GetComponentsInChildren<game::EnemyDoor>(true)) {
            if (door->healthCount < 1) {
                Problem(mapFile + ": object " + door->gameObject().Path() + ": EnemyDoor.healthCount is " +
                        std::to_string(door->healthCount) + "; a door takes at least 1 hit");
            }
        }
    }

    const LevelValidator::Settings& settings_;
    LevelValidator::Report& report_;
    // The levels the game found in the assets.
    int levelCount_ = 0;
};

} // namespace

LevelValidator::Report LevelValidator::Run(const Settings& settings) {
    Report report;
    Checker checker(settings, report);
    try {
        checker.Run();
    } catch (const std::exception& error) {
        report.problems.push_back(std::string("the check stopped: ") + error.what());
    }
    return report;
}

} // namespace tools
