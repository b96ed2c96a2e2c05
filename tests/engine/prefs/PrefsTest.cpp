// The rules every store keeps, run against each store: the one in memory and the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Service.h"
#include "engine/log/Log.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/SqlitePrefs.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Makes a fresh store of one kind, in a folder of its own for the file.
template <class Store> struct Maker;

template <> struct Maker<MemoryPrefs> {
    std::unique_ptr<Prefs> Make() { return std::make_unique<MemoryPrefs>(); }
};

template <> struct Maker<SqlitePrefs> {
    fs::path dir =
        fs::temp_directory_path() / ("shamble-prefs-typed-" + std::to_string(::getpid()) + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Maker() { fs::remove_all(dir); }
    ~Maker() { fs::remove_all(dir); }
    std::unique_ptr<Prefs> Make() {
        SqlitePrefs::OpenResult opened = SqlitePrefs::Open(dir);
        EXPECT_EQ(opened.error, "");
        return std::move(opened.prefs);
    }
};

template <class Store> class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        prefs_ = maker_.Make();
        ASSERT_NE(prefs_, nullptr);
    }
    Log log_;
    Service<Log>::Scoped installedLog_{log_};
    Maker<Store> maker_;
    std::unique_ptr<Prefs> prefs_;
};

using Stores = ::testing::Types<MemoryPrefs, SqlitePrefs>;
TYPED_TEST_SUITE(PrefsTest, Stores);

TYPED_TEST(PrefsTest, ReadsGiveTheValueOfTheirKindOrTheDefault) {
    Prefs& prefs = *this->prefs_;
    EXPECT_EQ(prefs.GetInt("never", 4), 4);
    EXPECT_EQ(prefs.GetString("never", "d"), "d");
    EXPECT_FALSE(prefs.HasKey("never"));

    EXPECT_TRUE(prefs.SetInt("level", std::numeric_limits<std::int32_t>::min()));
    EXPECT_TRUE(prefs.SetFloat("volume", 0.25f));
    EXPECT_TRUE(prefs.SetString("name", std::string("a\0b", 3)));
    EXPECT_TRUE(prefs.SetInt("changes", 1));
    EXPECT_TRUE(prefs.SetString("changes", "now text"));

    EXPECT_EQ(prefs.GetInt("level", 0), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(prefs.GetFloat("volume", 0.0f), 0.25f);
    EXPECT_EQ(prefs.GetString("name", ""), std::string("a\0b", 3));
    // A read of another kind gives the default; the last write decides the kind.
    EXPECT_EQ(prefs.GetFloat("level", 2.5f), 2.5f);
    EXPECT_EQ(prefs.GetInt("volume", -1), -1);
    EXPECT_EQ(prefs.GetInt("changes", 3), 3);
    EXPECT_EQ(prefs.GetString("changes", ""), "now text");
    EXPECT_TRUE(prefs.HasKey("changes"));

    std::vector<std::string> keys;
    for (const auto& [key, value] : prefs.Entries()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"changes", "level", "name", "volume"}));
}

TYPED_TEST(PrefsTest, AnOperationsWritesAreReadAtOnceAndCommitTogether) {
    Prefs& prefs = *this->prefs_;
    {
        PrefsOperation purchase(prefs);
        EXPECT_TRUE(prefs.SetInt("upgrade", 2));
        EXPECT_EQ(prefs.GetInt("upgrade", 1), 2);
        {
            // An inner operation commits with the outer one.
            PrefsOperation inner(prefs);
            EXPECT_TRUE(prefs.SetInt("coins", 50));
            EXPECT_TRUE(inner.Commit());
        }
        EXPECT_EQ(prefs.GetInt("coins", 0), 50);
        EXPECT_TRUE(purchase.Commit());
        EXPECT_TRUE(purchase.Commit()); // once is enough
    }
    EXPECT_EQ(prefs.GetInt("upgrade", 1), 2);
    EXPECT_EQ(prefs.GetInt("coins", 0), 50);
    // An operation that wrote nothing is fine.
    EXPECT_TRUE(PrefsOperation(prefs).Commit());
}

} // namespace
} // namespace engine
