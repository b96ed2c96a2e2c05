// Fuzzes the loader of scenes, maps and map data with arbitrary text, and then the game built
// from them: the input is up to three documents separated by NUL bytes, each standing in for one
// file of level 1. A document that mentions "objects" is the game scene (Scene/MyGame), one that
// mentions "zoneNode" the map data (Mapdata/MapData_1), any other the map (Map/Map_1); the files
// an input does not give are the shipped ones. Each input runs as the program runs it: the assets
// are checked, the scene is loaded, and a few frames run, so the level start (the map built, the
// gates placed, the crowd topped up) and the first moments of play all see the fuzzed data. What
// was built is then destroyed again, with its moments.
//
// Besides the sanitizers' findings it checks the loader's promise to the program: every failure
// is a LoadError (main reports those and exits 1; anything else would end the program without a
// message), and each message starts with a file and a JSON pointer, or a line and a column.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AssetCheck.h"
#include "app/GameHost.h"
#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/data/LoadError.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/prefs/MemoryPrefs.h"

namespace {

// The files of level 1 an input may stand in for.
constexpr const char* kScene = "Scene/MyGame";
constexpr const char* kMap = "Map/Map_1";
constexpr const char* kMapData = "Mapdata/MapData_1";
// Frames of play after the load: the start, the map's first moments and its gates.
constexpr int kFrames = 8;
constexpr float kFrameSeconds = 1.0f / 30.0f;

[[noreturn]] void Broken(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

// "DIR/NAME.json: /pointer..." or "DIR/NAME.json:LINE:COLUMN: what".
bool Placed(std::string_view message) {
    std::size_t json = message.find(".json:");
    if (json == std::string_view::npos || json == 0 ||
        message.substr(0, json).find(' ') != std::string_view::npos) {
        return false;
    }
    std::string_view rest = message.substr(json + 6);
    if (rest.starts_with(" /")) {
        return true;
    }
    for (int number = 0; number < 2; ++number) {
        std::size_t digits = 0;
        while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') {
            ++digits;
        }
        if (digits == 0 || digits >= rest.size() || rest[digits] != ':') {
            return false;
        }
        rest = rest.substr(digits + 1);
    }
    return rest.size() > 1 && rest[0] == ' ';
}

// The game's services, built once for the whole run: building a host per input would measure
// its start-up rather than the game.
class Harness {
public:
    Harness() {
        app::GameHost::Config config;
        config.assetsDir = SHAMBLE_ASSETS_DIR;
        config.manualClockStart = 1700000000.0;
        config.prefsOverride = &prefs_;
        if (app::Status status = host_.Start(config); !status.ok()) {
            Broken("the game host does not start: " + status.message());
        }
        engine::Resources& resources = engine::Service<engine::Resources>::Get();
        loader_ = std::make_unique<engine::SceneLoader>(host_.registry(), &resources);
        for (const char* path : {kScene, kMap, kMapData}) {
            shipped_.push_back(std::make_shared<const nlohmann::json>(resources.LoadJson(path)));
        }
    }

    void Run(std::string_view input) {
        engine::Resources& resources = engine::Service<engine::Resources>::Get();
        const char* paths[] = {kScene, kMap, kMapData};
        for (std::size_t i = 0; i < 3; ++i) {
            resources.Put(paths[i], shipped_[i]);
        }
        // Every input starts from a fresh store at level 1.
        prefs_ = engine::MemoryPrefs();
        try {
            for (std::size_t part = 0; part < 3 && !input.empty(); ++part) {
                std::size_t end = input.find('\0');
                std::string_view text = input.substr(0, end);
                input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
                const char* path = text.find("\"objects\"") != std::string_view::npos    ? kScene
                                   : text.find("\"zoneNode\"") != std::string_view::npos ? kMapData
                                                                                         : kMap;
                resources.Put(path, std::make_shared<const nlohmann::json>(
                                        engine::Resources::ParseJson(text, std::string(path) + ".json")));
            }
            app::AssetCheck::Run(resources, *loader_, host_.registry(), "MyGame", host_.levelCount());
            host_.scene().LoadScene("MyGame");
            host_.scene().FlushSceneLoad();
            for (int frame = 0; frame < kFrames; ++frame) {
                host_.RunFrame(kFrameSeconds);
            }
        } catch (const engine::LoadError& error) {
            if (!Placed(error.what())) {
                Broken(std::string("a load error without file and pointer: ") + error.what());
            }
        }
        TearDown();
    }

private:
    // Destroys every object the input built (and whatever its moments made) at the end of a frame.
    void TearDown() {
        engine::Scene& scene = host_.scene();
        std::vector<engine::Transform*> roots = scene.roots();
        for (engine::Transform* root : roots) {
            scene.Destroy(root->gameObject());
        }
        host_.RunFrame(0.0f);
        if (!scene.roots().empty()) {
            Broken(std::to_string(scene.ObjectCount()) + " objects outlived their destruction");
        }
    }

    engine::MemoryPrefs prefs_;
    app::GameHost host_;
    std::unique_ptr<engine::SceneLoader> loader_;
    std::vector<std::shared_ptr<const nlohmann::json>> shipped_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Harness harness;
    harness.Run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
