#include "engine/prefs/StoreSnapshot.h"

#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "tests/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file SQLite cannot read as a store is copied as it is, so that a replay meets the same file.
TEST(StoreSnapshotTest, AStoreSqliteCannotReadIsCopiedByteForByte) {
    ScratchFolder dir;
    const std::string bytes = "not a database at all, but somebody's save\n" + std::string(5000, '\x01');
    std::ofstream(dir.path() / "prefs.sqlite3", std::ios::binary) << bytes;
    EXPECT_EQ(engine::SnapshotStore(dir.path() / "prefs.sqlite3", dir.path() / "copy.sqlite3"), "");
    EXPECT_EQ(Read(dir.path() / "copy.sqlite3"), bytes);
}

} // namespace
