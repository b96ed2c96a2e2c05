/*
 * Exercises the loader that turns JSON scenes and templates into live objects, and the scene's own
 * cloning of built objects. Small component types describe their fields to a registry, and some of
 * them write the moments they get to a shared log, so a test can tell both what was built and when
 * it came alive. Most tests parse a text, hand it to the loader, then compare the drained log, the
 * object graph or the full text of a LoadError. After a failed or check-only load they run one
 * frame before counting objects, because what was half built is removed only at the end of a
 * frame.
 */
#include "engine/data/SceneLoader.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/FieldTable.h"
#include "engine/data/LoadError.h"
#include "engine/data/Resources.h"

namespace {

using engine::Component;
using engine::ComponentRegistry;
using engine::FieldTable;
using engine::GameObject;
using engine::LoadError;
using engine::Ref;
using engine::Resources;
using engine::Scene;
using engine::SceneLoader;
using Log = std::vector<std::string>;

// Where the test components log their moments.
Log* gLog = nullptr;

// Gives an empty reference a printable name, so a log line shows "none" where nothing was bound.
std::string NameOf(const GameObject* object) {
    return object ? object->name() : "none";
}

// A component with a field of most kinds; its OnCreate logs the references it sees then.
class Door : public Component {
public:
    // Required: a Door without "speed" is a load error, so this default does not stand in for a
    // missing field.
    float speed = 0.0f;
    // Optional, so a file that leaves it out keeps the 1 set here.
    std::int32_t health = 1;
    std::string label;
    glm::vec3 offset{0.0f};
    Ref<GameObject> target;
    // The file gives an object path here as well; the loader then binds the Door found on that
    // object, and an object without one is an error.
    Ref<Door> partner;
    // A null in the file stays in the list as an empty entry, so later entries keep their
    // positions.
    std::vector<Ref<GameObject>> points;
    std::vector<std::int32_t> counts;

    // Each name is both the key read from the JSON and the last part of the place an error
    // reports. A field not marked Optional has to be present in the file.
    static void Describe(FieldTable& t) {
        t.Float("speed", &Door::speed);
        t.Int("health", &Door::health).Optional();
        t.String("label", &Door::label).Optional();
        t.Vec3("offset", &Door::offset).Optional();
        t.Ref("target", &Door::target).Optional();
        t.Ref("partner", &Door::partner).Optional();
        t.RefList("points", &Door::points).Optional();
        t.IntList("counts", &Door::counts).Optional();
    }

protected:
    // Reads both references at the moment of creation, so the log shows whether they were bound
    // before the object came alive. The test on partner keeps an empty reference from being
    // followed to its object.
    void OnCreate() override {
        if (gLog) {
            gLog->push_back(gameObject().name() + ".create target=" + NameOf(target.Get()) +
                            " partner=" + NameOf(partner ? &partner->gameObject() : nullptr));
        }
    }
    void OnEnable() override {
        if (gLog) {
            gLog->push_back(gameObject().name() + ".enable");
        }
    }
};

// A component that cannot work without the objects it names: its references are required.
class Latch : public Component {
public:
    Ref<GameObject> bolt;
    std::vector<Ref<GameObject>> pins;

    // With no Optional on either field, null and "" are refused, also inside the list, where Door
    // accepts them. An error in the list names the entry, as in pins/1.
    static void Describe(FieldTable& t) {
        t.Ref("bolt", &Latch::bolt);
        t.RefList("pins", &Latch::pins);
    }
};

// Names a template it would build in play and a document it would read.
class Spawner : public Component {
public:
    // A file that leaves the field out still names this template, so the default goes through the
    // same check as a written path.
    std::string spawn = "Prefab/Gate";
    std::string data;

    static void Describe(FieldTable& t) {
        t.TemplatePath("spawn", &Spawner::spawn).Optional();
        t.DocumentPath("data", &Spawner::data).Optional();
    }
};

// Logs ".marker" where Door logs ".create", so the order of two components on one object can be
// read from the log. It has no fields and so no Describe.
class Marker : public Component {
protected:
    void OnCreate() override {
        if (gLog) {
            gLog->push_back(gameObject().name() + ".marker");
        }
    }
};

// Finds a fault in its own data only once its object is built, as a map's navigation mesh does.
class Picky : public Component {
protected:
    // The error carries only the component and the fault; the file and the pointer have to be
    // added by the loader, which knows where the component was read.
    void OnCreate() override { throw LoadError(*this, "the walkable area is too small"); }
};

// Members are destroyed in reverse order, so the scene goes before the registry it points to and
// before the log.
class SceneLoaderTest : public ::testing::Test {
protected:
    Log log;
    ComponentRegistry registry;
    Scene scene;
    SceneLoader loader{registry};

    // These strings are what "type" may say in the tests' JSON. Any other, such as "Window", is an
    // unknown type; Picky is registered only by the test that needs it.
    void SetUp() override {
        registry.Register<Door>("Door");
        registry.Register<Marker>("Marker");
        registry.Register<Latch>("Latch");
        registry.Register<Spawner>("Spawner");
        scene.SetRegistry(&registry);
        gLog = &log;
    }
    // Runs before the fixture's members are destroyed, so the global does not outlive the log it
    // points to. The components test it for null before they write.
    void TearDown() override { gLog = nullptr; }

    // The same file name goes to the parser and to the builder, so a syntax error and a fault in
    // the content both start with it.
    void Build(const std::string& text, const std::string& file = "Scene/Test.json") {
        loader.BuildScene(scene, Resources::ParseJson(text, file), file);
    }
    // Returns the log and leaves it empty, so each expectation covers just the moments since the
    // last call.
    Log Take() { return std::exchange(log, {}); }
};

// Gate refers forward to Yard and Yard/Post, which come later in the file, while Yard and Hinge
// refer back to Gate, so no single order of building could bind every reference on the way. The
// disabled Door on Yard and the inactive Hinge cover components that must not be fully started.
const char* const kGoodScene = R"({"objects": [
    {"name": "Gate", "tag": "Finish", "layer": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
     "components": [{"type": "Door", "speed": 2.5, "health": 3, "label": "main", "offset": [0, 1, 0],
                     "target": "Yard/Post", "partner": "Yard", "points": ["Yard", "Gate/Hinge", null]}],
     "children": [{"name": "Hinge", "active": false,
                   "components": [{"type": "Marker"}, {"type": "Door", "speed": 0.5, "partner": "Gate"}]}]},
    {"name": "Yard", "layer": 9, "components": [{"type": "Door", "speed": 1, "enabled": false, "partner": "Gate"}],
     "children": [{"name": "Post"}]}
]})";

TEST_F(SceneLoaderTest, BadInputsNameTheFileThePlaceAndTheFault) {
    struct Case {
        const char* name;
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {"missing name", R"({"objects": [{"name": "A"}, {"tag": "Player"}]})",
         R"(Scene/Test.json: /objects/1: missing field "name")"},
        {"missing field", R"({"objects": [{"name": "Gate", "components": [{"type": "Door"}]}]})",
         R"(Scene/Test.json: /objects/0/components/0: missing field "speed" of Door (object Gate))"},
        {"wrong type",
         R"({"objects": [{"name": "Gate", "components": [{"type": "Door", "speed": "fast"}]}]})",
         R"(Scene/Test.json: /objects/0/components/0/speed: expected a number (object Gate))"},
        {"wrong type of an integer",
         R"({"objects": [{"name": "Gate", "components": [{"type": "Door", "speed": 1, "health": 1.5}]}]})",
         R"(Scene/Test.json: /objects/0/components/0/health: expected an integer (object Gate))"},
        {"wrong type in a vector",
         R"({"objects": [{"name": "Gate", "children": [{"name": "Leaf",
             "components": [{"type": "Door", "speed": 1, "offset": [0, "up", 0]}]}]}]})",
         R"(Scene/Test.json: /objects/0/children/0/components/0/offset/1: expected a number (object Gate/Leaf))"},
        {"wrong type of a placement", R"({"objects": [{"name": "Gate", "position": [1, 2]}]})",
         R"(Scene/Test.json: /objects/0/position: expected an array of 3 numbers (object Gate))"},
        {"a list entry from 2^63 on, which reads as a negative int64",
         R"({"objects": [{"name": "Gate", "components": [{"type": "Door", "speed": 1,
             "counts": [1, 18446744073709551615]}]}]})",
         R"(Scene/Test.json: /objects/0/components/0/counts/1: integer out of the 32-bit range (object Gate))"},
        {"unknown component type", R"({"objects": [{"name": "Gate", "components": [{"type": "Window"}]}]})",
         R"(Scene/Test.json: /objects/0/components/0/type: unknown component type "Window" (object Gate))"},
        {"unknown field", R"({"objects": [{"name": "Gate", "components": [{"type": "Door", "sped": 1}]}]})",
         R"(Scene/Test.json: /objects/0/components/0/sped: unknown field "sped" of Door (object Gate))"},
        {"unknown key", R"({"objects": [{"name": "Gate", "children": [{"name": "Leaf", "colour": "red"}]}]})",
         R"(Scene/Test.json: /objects/0/children/0/colour: unknown key "colour")"},
        {"reference to a missing object",
         R"({"objects": [{"name": "Gate", "components": [{"type": "Door", "speed": 1, "target": "Gate/Nowhere"}]}]})",
         R"(Scene/Test.json: /objects/0/components/0/target: reference to a missing object "Gate/Nowhere" (object Gate))"},
        {"an empty reference a component needs",
         R"({"objects": [{"name": "Gate", "components": [{"type": "Latch", "bolt": "", "pins": ["Gate"]}]}]})",
         R"(Scene/Test.json: /objects/0/components/0/bolt: an empty reference; Latch needs an object here (object Gate))"},
        {"a null reference a component needs",
         R"({"objects": [{"name": "Gate", "components": [{"type": "Latch", "bolt": null, "pins": ["Gate"]}]}]})",
         R"(Scene/Test.json: /objects/0/components/0/bolt: an empty reference; Latch needs an object here (object Gate))"},
        {"an empty entry in a list of references a component needs",
         R"({"objects": [{"name": "Gate", "components": [{"type": "Latch", "bolt": "Gate", "pins": ["Gate", ""]}]}]})",
         R"(Scene/Test.json: /objects/0/components/0/pins/1: an empty reference; Latch needs an object here (object Gate))"},
        {"a list entry naming a missing object",
         R"({"objects": [{"name": "Gate", "components": [{"type": "Latch", "bolt": "Gate", "pins": ["Gate", "Nowhere"]}]}]})",
         R"(Scene/Test.json: /objects/0/components/0/pins/1: reference to a missing object "Nowhere" (object Gate))"},
        {"reference to an object without the component",
         R"({"objects": [{"name": "Gate", "components": [{"type": "Door", "speed": 1, "partner": "Wall"}]},
                         {"name": "Wall"}]})",
         R"(Scene/Test.json: /objects/0/components/0/partner: object 'Wall' has no component of the referenced type (object Gate))"},
        {"unknown layer name", R"({"objects": [{"name": "Gate", "layer": "Water"}]})",
         R"(Scene/Test.json: /objects/0/layer: unknown layer "Water" (object Gate))"},
        {"layer out of range", R"({"objects": [{"name": "Gate", "layer": 32}]})",
         R"(Scene/Test.json: /objects/0/layer: expected a layer name or a number from 0 to 31 (object Gate))"},
        {"not a scene", R"([])", R"(Scene/Test.json: /: expected a scene: {"objects": [...]})"},
        {"objects not a list", R"({"objects": {}})",
         R"(Scene/Test.json: /objects: expected an array of objects)"},
        {"malformed JSON", "{\"objects\": [\n    {\"name\": \"Gate\",}\n]}",
         R"(Scene/Test.json:2:21: syntax error while parsing object key - unexpected '}'; expected string literal)"},
        {"number too large for a double", "{\"objects\": [\n    {\"name\": \"Gate\", \"scale\": 1e999}]}",
         R"(Scene/Test.json:2:35: number overflow parsing '1e999')"},
    };
    // A baseline rather than zero, since the count is global and may include objects that exist
    // before any row runs.
    std::size_t liveBefore = engine::Object::LiveCount();
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        try {
            Build(row.json);
            // Reached only if the build did not throw. It does not end the test, so the remaining
            // rows still run.
            ADD_FAILURE() << "no error";
        } catch (const LoadError& error) {
            EXPECT_EQ(std::string(error.what()), row.message);
        }
        // Nothing of the file ran, and nothing stays once the frame ends.
        EXPECT_EQ(Take(), Log{});
        // Objects made before the fault was met are removed when this frame ends, so the counts
        // below hold only after it. All rows share one scene, and leftovers would reach the next
        // row.
        scene.RunFrame(0.02f);
        EXPECT_EQ(Take(), Log{});
        EXPECT_EQ(scene.ObjectCount(), 0u);
        EXPECT_EQ(engine::Object::LiveCount(), liveBefore);
    }
}

// A file nested deeper than any scene needs would exhaust the stack of the loader (and of every
// walk over the scene after it); it is an error at the level that goes too deep.
TEST_F(SceneLoaderTest, ObjectsNestedTooDeepAreAnErrorNamingTheLevel) {
    // Opens 20000 levels without closing them; the second loop adds the matching brackets. The
    // text is put together by a loop, so the test itself needs no deep recursion.
    std::string text = "{\"objects\": [";
    std::string pointer = "/objects/0";
    constexpr int kLevels = 20000;
    for (int i = 0; i < kLevels; ++i) {
        text += "{\"name\": \"L\", \"children\": [";
        // The pointer stops growing at the limit. The root is /objects/0, 64 steps of /children/0
        // lead to the deepest object allowed, and the error is reported at the "children" key of
        // that object.
        if (i < 64) {
            pointer += "/children/0";
        }
    }
    text += "{\"name\": \"Leaf\"}";
    for (int i = 0; i < kLevels; ++i) {
        text += "]}";
    }
    // Closes the list of objects and the document.
    text += "]}";
    try {
        Build(text);
        ADD_FAILURE() << "no error";
    } catch (const LoadError& error) {
        std::string message = error.what();
        std::string expected =
            "Scene/Test.json: " + pointer + "/children: objects nested more than 64 levels deep";
        // Compares only the start of the message, so text after the expected part does not matter
        // here.
        EXPECT_EQ(message.substr(0, expected.size()), expected);
    }
    scene.RunFrame(0.02f);
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST_F(SceneLoaderTest, AFaultAComponentFindsInItsFirstMomentsGetsTheFileAndItsPointer) {
    registry.Register<Picky>("Picky");
    // One round goes through a scene and the other through a template, which are built by
    // different calls and have differently rooted pointers.
    for (const char* file : {"Scene/Test.json", "Map/Map_9.json"}) {
        SCOPED_TRACE(file);
        try {
            // Wrapped in a string because comparing two char pointers would compare addresses, not
            // text.
            if (std::string(file) == "Scene/Test.json") {
                // Picky is the second component of the first child of the second root, which gives
                // /objects/1/children/0/components/1.
                Build(R"({"objects": [{"name": "Gate"}, {"name": "Yard", "children": [{"name": "Floor",
                          "components": [{"type": "Marker"}, {"type": "Picky"}]}]}]})");
            } else {
                // A template's pointer starts at its own root object, so there is no /objects
                // part: /components/0.
                loader.Instantiate(
                    scene,
                    Resources::ParseJson(R"({"name": "Map_9", "components": [{"type": "Picky"}]})", file),
                    file, nullptr);
            }
            ADD_FAILURE() << "no error";
        } catch (const LoadError& error) {
            EXPECT_EQ(
                std::string(error.what()),
                std::string(file) == "Scene/Test.json"
                    ? "Scene/Test.json: /objects/1/children/0/components/1: the walkable area is too small "
                      "(object Yard/Floor)"
                    : "Map/Map_9.json: /components/0: the walkable area is too small (object Map_9)");
        }
        // The Marker beside Picky may have logged before the throw, so the log is dropped rather
        // than asserted.
        Take();
    }
}

// The program checks its files before it opens the store: a check throws what a build would,
// and runs nothing of a good file, which is gone once the frame ends.
TEST_F(SceneLoaderTest, ACheckReadsEveryFieldAndReferenceAndRunsNoMoment) {
    std::size_t liveBefore = engine::Object::LiveCount();
    // The last argument says which form the document has: true for a scene with an "objects" list,
    // false for a template that is itself one object.
    loader.Check(scene, Resources::ParseJson(kGoodScene, "Scene/Test.json"), "Scene/Test.json", true);
    loader.Check(
        scene, Resources::ParseJson(R"({"name": "Gate", "components": [{"type": "Marker"}]})", "Map/M.json"),
        "Map/M.json", false);
    // A check does build objects; they stay in the scene until this frame ends, and the empty log
    // shows that none of them came alive meanwhile.
    scene.RunFrame(0.02f);
    EXPECT_EQ(Take(), Log{});
    EXPECT_EQ(scene.ObjectCount(), 0u);
    EXPECT_EQ(engine::Object::LiveCount(), liveBefore);

    // Well formed and with valid fields, so only a check that also resolves references can find
    // the fault.
    const char* broken =
        R"({"objects": [{"name": "Gate", "components": [{"type": "Door", "speed": 1, "target": "Nowhere"}]}]})";
    try {
        loader.Check(scene, Resources::ParseJson(broken, "Scene/Test.json"), "Scene/Test.json", true);
        ADD_FAILURE() << "no error";
    } catch (const LoadError& error) {
        EXPECT_EQ(
            std::string(error.what()),
            R"(Scene/Test.json: /objects/0/components/0/target: reference to a missing object "Nowhere" (object Gate))");
    }
}

// A template or document a component names is checked where it is named: a misspelt path names
// the field that holds it, and a template that contains itself, directly, through another or
// through a default, would place copies of itself for ever: the message names the document and
// the place in it where the loop closes, and where it was reached from.
TEST_F(SceneLoaderTest, ResourcePathsAreCheckedWhereTheyAreNamed) {
    // The folder does not exist, so a path loads only if it was put in by hand below; any other
    // ends in "no such resource".
    Resources resources("/nonexistent-assets");
    // Stores a parsed document under its path without the .json ending, which is the form the
    // components' fields use.
    auto put = [&](const char* path, const char* text) {
        resources.Put(path, std::make_shared<const nlohmann::json>(Resources::ParseJson(text, path)));
    };
    put("Prefab/Gate", R"({"name": "Gate", "components": [{"type": "Marker"}]})");
    put("Prefab/Loop", R"({"name": "Loop", "components": [{"type": "Spawner", "spawn": "Prefab/Loop"}]})");
    // A and B name each other, so neither shows a loop until the check has followed one into the
    // other.
    put("Prefab/A",
        R"({"name": "A", "children": [{"name": "In", "components": [{"type": "Spawner", "spawn": "Prefab/B"}]}]})");
    put("Prefab/B", R"({"name": "B", "components": [{"type": "Spawner", "spawn": "Prefab/A"}]})");
    // The first Spawner names Prefab/Gate outright and the second gets it from the default. The
    // first is met first, so it is the one an error names.
    put("Prefab/ByDefault",
        R"({"name": "D", "components": [{"type": "Spawner", "spawn": "Prefab/Gate"}, {"type": "Spawner"}]})");
    put("Mapdata/Values", R"({"zoneNode": []})");
    // The fixture's loader was made without resources; this one has them and can look up the paths
    // that components name.
    SceneLoader checking(registry, &resources);
    // The fields are inserted right after the type's value, so a non-empty argument has to begin
    // with a comma.
    auto scene1 = [](const char* fields) {
        return std::string(R"({"objects": [{"name": "Post", "components": [{"type": "Spawner")") + fields +
               "}]}]}";
    };
    struct Case {
        const char* name;
        // Owns its text, because scene1 returns a temporary string that a plain pointer would
        // outlive.
        std::string json;
        // Also the name of the document at the head of the chain, without .json. With
        // "Prefab/Gate.json" the row's own document plays the part of Prefab/Gate, so naming that
        // template closes a loop although the stored Prefab/Gate spawns nothing.
        std::string file;
        const char* message; // empty: loads
    };
    // For the pair, the scene names A, A names B and B names A again, so the error is placed in B,
    // where the loop closes, and "reached from" gives the scene's field. In the last row the loop
    // closes in the checked file itself, so there is no "reached from"; and as the path came from
    // the default, there is no "spawn" key to point at and the pointer ends at the component.
    const Case cases[] = {
        {"the default template and a document that load", scene1(R"(, "data": "Mapdata/Values")"),
         "Scene/Test.json", ""},
        {"a template that does not load", scene1(R"(, "spawn": "Prefab/Gat")"), "Scene/Test.json",
         "Scene/Test.json: /objects/0/components/0/spawn: Prefab/Gat.json: no such resource (looked for "
         "/nonexistent-assets/Prefab/Gat.json) (object Post)"},
        {"a document that does not load", scene1(R"(, "data": "Mapdata/Valuez")"), "Scene/Test.json",
         "Scene/Test.json: /objects/0/components/0/data: Mapdata/Valuez.json: no such resource (looked for "
         "/nonexistent-assets/Mapdata/Valuez.json) (object Post)"},
        {"a template that contains itself", scene1(R"(, "spawn": "Prefab/Loop")"), "Scene/Test.json",
         "Prefab/Loop.json: /components/0/spawn: the template Prefab/Loop contains itself (Scene/Test -> "
         "Prefab/Loop -> Prefab/Loop): it would place copies of itself without end (reached from "
         "Scene/Test.json: /objects/0/components/0/spawn, object Post)"},
        {"two templates that contain each other", scene1(R"(, "spawn": "Prefab/A")"), "Scene/Test.json",
         "Prefab/B.json: /components/0/spawn: the template Prefab/A contains itself (Scene/Test -> Prefab/A "
         "-> Prefab/B -> Prefab/A): it would place copies of itself without end (reached from "
         "Scene/Test.json: /objects/0/components/0/spawn, object Post)"},
        {"a template that names the file being built",
         R"({"name": "Gate", "components": [{"type": "Spawner", "spawn": "Prefab/ByDefault"}]})",
         "Prefab/Gate.json",
         "Prefab/ByDefault.json: /components/0/spawn: the template Prefab/Gate contains itself (Prefab/Gate "
         "-> "
         "Prefab/ByDefault -> Prefab/Gate): it would place copies of itself without end (reached from "
         "Prefab/Gate.json: /components/0/spawn, object Gate)"},
        {"a default that names the file being built",
         R"({"name": "Gate", "components": [{"type": "Spawner"}]})", "Prefab/Gate.json",
         "Prefab/Gate.json: /components/0: the template Prefab/Gate contains itself (Prefab/Gate -> "
         "Prefab/Gate): it "
         "would place copies of itself without end (object Gate)"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Parsed outside the try, so a mistake in a row's own JSON is not taken for the error
        // under test.
        nlohmann::json document = Resources::ParseJson(row.json, row.file);
        try {
            checking.Check(scene, document, row.file, document.contains("objects"));
            // Reached when nothing was thrown: right for a row with an empty message, a failure
            // for the others.
            EXPECT_EQ(std::string(row.message), "") << "no error";
        } catch (const LoadError& error) {
            EXPECT_EQ(std::string(error.what()), row.message);
        }
    }
}

TEST_F(SceneLoaderTest, AGoodFileIsBuiltWithItsReferencesBeforeAnyMoment) {
    Build(kGoodScene);
    // The forward reference to Yard is set before Gate's OnCreate; Yard's door is disabled and
    // the inactive Hinge gets nothing yet.
    EXPECT_EQ(Take(), (Log{"Gate.create target=Post partner=Yard", "Gate.enable",
                           "Yard.create target=none partner=Gate"}));

    GameObject* gate = scene.Find("Gate");
    GameObject* yard = scene.Find("Yard");
    // Hinge is inactive at this point, hence the second argument.
    GameObject* hinge = scene.Find("Gate/Hinge", true);
    ASSERT_TRUE(gate && yard && hinge);
    EXPECT_EQ(gate->tag(), "Finish");
    // The file says "Player", which stands for layer 8; Yard gives its layer as a plain number.
    EXPECT_EQ(gate->layer(), 8);
    EXPECT_EQ(yard->layer(), 9);
    EXPECT_EQ(gate->transform().localPosition(), glm::vec3(1, 2, 3));
    // A turn of 90 degrees about Y carries +Z to +X. The comparison allows for rounding in the
    // rotation.
    EXPECT_NEAR(glm::length(gate->transform().forward() - glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
    // A single number in the file scales all three axes.
    EXPECT_EQ(gate->transform().localScale(), glm::vec3(2));
    EXPECT_FALSE(hinge->activeSelf());

    Door* door = gate->GetComponent<Door>();
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->speed, 2.5f);
    EXPECT_EQ(door->health, 3);
    EXPECT_EQ(door->label, "main");
    EXPECT_EQ(door->offset, glm::vec3(0, 1, 0));
    EXPECT_EQ(door->target.Get(), scene.Find("Yard/Post"));
    // The file names the object Yard, but the reference holds the Door on it, disabled or not.
    EXPECT_EQ(door->partner.Get(), yard->GetComponent<Door>());
    ASSERT_EQ(door->points.size(), 3u);
    EXPECT_EQ(door->points[0].Get(), yard);
    EXPECT_EQ(door->points[1].Get(), hinge);
    EXPECT_TRUE(door->points[2].IsNull());
    EXPECT_FALSE(yard->GetComponent<Door>()->enabled());
    EXPECT_EQ(yard->GetComponent<Door>()->partner.Get(), door);
    EXPECT_EQ(hinge->GetComponent<Door>()->partner.Get(), door);

    // Hinge's components come alive now, in the order the file lists them: Marker, then Door. Its
    // reference to Gate was bound when the file was built.
    hinge->SetActive(true);
    EXPECT_EQ(Take(), (Log{"Hinge.marker", "Hinge.create target=none partner=Gate", "Hinge.enable"}));
}

TEST_F(SceneLoaderTest, InstantiatesATemplateUnderAParent) {
    // Paths inside a template start with the name of its root, so "Zombie/Head" is the root's own
    // child.
    const nlohmann::json zombie = Resources::ParseJson(R"(
        {"name": "Zombie", "position": [0, 0, 1],
         "components": [{"type": "Door", "speed": 3, "target": "Zombie/Head"}],
         "children": [{"name": "Head", "position": [0, 2, 0],
                       "components": [{"type": "Door", "speed": 1, "partner": "Zombie"}]}]})",
                                                       "Prefab/Zombie.json");
    GameObject& crowd = scene.CreateObject("Crowd");
    crowd.transform().SetLocalPosition({10, 0, 0});
    // Takes index 0 under Crowd, so the copies have to be appended at 1 and 2.
    scene.CreateObject("First", &crowd.transform());

    GameObject& one = loader.Instantiate(scene, zombie, "Prefab/Zombie.json", &crowd.transform());
    EXPECT_EQ(Take(), (Log{"Zombie.create target=Head partner=none", "Zombie.enable",
                           "Head.create target=none partner=Zombie", "Head.enable"}));
    // A second copy with the same names under the same parent: looking "Zombie/Head" up in the
    // whole scene could bind it to the first copy.
    GameObject& two = loader.Instantiate(scene, zombie, "Prefab/Zombie.json", &crowd.transform());
    Take();

    EXPECT_EQ(crowd.transform().childCount(), 3u);
    EXPECT_EQ(crowd.transform().GetChild(1), &one.transform());
    EXPECT_EQ(crowd.transform().GetChild(2), &two.transform());
    // The template's position is local to the parent: (10, 0, 0) + (0, 0, 1).
    EXPECT_EQ(one.transform().position(), glm::vec3(10, 0, 1));
    // References inside a template point into its own copy.
    GameObject* twoHead = &two.transform().GetChild(0)->gameObject();
    EXPECT_EQ(two.GetComponent<Door>()->target.Get(), twoHead);
    EXPECT_EQ(twoHead->GetComponent<Door>()->partner.Get(), two.GetComponent<Door>());
    // Adds the head's own offset: (10, 0, 0) + (0, 0, 1) + (0, 2, 0).
    EXPECT_EQ(twoHead->transform().position(), glm::vec3(10, 2, 1));

    // A broken template names the object path inside it and leaves nothing behind.
    nlohmann::json broken = zombie;
    // The fault sits in the child, so the root above it is valid and has to be taken away again.
    broken["children"][0]["components"][0]["speed"] = "slow";
    try {
        loader.Instantiate(scene, broken, "Prefab/Zombie.json", &crowd.transform());
        ADD_FAILURE() << "no error";
    } catch (const LoadError& error) {
        EXPECT_EQ(
            std::string(error.what()),
            "Prefab/Zombie.json: /children/0/components/0/speed: expected a number (object Zombie/Head)");
    }
    scene.RunFrame(0.02f);
    // First and the two good copies; the broken one is gone once the frame has ended.
    EXPECT_EQ(crowd.transform().childCount(), 3u);
    EXPECT_EQ(Take(), Log{});
}

TEST_F(SceneLoaderTest, CloningCopiesFieldsAndFollowsReferencesInsideTheCopy) {
    Build(kGoodScene);
    GameObject& gate = *scene.Find("Gate");
    GameObject& yard = *scene.Find("Yard");
    GameObject& holder = scene.CreateObject("Holder");
    Take();

    // Clones live objects instead of reading JSON, so the references to copy are already bound and
    // each must be kept or redirected.
    GameObject& copy = scene.Instantiate(gate, &holder.transform());
    // References outside the copied subtree stay; those inside follow to the copies.
    EXPECT_EQ(Take(), (Log{"Gate.create target=Post partner=Yard", "Gate.enable"}));
    EXPECT_EQ(copy.transform().parent(), &holder.transform());
    EXPECT_EQ(copy.tag(), "Finish");
    EXPECT_EQ(copy.layer(), 8);
    EXPECT_EQ(copy.transform().localPosition(), gate.transform().localPosition());
    EXPECT_EQ(copy.transform().localScale(), glm::vec3(2));
    ASSERT_EQ(copy.transform().childCount(), 1u);
    // Reached through the copy itself, since the path "Gate/Hinge" names the original.
    GameObject& copyHinge = copy.transform().GetChild(0)->gameObject();
    EXPECT_FALSE(copyHinge.activeSelf());
    ASSERT_EQ(copyHinge.components().size(), 2u);

    Door* door = copy.GetComponent<Door>();
    EXPECT_NE(door, gate.GetComponent<Door>());
    EXPECT_EQ(door->speed, 2.5f);
    EXPECT_EQ(door->health, 3);
    EXPECT_EQ(door->label, "main");
    EXPECT_EQ(door->offset, glm::vec3(0, 1, 0));
    EXPECT_EQ(door->target.Get(), scene.Find("Yard/Post"));
    EXPECT_EQ(door->partner.Get(), yard.GetComponent<Door>());
    ASSERT_EQ(door->points.size(), 3u);
    EXPECT_EQ(door->points[0].Get(), &yard);
    // Hinge lies inside the copied subtree, so the entry points to the new Hinge, while the Yard
    // entry beside it still points to the original.
    EXPECT_EQ(door->points[1].Get(), &copyHinge);
    EXPECT_TRUE(door->points[2].IsNull());
    EXPECT_EQ(copyHinge.GetComponent<Door>()->partner.Get(), door);

    // A disabled component stays disabled in its copy.
    GameObject& yardCopy = scene.Instantiate(yard);
    // Being disabled, the copied Door gets its create but no enable. Gate is outside Yard's
    // subtree, so partner still means the original Gate.
    EXPECT_EQ(Take(), Log{"Yard.create target=none partner=Gate"});
    EXPECT_FALSE(yardCopy.GetComponent<Door>()->enabled());
    // Without a parent the copy becomes a root, placed after the existing ones.
    EXPECT_EQ(scene.roots().back(), &yardCopy.transform());

    // A copy placed under its own original copies the subtree as it was.
    GameObject& nested = scene.Instantiate(gate, &gate.transform());
    // The original Hinge and the new copy.
    EXPECT_EQ(gate.transform().childCount(), 2u);
    // Only Hinge was copied. Had the copy been among Gate's children while they were being walked,
    // it would have become part of itself.
    EXPECT_EQ(nested.transform().childCount(), 1u);
    EXPECT_EQ(nested.GetComponent<Door>()->points[1].Get(), &nested.transform().GetChild(0)->gameObject());
}

} // namespace
