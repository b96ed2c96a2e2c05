#include <cctype>
#include <string>
#include <vector>

#include "app/AutoPlayer.h"
#include "app/ScreenTexts.h"
#include "tests/level/LevelHarness.h"

namespace game::testing {
namespace {

bool Meet(const glm::vec4& a, const glm::vec4& b) {
    return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
}

bool IsNumber(const std::string& text) {
    for (char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            return true;
        }
    }
    return false;
}

// The crowd's count never touches a door's or a gate's number on the screen: each of the five
// levels played through every row of gates and every door by the built-in player, with a small
// crowd and a big one, the state's texts checked every few frames. The count is on its badge, the
// other numbers where they stand.
TEST(CountLabelAnchorTest, TheCountNeverTouchesADoorsOrAGatesNumber) {
    for (int levelNumber = 1; levelNumber <= 5; ++levelNumber) {
        for (int crowd : {1, 40}) {
            SCOPED_TRACE("level " + std::to_string(levelNumber) + ", crowd upgrade " + std::to_string(crowd));
            LevelHarness level(levelNumber, crowd);
            app::AutoPlayer bot(level.host);
            int doorsSeen = 0;
            int gatesSeen = 0;
            int faults = 0;
            for (int frame = 0; frame < 60 * 90 && bot.runs().empty(); ++frame) {
                bot.BeforeFrame(LevelHarness::kFrame);
                level.Frames(1);
                if (frame % 8 != 0) {
                    continue;
                }
                std::vector<app::ScreenTexts::Entry> texts = app::ScreenTexts::Collect(level.scene());
                for (const app::ScreenTexts::Entry& count : texts) {
                    if (!count.keepClear) {
                        continue;
                    }
                    for (const app::ScreenTexts::Entry& other : texts) {
                        if (!other.world || other.keepClear || !IsNumber(other.text)) {
                            continue;
                        }
                        bool gate = other.text[0] == '+' || other.text[0] == 'x' || other.text[0] == '\xC3';
                        (gate ? gatesSeen : doorsSeen) += 1;
                        if (Meet(count.rect, other.rect) && ++faults <= 3) {
                            ADD_FAILURE() << "at frame " << frame << " the count \"" << count.text
                                          << "\" touches \"" << other.text << "\"";
                        }
                    }
                }
            }
            ASSERT_FALSE(bot.runs().empty()) << "the level did not end";
            EXPECT_EQ(faults, 0);
            EXPECT_GT(gatesSeen, 0);
            EXPECT_GT(doorsSeen, 0); // every level has a door
        }
    }
}

} // namespace
} // namespace game::testing
