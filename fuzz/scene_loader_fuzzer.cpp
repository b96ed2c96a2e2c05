// Fuzzes the loader of scenes, templates, maps and map data with arbitrary text, through the
// game's own component registry and services (a GameHost with a store in memory). A document
// with "objects" is built as a scene, one with "zoneNode" is read as map data, anything else is
// built as a template; whatever was built is then destroyed again, with its moments.
//
// Besides the sanitizers' findings it checks the loader's promise to the program: every failure
// is a LoadError (main reports those and exits 1; anything else would end the program without a
// message), and each message starts with the file and a JSON pointer, or a line and a column.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameHost.h"
#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/data/LoadError.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/prefs/MemoryPrefs.h"
#include "level/MapData.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSceneFile = "Scene/Fuzz.json";
constexpr std::string_view kTemplateFile = "Map/Map_Fuzz.json";
constexpr std::string_view kMapDataPath = "Mapdata/MapData_Fuzz";

// The game's services, built once for the whole run: building a host per input would measure
// its start-up rather than the loader.
class Harness {
public:
    Harness() {
        folder_ = fs::temp_directory_path() / ("shamble-fuzz-loader-" + std::to_string(::getpid()));
        fs::create_directories(folder_ / "Mapdata");
        app::GameHost::Config config;
        config.assetsDir = SHAMBLE_ASSETS_DIR;
        config.dataDir = folder_;
        config.manualClockStart = 1700000000.0;
        config.prefsOverride = &prefs_;
        if (app::Status status = host_.Start(config); !status.ok()) {
            std::fprintf(stderr, "the game host does not start: %s\n", status.message().c_str());
            std::abort();
        }
        loader_ = std::make_unique<engine::SceneLoader>(host_.registry());
    }

    ~Harness() {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    void Load(std::string_view text) {
        try {
            nlohmann::json document = engine::Resources::ParseJson(text, kSceneFile);
            engine::Scene& scene = host_.scene();
            if (document.is_object() && document.contains("objects")) {
                Expect(kSceneFile, [&] { loader_->BuildScene(scene, document, kSceneFile); });
            } else if (document.is_object() && document.contains("zoneNode")) {
                ReadMapData(text);
            } else {
                Expect(kTemplateFile, [&] { loader_->Instantiate(scene, document, kTemplateFile, nullptr); });
            }
        } catch (const engine::LoadError& error) {
            CheckParseError(error.what());
        }
        TearDown();
    }

private:
    // Runs a build; a LoadError must name the file and a JSON pointer.
    template <class Build> static void Expect(std::string_view file, Build build) {
        try {
            build();
        } catch (const engine::LoadError& error) {
            std::string_view message = error.what();
            std::string prefix = std::string(file) + ": /";
            if (message.substr(0, prefix.size()) != prefix) {
                std::fprintf(stderr, "a load error without file and pointer: %s\n", error.what());
                std::abort();
            }
        }
    }

    // "FILE:LINE:COLUMN: what".
    static void CheckParseError(std::string_view message) {
        std::string prefix = std::string(kSceneFile) + ":";
        bool positioned = message.substr(0, prefix.size()) == prefix;
        std::size_t at = prefix.size();
        for (int number = 0; positioned && number < 2; ++number) {
            std::size_t digits = at;
            while (digits < message.size() && message[digits] >= '0' && message[digits] <= '9') {
                ++digits;
            }
            positioned = digits > at && digits < message.size() && message[digits] == ':';
            at = digits + 1;
        }
        if (!positioned || message.substr(at, 1) != " " || message.size() <= at + 1) {
            std::fprintf(stderr, "a parse error without file, line and column: %.*s\n",
                         static_cast<int>(message.size()), message.data());
            std::abort();
        }
    }

    // Map data is read by resource path, so it goes through a file of its own.
    void ReadMapData(std::string_view text) {
        {
            std::ofstream out(folder_ / (std::string(kMapDataPath) + ".json"),
                              std::ios::binary | std::ios::trunc);
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
        }
        engine::Resources resources(folder_);
        engine::Service<engine::Resources>::Scoped scoped(resources);
        Expect(std::string(kMapDataPath) + ".json", [&] { game::MapData::Load(kMapDataPath); });
    }

    // Destroys every object the input built (and whatever its moments made) at the end of a frame.
    void TearDown() {
        engine::Scene& scene = host_.scene();
        std::vector<engine::Transform*> roots = scene.roots();
        for (engine::Transform* root : roots) {
            scene.Destroy(root->gameObject());
        }
        host_.RunFrame(0.0f);
        if (!scene.roots().empty()) {
            std::fprintf(stderr, "%zu objects outlived their destruction\n", scene.ObjectCount());
            std::abort();
        }
    }

    fs::path folder_;
    engine::MemoryPrefs prefs_;
    app::GameHost host_;
    std::unique_ptr<engine::SceneLoader> loader_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Harness harness;
    harness.Load(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
