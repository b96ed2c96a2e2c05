/*
 * Runs the level validator on the shipped assets, which must pass, and then on damaged copies of
 * them, each of which must yield exactly one problem. A table row pairs a function that damages a
 * fresh temporary copy with a piece of the expected message; the loop below the table makes the
 * copy, applies the damage, validates and compares. Because a row tolerates no second problem, its
 * damage has to break one rule and leave the others intact.
 */
#include "tools/LevelValidator.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tools {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using ::testing::HasSubstr;

// A copy of the shipped assets that one case breaks.
class AssetsCopy {
public:
    // The process id keeps parallel test runs apart, the counter the copies within one process. A
    // killed run can leave its directory behind and its id can come round again, so the path is
    // cleared first: without an overwrite option the copy fails on a file that already exists.
    AssetsCopy() {
        static int counter = 0;
        root_ = fs::temp_directory_path() /
                ("shamble-validator-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::remove_all(root_);
        fs::copy(fs::path(SHAMBLE_SOURCE_DIR) / "assets", root_, fs::copy_options::recursive);
    }
    // The error_code overload reports a failed removal without a filesystem exception, which would
    // end the program if it left a destructor.
    ~AssetsCopy() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    const fs::path& root() const { return root_; }

    // Writes the file only after parsing and the change have both succeeded, so an exception from
    // either leaves it as it was.
    void Edit(const std::string& file, const std::function<void(json&)>& change) const {
        // The input stream is a temporary that closes at the end of this statement, before the
        // same file is truncated for writing.
        json document = json::parse(std::ifstream(root_ / file));
        change(document);
        std::ofstream(root_ / file) << document.dump(1);
    }

private:
    fs::path root_;
};

// Returns the first match as a reference into the list, so that an assignment through it lands in
// the document Edit writes back. Entries without a name count as unnamed and are passed over. A
// name that is not found throws, which fails the row at the edit itself instead of validating an
// undamaged copy.
json& Named(json& list, const std::string& name) {
    for (json& object : list) {
        if (object.value("name", "") == name) {
            return object;
        }
    }
    throw std::runtime_error("no object " + name);
}

LevelValidator::Report Validate(const fs::path& assets) {
    LevelValidator::Settings settings;
    settings.assetsDir = assets;
    return LevelValidator::Run(settings);
}

// The baseline for the table below: a problem in the shipped files would turn up in their copies
// too and spoil the rows that expect a single one.
TEST(LevelValidatorTest, TheShippedAssetsPass) {
    LevelValidator::Report report = Validate(fs::path(SHAMBLE_SOURCE_DIR) / "assets");
    EXPECT_THAT(report.problems, ::testing::IsEmpty());
    EXPECT_THAT(report.notes, ::testing::Contains(HasSubstr("spawn points")));
}

// Each row is a mistake a level designer makes, and the one problem the validator must name.
TEST(LevelValidatorTest, EachBrokenRuleIsNamedWithItsFile) {
    struct Case {
        const char* name;
        std::function<void(const AssetsCopy&)> breakIt;
        // Matched as a substring, so a row may stop before details it does not want to pin, as
        // "formation point P" does before the rest of the point's name.
        const char* problem;
    };
    const std::vector<Case> cases = {
        {"fewer than 100 formation points",
         [](const AssetsCopy& a) {
             a.Edit("Scene/MyGame.json", [](json& d) {
                 json& points = Named(d["objects"], "FormationPoints")["children"];
                 // Keeps indices 0 to 98, which is 99 points, one short of the required 100.
                 points.erase(points.begin() + 99, points.end());
             });
         },
         "Scene/MyGame.json: FormationPoints has 99 formation points; the crowd needs 100"},
        {"too few spawn points for reasonable play",
         [](const AssetsCopy& a) {
             a.Edit("Scene/MyGame.json", [](json& d) {
                 json& points = Named(d["objects"], "SpawnPoints")["children"];
                 // Leaves 10 points, well under the 43 members named in the message.
                 points.erase(points.begin() + 10, points.end());
             });
         },
         "Scene/MyGame.json: SpawnPoints has 10 spawn points; reasonable play (300 won levels) starts the "
         "crowd with 43 members"},
        {"a level without a map", [](const AssetsCopy& a) { fs::remove(a.root() / "Map/Map_3.json"); },
         "Map/Map_3.json: no such resource"},
        {"a level without map data",
         [](const AssetsCopy& a) { fs::remove(a.root() / "Mapdata/MapData_5.json"); },
         "Mapdata/MapData_5.json: no such resource"},
        {"a map without a building",
         [](const AssetsCopy& a) {
             a.Edit("Map/Map_2.json", [](json& d) {
                 json& children = d["children"];
                 // Erasing needs a position, which Named does not give, so the building is taken
                 // out by index; the row depends on the order of the children in this map.
                 children.erase(children.begin() + 7);
             });
         },
         "Map/Map_2.json: /: the map has no building"},
        {"a building without a rung",
         [](const AssetsCopy& a) {
             a.Edit("Map/Map_1.json", [](json& d) {
                 // The key stays, with an empty list: the rule under test is about a building
                 // without rungs, not about a missing field.
                 Named(d["children"], "Building")["components"][0]["positions"] = json::array();
             });
         },
         "Map/Map_1.json: /children/7/components/0/positions: the building has no rung"},
        {"a finish beside the building instead of on its roof",
         [](const AssetsCopy& a) {
             a.Edit("Map/Map_4.json", [](json& d) {
                 Named(Named(d["children"], "Building")["children"], "Finish")["position"] = {12, 6.5, 3.6};
             });
         },
         "Map/Map_4.json: object MainContainer/Map_4/Building/Finish: the finish is not above the roof"},
        {"ground that ends inside the widest view",
         [](const AssetsCopy& a) {
             a.Edit("Map/Map_3.json", [](json& d) { Named(d["children"], "Backdrop")["scale"][0] = 30; });
         },
         "Map/Map_3.json: the pointer ray from the camera meets no ground at (0 %, 0 %) of a 3840 x 960 "
         "screen at zoom 15 with the lead character at (-4, 0, -12)"},
        {"formation points beside the track without ground under them",
         [](const AssetsCopy& a) {
             // The backdrop keeps its place and size and only changes layer, so the ground is lost
             // to the check without any object going missing.
             a.Edit("Map/Map_2.json", [](json& d) { Named(d["children"], "Backdrop")["layer"] = "Climber"; });
         },
         "Map/Map_2.json: formation point P"},
        {"an empty reference a component needs",
         [](const AssetsCopy& a) {
             a.Edit("Map/Map_5.json", [](json& d) {
                 // Overwrites the third entry instead of erasing it, so the list keeps its length
                 // and the message path ends in index 2.
                 Named(d["children"], "Building")["components"][0]["positions"][2] = nullptr;
             });
         },
         "Map/Map_5.json: /children/7/components/0/positions/2: an empty reference; ClimbBuildingScript "
         "needs an "
         "object here"},
        {"an added level without its map data",
         [](const AssetsCopy& a) {
             std::ifstream in(a.root() / "Map/Map_2.json");
             std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
             // Renames throughout the raw text, so names and reference paths change together. Both
             // names have five characters, and the search can resume at the same spot because the
             // replaced text no longer matches.
             for (std::size_t at = text.find("Map_2"); at != std::string::npos; at = text.find("Map_2", at)) {
                 text.replace(at, 5, "Map_6");
             }
             std::ofstream(a.root() / "Map/Map_6.json") << text;
         },
         "Mapdata/MapData_6.json: no such resource"},
        {"a row of gates with a gap the lead character runs through",
         [](const AssetsCopy& a) {
             a.Edit("Map/Map_2.json", [](json& d) {
                 Named(Named(d["children"], "GatePoints")["children"], "G1")["position"][0] = 3.5;
             });
         },
         "Map/Map_2.json: the row of gates at z = 14.00 (G0, G1) leaves a gap from x = 0.6"},
        {"a misspelt component type",
         [](const AssetsCopy& a) {
             a.Edit("Map/Map_4.json", [](json& d) {
                 // The path in the message counts from zero: Doors is child 6 of the map, Door0
                 // its child 0, and the type belongs to component 0.
                 Named(Named(d["children"], "Doors")["children"], "Door0")["components"][0]["type"] =
                     "EnemyDor";
             });
         },
         "Map/Map_4.json: /children/6/children/0/components/0/type: unknown component type \"EnemyDor\""},
        {"a door that takes no hit",
         [](const AssetsCopy& a) {
             a.Edit("Map/Map_3.json", [](json& d) {
                 Named(Named(d["children"], "Doors")["children"], "Door0")["components"][0]["healthCount"] =
                     0;
             });
         },
         "Map/Map_3.json: object MainContainer/Map_3/Doors/Door0: EnemyDoor.healthCount is 0; a door takes "
         "at "
         "least 1 hit"},
        {"a gap in the levels",
         [](const AssetsCopy& a) {
             // Data for level 7 makes level 6 a hole in the sequence. MapData_6 is absent as well,
             // yet the single problem expected is the missing map.
             fs::copy_file(a.root() / "Mapdata/MapData_2.json", a.root() / "Mapdata/MapData_7.json");
         },
         "Map/Map_6.json: no such resource"},
        {"a reference to a missing object",
         [](const AssetsCopy& a) {
             a.Edit("Prefab/CircleZone.json",
                    [](json& d) { d["components"][0]["textMesh"] = "CircleZone/Nowhere"; });
         },
         "Prefab/CircleZone.json: /components/0/textMesh: reference to a missing object "
         "\"CircleZone/Nowhere\""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        AssetsCopy copy;
        test.breakIt(copy);
        LevelValidator::Report report = Validate(copy.root());
        // ElementsAre with one matcher demands a list of exactly one entry, so a follow-on problem
        // fails the row just as a missing one does.
        EXPECT_THAT(report.problems, ::testing::ElementsAre(HasSubstr(test.problem)));
    }
}

} // namespace
} // namespace tools
