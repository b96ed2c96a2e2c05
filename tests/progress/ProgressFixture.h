#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Service.h"
#include "engine/data/Resources.h"
#include "engine/device/DeviceClock.h"
#include "engine/device/DeviceInfo.h"
#include "engine/log/Log.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/ui/TextTable.h"

namespace game::test {

// 2024-03-05 06:07:00 UTC, which is 14:07:00 on 5 March in the fixture's time zone.
inline constexpr double kStartUtc = 1'709'618'820.0;
// The fixture's time zone: UTC+8, no daylight saving time.
inline constexpr std::int64_t kOffsetSeconds = 8 * 3600;
inline constexpr double kMinute = 60.0;
inline constexpr double kHour = 3600.0;
inline constexpr double kDay = 86'400.0;

// A fresh in-memory store, a manual clock standing at kStartUtc in UTC+8, an English device with
// a decimal point and the shipped English texts, and a log whose lines the test can read, each
// installed for one test.
class ProgressFixture : public ::testing::Test {
protected:
    ProgressFixture() {
        log.AddSink([this](std::string_view line) { logLines.emplace_back(line); });
    }

    engine::MemoryPrefs prefs;
    engine::ManualClock clock{kStartUtc, kOffsetSeconds};
    engine::DeviceInfo device;
    engine::Log log;
    std::vector<std::string> logLines;
    engine::Resources assets{std::string(SHAMBLE_SOURCE_DIR) + "/assets"};
    engine::TextTable texts = engine::TextTable::Load(assets, "en_US");

private:
    engine::Service<engine::Prefs>::Scoped prefsScope_{prefs};
    engine::Service<engine::DeviceClock>::Scoped clockScope_{clock};
    engine::Service<engine::DeviceInfo>::Scoped deviceScope_{device};
    engine::Service<engine::Log>::Scoped logScope_{log};
    engine::Service<engine::TextTable>::Scoped textsScope_{texts};
};

} // namespace game::test
