/*
 * Drives the milestone calls of PublishSDKManager and checks what comes out in the trace, the log
 * and the outbox file. A test usually calls Start to install the services, LoadScene to add the
 * component and Frame to let initialisation advance; milestones logged before that completes wait
 * in a static queue. The trace listener turns analytics records into short lines in `sent`, so
 * order and content are compared together. The last tests load settings from a JSON file in the
 * scratch folder.
 */
#include "analytics/PublishSDKManager.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analytics/AnalyticsServices.h"
#include "analytics/AnalyticsSettings.h"
#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/data/LoadError.h"
#include "engine/log/Log.h"
#include "engine/trace/Trace.h"
#include "tests/ScratchFolder.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// The analytics services on a temporary data folder, as the program builds them, with a scene
// that gives them their frames, and the trace's analytics records as short lines.
class PublishSDKManagerTest : public ::testing::Test {
protected:
    PublishSDKManagerTest() {
        // The queue is reached through static calls and outlives a fixture, so milestones left by
        // an earlier test would be counted and sent in this one.
        PublishSDKManager::ClearPending();
        fs::create_directories(dir);
        trace.SetTime(&scene.time());
        // Records of other kinds leave no line. An app event becomes its name and its parameters
        // as JSON, for example: event Level Started {"level":1}.
        trace.AddListener([this](const engine::Trace::Record& r) {
            std::string kind = r["kind"];
            if (kind == "app_event") {
                sent.push_back("event " + r["name"].get<std::string>() + " " + r["params"].dump());
            } else if (kind == "app_activate") {
                sent.push_back("activate");
            } else if (kind == "progression") {
                // The score is added when the record has one, so a milestone that began to carry a
                // score would fail the exact comparisons below.
                sent.push_back("progression " + r["status"].get<std::string>() + " " +
                               r["progression"].get<std::string>() +
                               (r.contains("score") ? " " + r["score"].dump() : ""));
            }
        });
        log.AddSink([this](std::string_view line) { logLines.emplace_back(line); });
    }
    ~PublishSDKManagerTest() override {
        // The services go while the scene, trace and log still exist, and the queue is emptied
        // after them so that the next test starts from nothing.
        services.reset();
        PublishSDKManager::ClearPending();
    }

    // Call this before LoadScene when a test needs the services. Adding them to the scene matters
    // as much as installing them, because initialisation is counted in frames.
    void Start(const AnalyticsSettings& settings = {}) {
        services = std::make_unique<AnalyticsServices>(dir, settings, scene.time());
        services->Install();
        scene.AddSystem(*services);
    }
    void LoadScene() { scene.CreateObject("PublishSDKManager").AddComponent<PublishSDKManager>(); }
    void Frame() { scene.RunFrame(1.0f / 60.0f); }
    // Reads the file afresh on each call; a file that cannot be opened gives an empty string.
    std::string Outbox() const {
        std::ifstream in(dir / AnalyticsOutbox::kFileName);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Member order matters from here on. The folder is made before `dir` copies its path and is
    // removed last, the trace and log are installed before the scene is built, and the services
    // come after the scene whose time they are given.
    ScratchFolder scratch{"shamble-analytics"};
    fs::path dir = scratch.path();
    engine::Trace trace;
    engine::Log log;
    engine::Service<engine::Trace>::Scoped traceScope{trace};
    engine::Service<engine::Log>::Scoped logScope{log};
    engine::Scene scene;
    std::unique_ptr<AnalyticsServices> services;
    Lines sent;
    Lines logLines;
};

TEST_F(PublishSDKManagerTest, MilestonesBeforeInitialisationWaitAndGoOutInOrderToBothServices) {
    Start();
    LoadScene();
    PublishSDKManager::Log_level_started(1);
    PublishSDKManager::Log_level_complete(1);
    // Initialisation completes on a later frame than the request, not at once.
    EXPECT_TRUE(sent.empty());
    // The queue counts milestones, not the lines they turn into: two wait here, and they become
    // five lines after the activation.
    EXPECT_EQ(PublishSDKManager::PendingCount(), 2u);
    Frame();
    const Lines expected = {"activate",
                            "event Level Started {\"level\":1}",
                            "progression start Level 1",
                            "progression start Level01",
                            "event Level Complete {\"level\":1}",
                            "progression complete Level 1"};
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(PublishSDKManager::PendingCount(), 0u);
    std::string outbox = Outbox();
    // The outbox holds one line per traced line: one activation, three for the start and two for
    // the completion make 6.
    EXPECT_EQ(std::count(outbox.begin(), outbox.end(), '\n'), 6);
    EXPECT_NE(outbox.find(R"("name":"Level Complete","params":{"level":1})"), std::string::npos) << outbox;
}

TEST_F(PublishSDKManagerTest, AFullQueueDropsItsOldestAndSaysSo) {
    Start();
    for (int level = 1; level <= 20; ++level) {
        PublishSDKManager::Log_level_fail(level);
    }
    EXPECT_EQ(PublishSDKManager::PendingCount(), PublishSDKManager::kQueueLimit);
    // Twenty failures go in and levels 1 to 4 are pushed out with one log line apiece, which
    // leaves 16 waiting.
    ASSERT_EQ(logLines.size(), 4u);
    EXPECT_EQ(logLines[0],
              "PublishSDKManager: analytics queue full, dropped the oldest event (Level Failed of level 1)");
    LoadScene();
    Frame();
    // One activation and two lines per failure that survived, so 1 + 2 * 16 = 33. Index 1 is the
    // first line after the activation and belongs to level 5, the oldest one kept.
    ASSERT_EQ(sent.size(), 1u + 2u * PublishSDKManager::kQueueLimit);
    EXPECT_EQ(sent[1], "event Level Failed {\"level\":5}");
    EXPECT_EQ(sent.back(), "progression fail Level 20");
}

TEST_F(PublishSDKManagerTest, OnceInitialisedEachMilestoneSendsItsEventsAtOnce) {
    Start();
    LoadScene();
    Frame();
    sent.clear();
    PublishSDKManager::Log_level_started(3);
    PublishSDKManager::Log_level_fail(3);
    PublishSDKManager::Log_rewarded_ads_shown();
    // No frame runs between the calls and this comparison, so a line that went through the queue
    // would be absent.
    const Lines expected = {"event Level Started {\"level\":3}", "progression start Level 3",
                            "progression start Level03",         "event Level Failed {\"level\":3}",
                            "progression fail Level 3",          "event rewarded_ads_shown {}"};
    EXPECT_EQ(sent, expected);
    // Every load of the scene activates the app again; the service stays initialised.
    sent.clear();
    LoadScene();
    EXPECT_EQ(sent, Lines{"activate"});
}

TEST_F(PublishSDKManagerTest, WithoutServicesNothingIsSentAndNothingFails) {
    LoadScene();
    PublishSDKManager::Log_level_started(1);
    Frame();
    EXPECT_TRUE(sent.empty());
    // The frame has passed without services, yet the milestone is still queued rather than lost.
    EXPECT_EQ(PublishSDKManager::PendingCount(), 1u);
}

TEST_F(PublishSDKManagerTest, IdsComeFromTheSettingsAndCredentialsNeverLeave) {
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Load reads it.
    std::ofstream(dir / "analytics.json")
        << R"({"appEventsAppId": "from-file", "appEventsClientToken": "t0ken",
        "progressionGameKey": "game-key", "progressionSecretKey": "s3cret", "appEventsInitFrames": 3})";
    ::setenv("SHAMBLE_APP_EVENTS_APP_ID", "from-env", 1);
    // The variable is set just around this call: it must beat the file's id here, and must be gone
    // before the load from "none" below.
    AnalyticsSettings settings = AnalyticsSettings::Load(dir);
    ::unsetenv("SHAMBLE_APP_EVENTS_APP_ID");
    EXPECT_EQ(settings.appEventsAppId, "from-env");
    EXPECT_EQ(settings.progressionSecretKey, "s3cret");
    EXPECT_EQ(settings.appEventsInitFrames, 3);
    EXPECT_EQ(AnalyticsSettings::Load(dir / "none").appEventsAppId, "");

    Start(settings);
    LoadScene();
    PublishSDKManager::Log_level_started(2);
    Frame();
    Frame();
    EXPECT_TRUE(sent.empty()); // three frames to initialise
    Frame();
    // The third frame completes initialisation and releases the activation and the three lines of
    // a level start.
    EXPECT_EQ(sent.size(), 4u);
    std::string outbox = Outbox();
    // Finding the id first proves that the outbox was written, which gives the two absences below
    // their meaning.
    EXPECT_NE(outbox.find("from-env"), std::string::npos);
    EXPECT_EQ(outbox.find("t0ken"), std::string::npos);
    EXPECT_EQ(outbox.find("s3cret"), std::string::npos);
}

// Analytics is not worth a game: settings that cannot be used are said once, without the file's
// content (it holds credentials), and the run goes on with analytics off.
TEST_F(PublishSDKManagerTest, UnusableSettingsTurnAnalyticsOffAndSayWhereOnly) {
    engine::Log log;
    // This log takes the place of the fixture's, so the messages land in `lines`.
    engine::Service<engine::Log>::Scoped installed(log);
    std::vector<std::string> lines;
    log.AddSink([&](std::string_view line) { lines.emplace_back(line); });
    const std::string file = (dir / "analytics.json").string();
    struct Row {
        const char* text;
        bool enabled;
        std::string line;
    };
    const Row rows[] = {
        {"{\"progressionSecretKey\": \"s3cret\"\n  \"x\"", false,
         file + ":2:5: not valid JSON; analytics is off for this run"},
        {R"({"appEventsAppId": 7})", false,
         file + ": /appEventsAppId: expected a string; analytics is off for this run"},
        {"[\"s3cret\"]", false, file + ": expected an object; analytics is off for this run"},
        {R"({"appEventsAppId": "a", "s3cret\u0001": 1})", true, file + ": /s3cret?: unknown key, ignored"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        lines.clear();
        std::ofstream(dir / "analytics.json", std::ios::trunc) << row.text;
        AnalyticsSettings settings = AnalyticsSettings::Load(dir);
        EXPECT_EQ(settings.enabled, row.enabled);
        // Comparing the whole list checks that there is exactly one message and that it carries
        // nothing beyond the expected text.
        EXPECT_EQ(lines, std::vector<std::string>{row.line});
    }
    // The file has to go first, since a folder cannot be created under a name that is taken.
    std::filesystem::remove(dir / "analytics.json");
    std::filesystem::create_directory(dir / "analytics.json");
    lines.clear();
    EXPECT_FALSE(AnalyticsSettings::Load(dir).enabled);
    EXPECT_EQ(lines,
              std::vector<std::string>{file + " is a folder, not a file; analytics is off for this run"});
}

} // namespace
} // namespace game::test
