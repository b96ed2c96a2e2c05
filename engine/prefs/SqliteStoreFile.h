#pragma once

// The store file under SqlitePrefs, shared by the files that implement it: reading and checking a
// file (SqliteStoreRead.cpp), connecting to it and readying it for writes (SqliteStoreOpen.cpp),
// keeping an unreadable file aside (SqliteStoreAside.cpp) and the store itself (SqlitePrefs.cpp).
// Nothing outside engine/prefs includes it.

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/Prefs.h"

namespace engine::detail {

namespace fs = std::filesystem;

using PrefMap = std::map<std::string, PrefValue, std::less<>>;

inline constexpr const char* kDiskFull = "the disk is full";

struct ConnectionCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

std::string ErrnoText(int error);

// A key or a value from the file, fit for one log line: control characters become '?' and long
// texts are cut.
std::string Printable(std::string_view text);

// SQLite's message for a failed call, with the system's reason when the file system refused.
std::string Describe(sqlite3* db, int rc);

// Runs one SQL text without parameters; returns SQLITE_DONE when it ran through, else the failing
// result code.
int Execute(sqlite3* db, const char* sql);

// What reading a file found.
enum class Verdict {
    // A prefs table (or an empty database); its readable rows are loaded.
    Loaded,
    // Not a readable prefs table: to be kept aside.
    Unreadable,
    // SQLite would not read because it cannot set up its shared index beside the file (read-only
    // folder).
    Blocked,
    // The file cannot be read at all.
    Failed,
};

struct Reading {
    Verdict verdict = Verdict::Loaded;
    // What is wrong, for every verdict but Loaded. For Failed and Blocked it reads after the file's
    // name ("cannot be read: ..."); for Unreadable it says what the file is instead of a store.
    std::string reason;
    // False for an empty database, where the table is still to be made.
    bool hasTable = false;
    PrefMap values;
    // One line per row that reads as absent.
    std::vector<std::string> rowNotices;
};

Reading Problem(Verdict verdict, std::string reason);

// Checks that the open database is a prefs store and loads its rows. Reads only.
Reading Read(sqlite3* db, const std::string& fileName);

struct Opened {
    Connection db;
    Reading reading;
    // Why writes cannot reach the file; empty when they can.
    std::string notWritable;
    // The disk had no room for SQLite's index beside the file: the store was read as it stands.
    bool diskFull = false;
};

// Empty when the file is missing or its first bytes can be read; else what stands in the way. This
// tells a file that cannot be read at all (an error) from one SQLite cannot make sense of (moved
// aside).
std::string CheckReadable(const fs::path& file);

// Opens the file, reads it and, when it is a store that can be written, readies it for writes.
Opened OpenAndRead(const fs::path& file);

// Whether anything (a file, a link, a folder) has the name; a name that cannot be looked at counts
// as taken.
bool Exists(const fs::path& path);

fs::path WithSuffix(const fs::path& path, std::string_view suffix);

// Moves the file and its companions to the first free "FILE.unreadable-N"; empty or what failed.
std::string MoveAside(const fs::path& file, std::string& keptAs);

} // namespace engine::detail
