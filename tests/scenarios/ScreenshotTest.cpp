// The program's --screenshot in headless runs: a known scene drawn through the offscreen context
// and checked pixel by pixel where it matters (the background, a shape's lit colour, a blended
// see-through shape, a label's glyphs, the division sign), the game's own first frame, and a
// clean failure where there is no GL at all; and the coins that fly from a won level's payout
// into the coin label, on the screen and as pulses in the trace.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stb_image.h>

namespace {

namespace fs = std::filesystem;

struct GameRun {
    int status = -1;
    std::string errors;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the game with the given arguments; Mesa leaks inside GL, so leak checks are off for it.
GameRun RunGame(const fs::path& work, const std::string& arguments, const std::string& environment = "") {
    fs::path errors = work / "stderr.txt";
    std::string command = "ASAN_OPTIONS=detect_leaks=0 " + environment +
                          " '" SHAMBLE_BINARY_DIR "/shamble' " + arguments + " 2>'" + errors.string() + "'";
    GameRun run;
    int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.errors = ReadFile(errors);
    return run;
}

struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    // x, y from the top-left corner, as a picture viewer shows it.
    const unsigned char* At(int x, int y) const {
        return rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
    }
};

bool LoadPng(const fs::path& path, Image& image) {
    int channels = 0;
    unsigned char* pixels = stbi_load(path.string().c_str(), &image.width, &image.height, &channels, 3);
    if (pixels == nullptr) {
        return false;
    }
    image.rgb.assign(pixels, pixels + static_cast<std::size_t>(image.width) * image.height * 3);
    stbi_image_free(pixels);
    return true;
}

bool IsLabelWhite(const unsigned char* p) {
    return p[0] > 200 && p[1] > 200 && p[2] > 200;
}

// Runs of label-white pixels along one column, top to bottom, between two rows.
int WhiteRunsInColumn(const Image& image, int x, int fromY, int toY) {
    int runs = 0;
    bool inside = false;
    for (int y = fromY; y < toY; ++y) {
        bool white = IsLabelWhite(image.At(x, y));
        runs += white && !inside ? 1 : 0;
        inside = white;
    }
    return runs;
}

// Groups of columns holding label-white pixels between two corners.
int WhiteColumnGroups(const Image& image, int x0, int y0, int x1, int y1) {
    int groups = 0;
    bool inside = false;
    for (int x = x0; x < x1; ++x) {
        bool any = false;
        for (int y = y0; y < y1 && !any; ++y) {
            any = IsLabelWhite(image.At(x, y));
        }
        groups += any && !inside ? 1 : 0;
        inside = any;
    }
    return groups;
}

// A bad gate's red is dark (its lightness tells it from the good gates, whatever the hue), so
// red here is a clear lead of the red channel, not a bright one.
bool IsGateRed(const unsigned char* p) {
    return p[0] > 80 && p[0] > p[1] + 45 && p[0] > p[2] + 35;
}

bool IsGateBlue(const unsigned char* p) {
    return p[2] > 150 && p[2] > p[0] + 60;
}

// Test zombies are painted pure magenta all over, so that lit, they stay the only pixels with
// red and blue high and green low.
bool IsMagenta(const unsigned char* p) {
    return p[0] > 60 && p[2] > 60 && p[1] < 30 && std::abs(p[0] - p[2]) < 40;
}

int CountIn(const Image& image, int x0, int y0, int x1, int y1, bool (*test)(const unsigned char*)) {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            count += test(image.At(x, y)) ? 1 : 0;
        }
    }
    return count;
}

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        work = fs::temp_directory_path() / ("shamble-screenshot-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(work);
        fs::create_directories(work / "assets" / "Scene");
        std::ofstream(work / "script.txt") << "frames 2\n";
    }
    void TearDown() override { fs::remove_all(work); }

    // A still scene seen from the front by an orthographic camera 10 units high and 5.625 wide
    // on a 540 x 960 screen (96 pixels per unit, the world origin at the centre): an opaque
    // orange box on the left, a see-through blue box on the right, a white "+5" label at the
    // top and a white division sign at the bottom.
    void WriteKnownScene() {
        std::ofstream(work / "assets" / "Scene" / "Check.json") << R"({"objects": [
  {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 5,
                   "backgroundColor": [0.2, 0.4, 0.6, 1]}]},
  {"name": "Orange", "position": [-1.5, 0, 0], "scale": [1.5, 1.5, 1.5],
   "components": [{"type": "MeshRenderer", "mesh": "Box", "color": [1, 0.5, 0, 1]}]},
  {"name": "Glass", "position": [1.5, 0, 0], "scale": [1.5, 1.5, 1.5],
   "components": [{"type": "MeshRenderer", "mesh": "Box", "color": [0, 0, 1, 0.5]}]},
  {"name": "Gain", "position": [0, 3, 0],
   "components": [{"type": "TextMesh", "text": "+5", "characterSize": 1.5}]},
  {"name": "Split", "position": [0, -3, 0],
   "components": [{"type": "TextMesh", "text": "÷", "characterSize": 2}]}
]})";
    }

    // A copy of the shipped assets in the work folder, for a run that changes some of them.
    fs::path CopyAssets() {
        fs::path copy = work / "game-assets";
        fs::copy(fs::path(SHAMBLE_SOURCE_DIR) / "assets", copy, fs::copy_options::recursive);
        return copy;
    }

    // A store whose crowd upgrade starts the level with `members` members.
    fs::path StoreWithCrowd(const std::string& name, int members) {
        fs::path data = work / name;
        fs::create_directories(data);
        std::string command =
            "sqlite3 '" + (data / "prefs.sqlite3").string() +
            "' \"CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value NOT "
            "NULL); INSERT INTO prefs VALUES ('PREF_UpgradeLevel_0', 'int', " +
            std::to_string(members) + ");\"";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return data;
    }

    // Skips the test, with the reason, where this machine has no GL for an offscreen context.
    bool NoGl(const GameRun& run) const {
        return run.status == 1 && run.errors.find("no GL context") != std::string::npos;
    }

    fs::path work;
};

TEST_F(ScreenshotTest, KnownSceneShowsBackgroundShapesAndLabels) {
    WriteKnownScene();
    fs::path shot = work / "shot.png";
    GameRun run =
        RunGame(work, "--headless --assets '" + (work / "assets").string() + "' --scene Check --data-dir '" +
                          (work / "data").string() + "' --script '" + (work / "script.txt").string() +
                          "' --screenshot '" + shot.string() + "'");
    if (NoGl(run)) {
        GTEST_SKIP() << "no GL on this machine: " << run.errors;
    }
    ASSERT_EQ(run.status, 0) << run.errors;
    Image image;
    ASSERT_TRUE(LoadPng(shot, image));
    ASSERT_EQ(image.width, 540);
    ASSERT_EQ(image.height, 960);

    // The camera's background in a corner, exactly (0.2, 0.4, 0.6 of 255).
    const unsigned char* corner = image.At(5, 5);
    EXPECT_NEAR(corner[0], 51, 1);
    EXPECT_NEAR(corner[1], 102, 1);
    EXPECT_NEAR(corner[2], 153, 1);

    // The orange box's face toward the camera: lit, so darker than its colour, but still orange
    // (green half of red, no blue).
    const unsigned char* orange = image.At(270 - 144, 480);
    EXPECT_GT(orange[0], 120);
    EXPECT_NEAR(orange[1], orange[0] / 2, 12);
    EXPECT_LT(orange[2], 12);

    // The see-through box lets half the background through: more blue than the background,
    // red and green halved.
    const unsigned char* glass = image.At(270 + 144, 480);
    EXPECT_NEAR(glass[0], 51 / 2, 6);
    EXPECT_NEAR(glass[1], 102 / 2, 6);
    EXPECT_GT(glass[2], 153 / 2 + 40);

    // "+5" above: two glyphs side by side in white around 3 units up (row 480 - 288).
    EXPECT_EQ(WhiteColumnGroups(image, 100, 480 - 288 - 80, 440, 480 - 288 + 80), 2);

    // The division sign below: its middle column crosses the dot, the bar and the dot again;
    // a missing glyph's box would cross only twice.
    int top = 480 + 288 - 110;
    int bottom = 480 + 288 + 110;
    int left = 540;
    int right = -1;
    for (int y = top; y < bottom; ++y) {
        for (int x = 150; x < 390; ++x) {
            if (IsLabelWhite(image.At(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    ASSERT_LT(left, right) << "no division sign drawn";
    EXPECT_EQ(WhiteRunsInColumn(image, (left + right) / 2, top, bottom), 3);
}

TEST_F(ScreenshotTest, GameFirstFrameIsWrittenAtTheScreenSize) {
    fs::path shot = work / "game.png";
    GameRun run =
        RunGame(work, "--headless --screen 360x640 --data-dir '" + (work / "data").string() + "' --script '" +
                          (work / "script.txt").string() + "' --state '" + (work / "state.json").string() +
                          "' --screenshot '" + shot.string() + "'");
    if (NoGl(run)) {
        GTEST_SKIP() << "no GL on this machine: " << run.errors;
    }
    ASSERT_EQ(run.status, 0) << run.errors;
    Image image;
    ASSERT_TRUE(LoadPng(shot, image));
    EXPECT_EQ(image.width, 360);
    EXPECT_EQ(image.height, 640);
    // A drawn level, not a cleared screen: many colours.
    std::vector<bool> seen(1 << 15);
    int distinct = 0;
    for (std::size_t i = 0; i + 2 < image.rgb.size(); i += 3) {
        std::size_t key = (image.rgb[i] >> 3) << 10 | (image.rgb[i + 1] >> 3) << 5 | (image.rgb[i + 2] >> 3);
        distinct += seen[key] ? 0 : 1;
        seen[key] = true;
    }
    EXPECT_GT(distinct, 20);
}

TEST_F(ScreenshotTest, WithoutGlTheRunStillEndsCleanlyButFails) {
    WriteKnownScene();
    fs::path shot = work / "none.png";
    // SDL's dummy video driver has no GL at all.
    GameRun run =
        RunGame(work,
                "--headless --assets '" + (work / "assets").string() + "' --scene Check --data-dir '" +
                    (work / "data").string() + "' --script '" + (work / "script.txt").string() +
                    "' --state '" + (work / "state.json").string() + "' --screenshot '" + shot.string() + "'",
                "SDL_VIDEODRIVER=dummy");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("no GL context for the screenshot"), std::string::npos) << run.errors;
    EXPECT_FALSE(fs::exists(shot));
    EXPECT_NE(ReadFile(work / "state.json").find("\"frames\": 2"), std::string::npos);
}

// A won level's payout: the win screen is up and its counter has been shown when the next-level
// button is tapped.
std::string PayoutScript(bool tap, const std::string& end) {
    return std::string("press HomeView.startBtn\nwait 1\ninvoke GameView.ClickWinViewBtn\n"
                       "until screen WinView 1\nwait 4\n") +
           (tap ? "press WinView.nextLevelBtn\n" : "") + end;
}

// Lines of a trace file.
std::vector<std::string> TraceLines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

bool Has(const std::string& line, const std::string& part) {
    return line.find(part) != std::string::npos;
}

TEST_F(ScreenshotTest, PayoutCoinsFlyToTheLabelWithAPulseEachBeforeTheReload) {
    std::ofstream(work / "payout.txt") << PayoutScript(true, "until scene 5\n");
    GameRun run = RunGame(work, "--headless --data-dir '" + (work / "data").string() + "' --script '" +
                                    (work / "payout.txt").string() + "' --trace '" +
                                    (work / "trace.jsonl").string() + "'");
    ASSERT_EQ(run.status, 0) << run.errors;
    // The coins of the flight: the burst of the scene's coin flight template.
    std::string scene = ReadFile(fs::path(SHAMBLE_SOURCE_DIR) / "assets" / "Scene" / "MyGame.json");
    std::size_t flight = scene.find("\"name\": \"CoinEffectObj\"");
    ASSERT_NE(flight, std::string::npos);
    std::size_t burst = scene.find("\"burstCount\": ", flight);
    int coins = std::atoi(scene.c_str() + burst + std::strlen("\"burstCount\": "));
    ASSERT_GT(coins, 0);

    // After the flight starts (the button's own pulse comes with it) and before the scene
    // reloads, one light pulse per coin.
    int pulses = -1;
    std::string startFrame;
    for (const std::string& line : TraceLines(work / "trace.jsonl")) {
        if (Has(line, "\"kind\":\"vfx\"") && Has(line, "\"effect\":\"CoinEffect\"")) {
            pulses = 0;
            startFrame = line.substr(0, line.find(",\"kind\""));
        } else if (pulses >= 0 && Has(line, "\"kind\":\"scene\"")) {
            break;
        } else if (pulses >= 0 && Has(line, "\"kind\":\"haptic\"") && Has(line, "\"strength\":\"Light\"") &&
                   line.rfind(startFrame, 0) != 0) {
            ++pulses;
        }
    }
    EXPECT_EQ(pulses, coins);
}

TEST_F(ScreenshotTest, PayoutCoinsAreOnTheScreenInFlight) {
    // The same moment of the same level with and without the tap: what differs is the coins.
    Image shots[2];
    for (int tap = 0; tap < 2; ++tap) {
        fs::path script = work / ("payout" + std::to_string(tap) + ".txt");
        fs::path shot = work / ("payout" + std::to_string(tap) + ".png");
        std::ofstream(script) << PayoutScript(tap == 1, "frames 21\n");
        GameRun run = RunGame(work, "--headless --screen 540x960 --data-dir '" +
                                        (work / ("data" + std::to_string(tap))).string() + "' --script '" +
                                        script.string() + "' --screenshot '" + shot.string() + "'");
        if (NoGl(run)) {
            GTEST_SKIP() << "no GL on this machine: " << run.errors;
        }
        ASSERT_EQ(run.status, 0) << run.errors;
        ASSERT_TRUE(LoadPng(shot, shots[tap]));
    }
    // Gold pixels that only the tapped run has, above the button.
    int gold = 0;
    for (int y = 0; y < 700; ++y) {
        for (int x = 0; x < 540; ++x) {
            const unsigned char* with = shots[1].At(x, y);
            const unsigned char* without = shots[0].At(x, y);
            bool isGold = with[0] > 180 && with[1] > 120 && with[2] < 110;
            int change = std::abs(with[0] - without[0]) + std::abs(with[1] - without[1]) +
                         std::abs(with[2] - without[2]);
            gold += isGold && change > 60 ? 1 : 0;
        }
    }
    EXPECT_GT(gold, 2000);
}

} // namespace

namespace {

// What a player must read at a glance: a row of bad gates is red, a row of good ones is not.
// The first row of level 1 is dealt from map data that holds only two values of one operation.
TEST_F(ScreenshotTest, DivideGatesAreRedAndAddGatesAreNot) {
    fs::path assets = CopyAssets();
    struct Case {
        const char* operation;
        bool red;
    };
    for (Case c : {Case{"Divide", true}, Case{"Add", false}}) {
        SCOPED_TRACE(c.operation);
        std::ofstream(assets / "Mapdata" / "MapData_1.json")
            << R"({"zoneNode": [{"ChangeType": ")" << c.operation << R"(", "number": 2}, {"ChangeType": ")"
            << c.operation << R"(", "number": 3}]})";
        std::ofstream(work / "wait.txt") << "wait 0.5\n";
        fs::path shot = work / (std::string(c.operation) + ".png");
        GameRun run =
            RunGame(work, "--headless --level 1 --assets '" + assets.string() + "' --data-dir '" +
                              (work / c.operation).string() + "' --script '" + (work / "wait.txt").string() +
                              "' --screenshot '" + shot.string() + "'");
        if (NoGl(run)) {
            GTEST_SKIP() << "no GL on this machine: " << run.errors;
        }
        ASSERT_EQ(run.status, 0) << run.errors;
        Image image;
        ASSERT_TRUE(LoadPng(shot, image));
        // The gates stand in the middle of the road, in the upper half of the home screen, below the sky; the
        // kerbs (red too) run along the road's edges, outside this box.
        int red = CountIn(image, 130, 140, 410, 460, IsGateRed);
        int blue = CountIn(image, 130, 140, 410, 460, IsGateBlue);
        if (c.red) {
            EXPECT_GT(red, 6000);
            EXPECT_LT(blue, 200);
        } else {
            EXPECT_LT(red, 200);
            EXPECT_GT(blue, 6000);
        }
    }
}

// With 300 members on the run the count is a white number in a dark rim somewhere on the screen:
// white pixels with a near-black pixel a few pixels away (lane dashes and kerbs are white on
// grey or red, never on black).
TEST_F(ScreenshotTest, TheCountIsOnTheScreenWithThreeHundredMembers) {
    fs::path data = StoreWithCrowd("crowd", 300);
    std::ofstream(work / "run.txt") << "wait 1\npress HomeView.startBtn\nwait 0.5\ndown 270 200\n"
                                       "drag 0 100 0.5\nhold 3\n";
    fs::path shot = work / "crowd.png";
    GameRun run =
        RunGame(work, "--headless --seed 1 --data-dir '" + data.string() + "' --script '" +
                          (work / "run.txt").string() + "' --state '" + (work / "state.json").string() +
                          "' --screenshot '" + shot.string() + "'");
    if (NoGl(run)) {
        GTEST_SKIP() << "no GL on this machine: " << run.errors;
    }
    ASSERT_EQ(run.status, 0) << run.errors;
    nlohmann::json state = nlohmann::json::parse(ReadFile(work / "state.json"));
    ASSERT_GE(state["members"].get<int>(), 300);
    Image image;
    ASSERT_TRUE(LoadPng(shot, image));
    auto nearBlack = [](const unsigned char* p) { return p[0] < 40 && p[1] < 40 && p[2] < 45; };
    int rimmed = 0;
    int top = image.height;
    int bottom = 0;
    for (int y = 4; y < image.height - 4; ++y) {
        for (int x = 4; x < image.width - 4; ++x) {
            const unsigned char* p = image.At(x, y);
            if (!(p[0] > 235 && p[1] > 235 && p[2] > 235)) {
                continue;
            }
            if (nearBlack(image.At(x - 4, y)) || nearBlack(image.At(x + 4, y)) ||
                nearBlack(image.At(x, y - 4)) || nearBlack(image.At(x, y + 4))) {
                ++rimmed;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    EXPECT_GT(rimmed, 150) << "no outlined count on the screen";
    // Large: a line of the count is more than a twentieth of the screen high.
    EXPECT_GT(bottom - top, image.height / 20);
}

// At the building the ladder of members rises up the wall: in one column of the screen the
// members (painted magenta for the test) stand over a tall stretch, at least a quarter of the
// screen's height, with only small gaps between one member and the next.
TEST_F(ScreenshotTest, AtTheBuildingTheLadderRisesUpTheScreen) {
    fs::path assets = CopyAssets();
    fs::path scenePath = assets / "Scene" / "MyGame.json";
    nlohmann::json scene = nlohmann::json::parse(ReadFile(scenePath));
    auto paint = [](nlohmann::json& object) {
        for (nlohmann::json& component : object["components"]) {
            if (component["type"] == "MeshRenderer") {
                for (const char* field : {"color", "skinColor", "legColor", "eyeColor"}) {
                    component[field] = {1, 0, 1, 1};
                }
                component["colorVariation"] = 0;
            }
        }
    };
    for (nlohmann::json& object : scene["objects"]) {
        if (object["name"] == "ZombieTemplate") {
            paint(object);
        } else if (object["name"] == "Zombies") {
            for (nlohmann::json& child : object["children"]) {
                paint(child);
            }
        }
    }
    std::ofstream(scenePath) << scene.dump();

    // The autoplayer's level 1, once to find when the last rung is taken, then again to that
    // moment and a second more, when the members walk over the roof.
    std::string common = "--headless --autoplay --seed 1 --assets '" + assets.string() + "' ";
    GameRun first = RunGame(work, common + "--levels 1 --data-dir '" + (work / "a").string() + "' --trace '" +
                                      (work / "trace.jsonl").string() + "'");
    ASSERT_EQ(first.status, 0) << first.errors;
    double lastRung = -1.0;
    std::istringstream lines(ReadFile(work / "trace.jsonl"));
    for (std::string line; std::getline(lines, line);) {
        nlohmann::json entry = nlohmann::json::parse(line);
        if (entry["kind"] == "log" && entry["text"].get<std::string>().rfind("climberCount :", 0) == 0) {
            lastRung = entry["t"].get<double>();
        }
    }
    ASSERT_GT(lastRung, 0.0) << "the autoplayer never climbed";
    fs::path shot = work / "climb.png";
    GameRun run = RunGame(work, common + "--seconds " + std::to_string(lastRung + 1.0) + " --data-dir '" +
                                    (work / "b").string() + "' --screenshot '" + shot.string() + "'");
    if (NoGl(run)) {
        GTEST_SKIP() << "no GL on this machine: " << run.errors;
    }
    ASSERT_EQ(run.status, 0) << run.errors;
    Image image;
    ASSERT_TRUE(LoadPng(shot, image));
    int tallest = 0;
    for (int x = 0; x < image.width; ++x) {
        int gap = 0;
        int start = -1;
        for (int y = 0; y < image.height; ++y) {
            if (IsMagenta(image.At(x, y))) {
                start = start < 0 ? y : start;
                gap = 0;
                tallest = std::max(tallest, y - start + 1);
            } else if (start >= 0 && ++gap > 14) {
                start = -1;
            }
        }
    }
    EXPECT_GT(tallest, image.height / 4) << "no tall ladder on the screen";
}

} // namespace
