#include "engine/trace/StateReport.h"

#include <gtest/gtest.h>

namespace {

// The snapshot keeps the program's fields first and each subsystem's after them, in the order
// the subsystems joined, and a later contributor sees (and may complete) what earlier ones wrote.
TEST(StateReportTest, ContributorsFillTheSnapshotInTheOrderTheyJoined) {
    engine::StateReport report;
    report.AddContributor([](engine::StateReport::Snapshot& s) { s["level"] = {{"number", 2}}; });
    report.AddContributor([](engine::StateReport::Snapshot& s) {
        s["crowd"] = s.contains("level") ? 12 : -1;
        s["level"]["running"] = true;
    });
    engine::StateReport::Snapshot snapshot;
    snapshot["frame"] = 40;
    report.Fill(snapshot);
    EXPECT_EQ(snapshot.dump(), R"({"frame":40,"level":{"number":2,"running":true},"crowd":12})");
    // Filled again, a snapshot gets the same fields, once.
    report.Fill(snapshot);
    EXPECT_EQ(snapshot.dump(), R"({"frame":40,"level":{"number":2,"running":true},"crowd":12})");
    engine::StateReport none;
    engine::StateReport::Snapshot empty = {{"frame", 1}};
    none.Fill(empty);
    EXPECT_EQ(empty.dump(), R"({"frame":1})");
}

} // namespace
