/*
 * Exercises the two ways to emit a trace record, as typed fields and as JSON, and the listeners
 * that receive them. The byte comparison writes each form to a file of its own in a scratch
 * folder, under the same time and frame, and reads both back as text. The listener tests open no
 * file and set no time: records reach the callbacks during Emit, with a zero stamp.
 */
#include "engine/trace/Trace.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/time/Time.h"
#include "tests/ScratchFolder.h"

namespace {

using engine::Trace;
using engine::TraceField;

// A file that can't be opened gives an empty string rather than an error, so callers must check
// for emptiness themselves.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines a trace file holds after `emit` ran on a trace stamped at a frame of its own.
template <class Emit> std::string Written(const std::string& name, Emit&& emit) {
    ScratchFolder folder("shamble-trace");
    std::filesystem::path path = folder.path() / (name + ".jsonl");
    engine::Time time;
    time.time = 12.3456789;
    time.frameCount = 741;
    {
        // The inner scope destroys the trace before the file is read back, while the folder lives
        // on until the function returns.
        Trace trace;
        trace.SetTime(&time);
        std::string error;
        EXPECT_TRUE(trace.OpenFile(path.string(), error)) << error;
        emit(trace);
    }
    return ReadAll(path);
}

// A typed record is written in the very bytes of the same record built as JSON: texts, integers,
// numbers that print long (a float's double), positions, and texts that need escaping (which
// take the JSON path).
TEST(TraceTest, TypedRecordsWriteTheBytesOfTheirJsonForm) {
    struct Case {
        const char* name;
        std::vector<TraceField> typed;
        Trace::Record json;
    };
    const float x = 0.1f;
    const std::vector<Case> cases = {
        {"text", {TraceField::Text("clip", "climb_step")}, {{"clip", "climb_step"}}},
        {"integers",
         {TraceField::Text("strength", "Heavy"), TraceField::Integer("ms", 80),
          TraceField::Integer("amplitude", -255)},
         {{"strength", "Heavy"}, {"ms", 80}, {"amplitude", -255}}},
        {"float", {TraceField::Number("v", x)}, {{"v", x}}},
        {"tiny and huge",
         {TraceField::Number("a", 1e-7), TraceField::Number("b", 3e21)},
         {{"a", 1e-7}, {"b", 3e21}}},
        {"position",
         {TraceField::Text("effect", "ZombieBlood"), TraceField::Triple("pos", -3.25f, 0.0f, 100.7f)},
         {{"effect", "ZombieBlood"}, {"pos", {-3.25f, 0.0f, 100.7f}}}},
        {"escaped",
         {TraceField::Text("line", "a \"quoted\"\\ tab\t and \xc3\xa9")},
         {{"line", "a \"quoted\"\\ tab\t and \xc3\xa9"}}},
        {"invalid utf-8", {TraceField::Text("line", "bad \xff byte")}, {{"line", "bad \xff byte"}}},
        {"a stamp's key", {TraceField::Text("kind", "other")}, {{"kind", "other"}}},
        {"no fields", {}, Trace::Record::object()},
    };
    for (const Case& c : cases) {
        std::string typed = Written("typed", [&](Trace& trace) {
            // A braced list has its length fixed where it is written, so each number of fields
            // needs a call of its own. The last case passes exactly three: a row with four would
            // lose the fourth, and the comparison would fail.
            switch (c.typed.size()) {
            case 0:
                trace.Emit("k", {});
                break;
            case 1:
                trace.Emit("k", {c.typed[0]});
                break;
            case 2:
                trace.Emit("k", {c.typed[0], c.typed[1]});
                break;
            default:
                trace.Emit("k", {c.typed[0], c.typed[1], c.typed[2]});
                break;
            }
        });
        std::string json = Written("json", [&](Trace& trace) { trace.Emit("k", c.json); });
        EXPECT_EQ(typed, json) << c.name;
        // Two files that both stayed empty would compare equal; this keeps that from passing.
        EXPECT_FALSE(typed.empty()) << c.name;
    }
}

// The listener that names no kinds gets all four records; the one that asks for "screen" gets two,
// one from each form of Emit.
TEST(TraceTest, ListenersHearTheKindsTheyAskForFromBothForms) {
    Trace trace;
    std::vector<std::string> all;
    std::vector<std::string> screens;
    trace.AddListener([&](const Trace::Record& r) { all.push_back(r["kind"].get<std::string>()); });
    trace.AddListener([&](const Trace::Record& r) { screens.push_back(r.dump()); }, {"screen"});
    trace.Emit("sound", {TraceField::Text("clip", "music")});
    trace.Emit("screen", {TraceField::Text("screen", "WinView")});
    trace.Emit("screen", Trace::Record{{"screen", "HomeView"}});
    trace.Emit("log", Trace::Record{{"line", "hello"}});
    EXPECT_EQ(all, (std::vector<std::string>{"sound", "screen", "screen", "log"}));
    // The stamp's keys come before the record's own field, whichever form was emitted.
    EXPECT_EQ(screens,
              (std::vector<std::string>{R"({"t":0.0,"frame":0,"kind":"screen","screen":"WinView"})",
                                        R"({"t":0.0,"frame":0,"kind":"screen","screen":"HomeView"})"}));
}

// A listener may take itself out, or add another, while it is being called; the one added hears
// from the next record on, the one removed hears nothing more.
TEST(TraceTest, ListenersMayComeAndGoWhileARecordIsHandedOut) {
    Trace trace;
    int first = 0;
    int second = 0;
    int added = 0;
    int firstId = 0;
    // The id is known only once AddListener returns. The callback reads it by reference, and first
    // runs at the Emit below, when the id is set.
    firstId = trace.AddListener([&](const Trace::Record&) {
        ++first;
        trace.RemoveListener(firstId);
        trace.AddListener([&](const Trace::Record&) { ++added; });
    });
    trace.AddListener([&](const Trace::Record&) { ++second; });
    trace.Emit("a", {});
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(added, 0);
    trace.Emit("b", {});
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(added, 1);
}

} // namespace
