#include "analytics/AnalyticsOutbox.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/ScratchFolder.h"

namespace {

std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The outbox never grows past its bound: the oldest events go first, and its first line counts
// them, across runs of the game too.
TEST(AnalyticsOutboxTest, DropsTheOldestEventsAndCountsThem) {
    ScratchFolder folder("shamble-outbox");
    const std::filesystem::path file = folder.path() / "analytics-outbox.jsonl";
    int sent = 0;
    auto send = [&](game::AnalyticsOutbox& outbox, int count) {
        for (int i = 0; i < count; ++i) {
            outbox.Append({{"n", sent++}});
        }
    };
    {
        game::AnalyticsOutbox outbox(file, 8);
        send(outbox, 8);
        EXPECT_EQ(Lines(file).size(), 8u);
        EXPECT_EQ(Lines(file).front(), R"({"n":0})");
        send(outbox, 1);
        EXPECT_EQ(Lines(file),
                  (std::vector<std::string>{R"({"dropped":2})", R"({"n":2})", R"({"n":3})", R"({"n":4})",
                                            R"({"n":5})", R"({"n":6})", R"({"n":7})", R"({"n":8})"}));
    }
    // The next run reads the counts back and goes on from them.
    game::AnalyticsOutbox again(file, 8);
    send(again, 100);
    std::vector<std::string> lines = Lines(file);
    EXPECT_LE(lines.size(), 9u);
    const std::size_t kept = lines.size() - 1;
    EXPECT_EQ(lines.front(), "{\"dropped\":" + std::to_string(sent - static_cast<int>(kept)) + "}");
    EXPECT_EQ(lines.back(), "{\"n\":" + std::to_string(sent - 1) + "}");
}

} // namespace
