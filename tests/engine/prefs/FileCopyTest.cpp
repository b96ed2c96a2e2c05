/*
 * Runs CopyToNewFile on real files in a scratch folder. An empty string means the copy was made;
 * other results are compared in full, as the path at fault, a colon and the reason. After the
 * refused copies the folder is inspected as well, since a correct message alone would not show
 * that nothing was written.
 */
#include "engine/prefs/FileCopy.h"

#include <sys/stat.h>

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

void Write(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Every byte arrives, NUL bytes and a file larger than one read included.
TEST(FileCopyTest, CopiesEveryByte) {
    ScratchFolder dir;
    // A copy that handled the data as a C string would stop after 5 bytes, at the NUL.
    std::string bytes(200000, 'x');
    bytes[5] = '\0';
    bytes.back() = '\n';
    Write(dir.path() / "from", bytes);
    EXPECT_EQ(engine::CopyToNewFile(dir.path() / "from", dir.path() / "to", false), "");
    EXPECT_EQ(Read(dir.path() / "to"), bytes);
}

// What may not be copied, or not over: each refused with the file and the reason, nothing
// written through a link or over a file that is there, and a named pipe never waited on.
TEST(FileCopyTest, RefusesWhatIsNotAPlainNewCopy) {
    ScratchFolder dir;
    const fs::path from = dir.path() / "from";
    const fs::path kept = dir.path() / "kept";
    Write(from, "new");
    Write(kept, "old");
    fs::create_symlink(from, dir.path() / "link");
    fs::create_symlink(dir.path() / "nowhere", dir.path() / "dangling");
    fs::create_directory(dir.path() / "folder");
    // Nothing writes to this pipe, so a copy that opened it for plain blocking reading would hang
    // the test rather than fail it.
    ASSERT_EQ(::mkfifo((dir.path() / "pipe").c_str(), 0644), 0);
    struct Row {
        fs::path from;
        fs::path to;
        bool followLink;
        std::string error;
    };
    const Row rows[] = {
        {dir.path() / "link", dir.path() / "a", false,
         (dir.path() / "link").string() + ": is a symbolic link"},
        {dir.path() / "folder", dir.path() / "b", true,
         (dir.path() / "folder").string() + ": is not a regular file"},
        {dir.path() / "pipe", dir.path() / "c", true,
         (dir.path() / "pipe").string() + ": is not a regular file"},
        {dir.path() / "missing", dir.path() / "d", true,
         (dir.path() / "missing").string() + ": cannot be read: No such file or directory"},
        {from, kept, true, kept.string() + ": cannot be created: File exists"},
        {from, dir.path() / "dangling", true,
         (dir.path() / "dangling").string() + ": cannot be created: File exists"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.from.string() + " -> " + row.to.string());
        EXPECT_EQ(engine::CopyToNewFile(row.from, row.to, row.followLink), row.error);
    }
    EXPECT_EQ(Read(kept), "old");
    // The dangling link pointed here; a copy that wrote through the link would have created this
    // file.
    EXPECT_FALSE(fs::exists(dir.path() / "nowhere"));
    for (const char* name : {"a", "b", "c", "d"}) {
        EXPECT_FALSE(fs::exists(dir.path() / name)) << name;
    }
    // Followed on request.
    EXPECT_EQ(engine::CopyToNewFile(dir.path() / "link", dir.path() / "e", true), "");
    EXPECT_EQ(Read(dir.path() / "e"), "new");
}

} // namespace
