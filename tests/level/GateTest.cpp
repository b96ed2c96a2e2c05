#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Service.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "level/GateLook.h"
#include "level/MapScript.h"
#include "level/ZoneNodeScript.h"
#include "tests/level/LevelHarness.h"

namespace game::testing {
namespace {

// A gate built from the shipped template, placed on the lead character so that the next
// physics step meets it.
ZoneNodeScript& GateOnLeader(LevelHarness& level, ZoneChangeType type, int number) {
    engine::GameObject& gate = engine::Service<engine::TemplateLibrary>::Get().Instantiate(
        level.scene(), "Prefab/CircleZone", nullptr);
    auto* zone = gate.GetComponent<ZoneNodeScript>();
    zone->Init(type, number, level.player().transform().position());
    gate.SetActive(true);
    return *zone;
}

TEST(GateTest, Arithmetic) {
    struct Case {
        const char* name;
        ZoneChangeType type;
        int number;
        int countBefore;
        int countAfter;
        int created;
        int pulseMs; // 20 light, 40 medium, 0 none
    };
    const Case cases[] = {
        {"add 5 to 3", ZoneChangeType::Add, 5, 3, 8, 5, 20},
        {"add 0", ZoneChangeType::Add, 0, 3, 3, 0, 20},
        {"times 3 of 4", ZoneChangeType::Multi, 3, 4, 12, 8, 40},
        {"times 1", ZoneChangeType::Multi, 1, 4, 4, 0, 40},
        {"times 0", ZoneChangeType::Multi, 0, 4, 0, 0, 40},
        {"minus 2", ZoneChangeType::Minus, 2, 4, 4, 0, 0},
        {"divide 2", ZoneChangeType::Divide, 2, 4, 4, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelHarness level;
        level.Frames(2);
        level.player().zombieCount = c.countBefore;
        std::size_t membersBefore = level.crowd().zombieList.size();
        std::size_t pulsesBefore = level.pulses().size();
        ZoneNodeScript& gate = GateOnLeader(level, c.type, c.number);
        engine::Ref<engine::GameObject> root = &gate.gameObject();
        level.lines.clear();
        level.Frames(3);

        EXPECT_EQ(level.player().zombieCount, c.countAfter);
        EXPECT_EQ(level.crowd().zombieList.size() - membersBefore, static_cast<std::size_t>(c.created));
        EXPECT_EQ(level.label().zCount, static_cast<int>(level.crowd().LiveMemberCount()));
        EXPECT_EQ(level.lines, (std::vector<std::string>{"Zombie Count: " + std::to_string(c.countAfter)}));
        EXPECT_FALSE(root->activeSelf());
        if (c.pulseMs == 0) {
            EXPECT_EQ(level.pulses().size(), pulsesBefore);
        } else {
            ASSERT_EQ(level.pulses().size(), pulsesBefore + 1);
            EXPECT_EQ(level.pulses().back().milliseconds, c.pulseMs);
        }
        // New members stand within one unit of the leader in x and z.
        glm::vec3 leader = level.player().transform().position();
        for (std::size_t i = membersBefore; i < level.crowd().zombieList.size(); ++i) {
            glm::vec3 p = level.crowd().zombieList[i]->transform().position();
            EXPECT_LE(std::abs(p.x - leader.x), 1.0f + 0.3f);
            EXPECT_LE(std::abs(p.z - leader.z), 1.0f + 0.3f);
        }
    }
}

// The colour says good or bad before the number is read: every gate of an operation gets its
// colour from the template's look, and a passed gate leaves a fading flash of that colour.
TEST(GateTest, TheColourComesFromTheOperationAndAPassedGateFlashes) {
    struct Case {
        ZoneChangeType type;
        bool good;
    };
    for (Case c : {Case{ZoneChangeType::Add, true}, Case{ZoneChangeType::Multi, true},
                   Case{ZoneChangeType::Minus, false}, Case{ZoneChangeType::Divide, false}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        LevelHarness level;
        level.Frames(2);
        ZoneNodeScript& gate = GateOnLeader(level, c.type, 2);
        auto* look = gate.gameObject().GetComponent<GateLook>();
        ASSERT_NE(look, nullptr);
        auto* panel = look->panels.at(0).Get();
        ASSERT_NE(panel, nullptr);
        glm::vec4 color = panel->color;
        EXPECT_EQ(glm::vec3(color), glm::vec3(look->ColorOf(c.type)));
        EXPECT_LT(color.a, 1.0f) << "the panel stays see-through";
        bool red = color.r > 0.5f && color.g < 0.25f && color.b < 0.25f;
        EXPECT_EQ(red, !c.good);
        // The bad ones also wear their striped top; the good ones a plain one.
        ASSERT_FALSE(look->warnings.empty());
        for (const auto& mark : look->warnings) {
            EXPECT_EQ(mark->activeSelf(), !c.good);
        }
        EXPECT_EQ(glm::vec3(look->frames.at(0)->color), glm::vec3(color) * look->frameShade);

        level.Frames(3); // the leader passes it
        ASSERT_FALSE(gate.gameObject().activeSelf());
        engine::GameObject* flash = level.scene().Find("Flash");
        ASSERT_NE(flash, nullptr);
        auto* glow = flash->GetComponent<engine::MeshRenderer>();
        EXPECT_EQ(glm::vec3(glow->color), glm::vec3(color));
        float alpha = glow->color.a;
        level.Frames(6);
        EXPECT_LT(glow->color.a, alpha) << "the flash fades";
        level.Seconds(0.5f);
        EXPECT_EQ(level.scene().Find("Flash"), nullptr) << "and goes";
    }
}

// CIE L*a*b* (D65) of an sRGB colour as a player with deuteranopia sees it (the simulation of
// Machado, Oliveira and Fernandes, 2009, at full severity, in linear RGB), or as anyone sees it.
glm::vec3 Lab(glm::vec3 srgb, bool deuteranopia) {
    auto linear = [](float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
    glm::vec3 rgb{linear(srgb.r), linear(srgb.g), linear(srgb.b)};
    if (deuteranopia) {
        const glm::mat3 simulate =
            glm::transpose(glm::mat3(0.367322f, 0.860646f, -0.227968f, 0.280085f, 0.672501f, 0.047413f,
                                     -0.011820f, 0.042940f, 0.968881f));
        rgb = glm::clamp(simulate * rgb, 0.0f, 1.0f);
    }
    glm::vec3 xyz{0.4124f * rgb.r + 0.3576f * rgb.g + 0.1805f * rgb.b,
                  0.2126f * rgb.r + 0.7152f * rgb.g + 0.0722f * rgb.b,
                  0.0193f * rgb.r + 0.1192f * rgb.g + 0.9505f * rgb.b};
    xyz /= glm::vec3(0.95047f, 1.0f, 1.08883f);
    auto f = [](float t) {
        return t > 216.0f / 24389.0f ? std::cbrt(t) : (24389.0f / 27.0f * t + 16.0f) / 116.0f;
    };
    return {116.0f * f(xyz.y) - 16.0f, 500.0f * (f(xyz.x) - f(xyz.y)), 200.0f * (f(xyz.y) - f(xyz.z))};
}

// A player who sees red and green alike still tells a good gate from a bad one by its colour's
// lightness: under simulated deuteranopia every good colour and every bad one stay at least 35
// CIE76 units apart (x2 against the division gate was 16 with the earlier colours, 132 in full
// colour vision).
TEST(GateTest, GoodAndBadGatesStayApartUnderDeuteranopia) {
    LevelHarness level;
    level.Frames(2);
    ZoneNodeScript& gate = GateOnLeader(level, ZoneChangeType::Add, 1);
    const GateLook& look = *gate.gameObject().GetComponent<GateLook>();
    auto difference = [&](ZoneChangeType a, ZoneChangeType b, bool deuteranopia) {
        return glm::distance(Lab(glm::vec3(look.ColorOf(a)), deuteranopia),
                             Lab(glm::vec3(look.ColorOf(b)), deuteranopia));
    };
    for (ZoneChangeType good : {ZoneChangeType::Add, ZoneChangeType::Multi}) {
        for (ZoneChangeType bad : {ZoneChangeType::Minus, ZoneChangeType::Divide}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(good)) + " against " +
                         std::to_string(static_cast<int>(bad)));
            EXPECT_GE(difference(good, bad, true), 35.0f);
            EXPECT_GE(difference(good, bad, false), 90.0f);
        }
    }
    // The earlier pair, measured the same way, for the record.
    EXPECT_NEAR(glm::distance(Lab({0.204f, 0.78f, 0.349f}, true), Lab({0.878f, 0.133f, 0.227f}, true)), 16.0f,
                1.0f);
    EXPECT_GE(difference(ZoneChangeType::Multi, ZoneChangeType::Divide, true), 40.0f);
}

TEST(GateTest, LabelsShowTheOperation) {
    EXPECT_EQ(ZoneNodeScript::LabelText(ZoneChangeType::Add, 5), "+5");
    EXPECT_EQ(ZoneNodeScript::LabelText(ZoneChangeType::Multi, 3), "x3");
    EXPECT_EQ(ZoneNodeScript::LabelText(ZoneChangeType::Minus, 2), "\xC3\xB7"
                                                                   "2");
    EXPECT_EQ(ZoneNodeScript::LabelText(ZoneChangeType::Divide, 4), "\xC3\xB7"
                                                                    "4");
}

TEST(GateTest, CountsOnceEvenWhenTheLeaderComesBack) {
    LevelHarness level;
    level.Frames(2);
    ZoneNodeScript& gate = GateOnLeader(level, ZoneChangeType::Add, 2);
    level.Frames(3);
    EXPECT_EQ(level.player().zombieCount, 3);
    // Bring the gate back and walk through it again.
    gate.gameObject().SetActive(true);
    level.player().transform().SetPosition(level.player().transform().position() + glm::vec3(0, 0, 5));
    level.Frames(3);
    level.player().transform().SetPosition(gate.transform().position());
    level.Frames(3);
    EXPECT_EQ(level.player().zombieCount, 3);
}

// A row of gates spans the road: a run straight up the road takes exactly one gate of every row
// it passes, wherever across the road it runs (the middle, beside the post between the gates,
// along a kerb), on every level.
TEST(GateTest, AStraightRunTakesOneGateInEveryRow) {
    for (int levelNumber = 1; levelNumber <= 5; ++levelNumber) {
        for (float x : {0.0f, -0.6f, 0.6f, -3.6f, 3.6f}) {
            SCOPED_TRACE("level " + std::to_string(levelNumber) + ", x = " + std::to_string(x));
            LevelHarness level(levelNumber);
            level.Frames(2);
            std::vector<ZoneNodeScript*> gates;
            for (engine::Transform* root : level.scene().roots()) {
                for (ZoneNodeScript* gate :
                     root->gameObject().GetComponentsInChildren<ZoneNodeScript>(true)) {
                    if (gate->gameObject().activeSelf()) {
                        gates.push_back(gate);
                    }
                }
            }
            ASSERT_FALSE(gates.empty());
            float lastRow = -std::numeric_limits<float>::infinity();
            for (const ZoneNodeScript* gate : gates) {
                lastRow = std::max(lastRow, gate->transform().position().z);
            }
            level.player().transform().SetPosition({x, 0.0f, 0.0f});
            level.Frames(1);
            level.Drag({270.0f, 300.0f}, {0.0f, 120.0f}, 0.2f);
            for (int frame = 0; frame < 60 * 90 && level.player().transform().position().z < lastRow + 1.0f;
                 ++frame) {
                level.Frames(1);
            }
            ASSERT_GT(level.player().transform().position().z, lastRow + 1.0f)
                << "the run did not get through";
            std::vector<std::pair<float, int>> rows;
            for (const ZoneNodeScript* gate : gates) {
                float z = gate->transform().position().z;
                auto row = std::find_if(rows.begin(), rows.end(),
                                        [z](auto& r) { return std::abs(r.first - z) < 1.0f; });
                if (row == rows.end()) {
                    rows.emplace_back(z, 0);
                    row = rows.end() - 1;
                }
                row->second += gate->gameObject().activeSelf() ? 0 : 1;
            }
            for (const auto& [z, taken] : rows) {
                EXPECT_EQ(taken, 1) << "the row at z = " << z;
            }
        }
    }
}

// Gates and upgrades far beyond any level (a stored upgrade of 2^31 - 1, a gate of x100000) once
// made members until the frame never ended; the crowd stops at its maximum, the head count goes
// on as designed, and the log says so once.
TEST(GateTest, ACrowdStopsGrowingAtItsMaximum) {
    constexpr auto kMax = static_cast<std::size_t>(MyPlayerControl::kMaxMembers);
    constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
    const std::string full =
        "The crowd is full at 3000 members: the head count still rises, no further members are made";
    auto fullLines = [&](const LevelHarness& level) {
        return std::count(level.lines.begin(), level.lines.end(), full);
    };

    struct Case {
        const char* name;
        ZoneChangeType type;
        int number;
        int countAfter;
    };
    const Case cases[] = {
        {"add 2^31 - 1", ZoneChangeType::Add, kIntMax, kIntMax},
        {"times 100000", ZoneChangeType::Multi, 100000, 400000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelHarness level;
        level.Frames(2);
        level.player().zombieCount = 4;
        GateOnLeader(level, c.type, c.number);
        level.Frames(3);
        EXPECT_EQ(level.player().zombieCount, c.countAfter);
        // The label shows the members there are.
        EXPECT_EQ(level.label().zCount, MyPlayerControl::kMaxMembers);
        EXPECT_EQ(level.crowd().zombieList.size(), kMax);
        // A second gate and a bystander on a full crowd: the count rises, the crowd stays, and the
        // log said it once.
        level.player().zombieCount = 10;
        GateOnLeader(level, ZoneChangeType::Add, 5);
        level.Frames(3);
        level.player().AddNewPeople(level.player().transform().position(), glm::quat(1, 0, 0, 0));
        EXPECT_EQ(level.player().zombieCount, 16);
        EXPECT_EQ(level.crowd().zombieList.size(), kMax);
        EXPECT_EQ(fullLines(level), 1);
    }

    // The crowd upgrade: the head count is the upgrade level, the crowd stops at its maximum.
    LevelHarness level(1, kIntMax);
    level.Frames(2);
    EXPECT_EQ(level.player().zombieCount, kIntMax);
    EXPECT_EQ(level.label().zCount, MyPlayerControl::kMaxMembers);
    EXPECT_EQ(level.crowd().zombieList.size(), kMax);
    EXPECT_EQ(fullLines(level), 1);
}

TEST(GatePlacerTest, DealsEveryValueOnceOverTheFirstPoints) {
    LevelHarness level;
    engine::Scene& scene = level.scene();
    engine::GameObject& root = scene.CreateObject("Placer");
    engine::GameObject& points = scene.CreateObject("Points", &root.transform());
    for (int i = 0; i < 6; ++i) {
        scene.CreateObject("G" + std::to_string(i), &points.transform())
            .transform()
            .SetPosition({i * 10.0f, 0, 500});
    }
    engine::GameObject& parent = scene.CreateObject("Gates", &root.transform());
    auto* placer = root.AddComponent<MapScript>();
    placer->zonePoints = &points;
    placer->zoneParent = &parent;
    placer->mapData = MapData{{{ZoneChangeType::Add, 1},
                               {ZoneChangeType::Add, 2},
                               {ZoneChangeType::Multi, 3},
                               {ZoneChangeType::Minus, 4}}};
    level.Frames(1);

    const auto& gates = parent.transform().children();
    ASSERT_EQ(gates.size(), 4u);
    std::vector<int> numbers;
    for (std::size_t i = 0; i < gates.size(); ++i) {
        auto* zone = gates[i]->gameObject().GetComponent<ZoneNodeScript>();
        EXPECT_TRUE(gates[i]->gameObject().activeSelf());
        // The i-th gate stands on the i-th point.
        EXPECT_NEAR(gates[i]->position().x, static_cast<float>(i) * 10.0f, 1e-4f);
        numbers.push_back(zone->number);
    }
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4}));
}

TEST(LabelTest, APopRestartsFromScaleOne) {
    LevelHarness level;
    level.Frames(2);
    TitleCursorScript& label = level.label();
    engine::Transform& text = label.textMesh->transform();
    label.ChangeCountText(5, true);
    level.Frames(6);
    EXPECT_GT(text.localScale().x, 1.05f);
    label.ChangeCountText(12, true);
    EXPECT_EQ(text.localScale().x, 1.0f);
    EXPECT_EQ(label.textMesh->text, "12");
    level.Frames(12); // 0.2 s: grown
    EXPECT_NEAR(text.localScale().x, 1.3f, 1e-3f);
    level.Frames(12); // 0.4 s: back
    EXPECT_NEAR(text.localScale().x, 1.0f, 1e-3f);
}

TEST(LabelTest, TheCrowdRunningOutLosesOnceAndNotDuringTheClimb) {
    {
        LevelHarness level;
        level.Frames(2);
        TitleCursorScript& label = level.label();
        label.ReduceCountText(5);
        EXPECT_EQ(label.zCount, 0);
        EXPECT_EQ(LevelScreens::loseRequests(), 1);
        EXPECT_FALSE(label.textMesh->transform().parent()->gameObject().activeSelf());
        label.ReduceCountText(1);
        EXPECT_EQ(LevelScreens::loseRequests(), 1);
    }
    {
        LevelHarness level;
        level.Frames(2);
        level.character().isClimbing = true;
        level.label().ReduceCountText(1);
        EXPECT_EQ(level.label().zCount, 0);
        EXPECT_EQ(LevelScreens::loseRequests(), 0);
    }
}

// The label is the player's figure of the crowd: after deaths it shows the members still
// alive, also after a gate (whose arithmetic still counts the dead) and a pickup.
TEST(LabelTest, ShowsTheLiveMembersAfterDeathsGatesAndPickups) {
    LevelHarness level(1, 11);
    level.Frames(2);
    for (int i = 0; i < 7; ++i) {
        level.crowd().zombieList.back()->DestroySelf();
    }
    level.Frames(1);
    EXPECT_EQ(level.label().zCount, 4);
    GateOnLeader(level, ZoneChangeType::Multi, 2);
    level.lines.clear();
    level.Frames(3);
    // 11 counted times 2: eleven new members join the four alive.
    EXPECT_EQ(level.lines, (std::vector<std::string>{"Zombie Count: 22"}));
    EXPECT_EQ(level.label().zCount, 15);
    level.player().AddNewPeople(level.player().transform().position(), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(level.player().zombieCount, 23);
    EXPECT_EQ(level.label().zCount, 16);
    EXPECT_EQ(level.crowd().LiveMemberCount(), 16u);
}

TEST(LabelTest, HoversOverTheFollowedMember) {
    LevelHarness level(1, 3);
    level.Frames(2);
    engine::Transform& crowd = level.crowd().zombieParent->transform();
    glm::vec3 first = crowd.GetChild(0)->position();
    EXPECT_NEAR(level.label().transform().position().y, first.y + 2.07f, 1e-3f);
    EXPECT_NEAR(level.label().transform().position().x, first.x, 1e-3f);
}

} // namespace
} // namespace game::testing
