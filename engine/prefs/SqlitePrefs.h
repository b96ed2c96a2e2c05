#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/prefs/CachedPrefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The saved progress on disk: DIR/prefs.sqlite3, one SQLite table that any SQLite client can read:
//
//     CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL,
//                         kind TEXT NOT NULL CHECK (kind IN ('int', 'float', 'string')),
//                         value NOT NULL);
//
// The program opens it once at start-up with Open, installs it as the Prefs service and destroys it
// at the end of the run (which closes the file). Ints are stored as INTEGER, floats as REAL, strings
// as TEXT. Reads come from a copy of the table loaded at open, kept in step with every write: the
// game is the only writer while it runs (a lock on the store file itself, the same whatever name
// it is reached by, taken before the first read and held while the store is open, keeps a second
// game out; a lock that cannot be taken is an error naming the file). Each write, or each operation's writes
// together (PrefsOperation), is one transaction committed before the call returns (WAL journal,
// synchronous=FULL), so neither a killed program nor a power loss loses a write that returned true or keeps
// half an operation.
//
// A row whose value does not match its kind (text, a real or an integer outside 32 bits under 'int';
// an integer under 'float'; a blob, a NULL, an unknown kind) reads as absent: HasKey is false and
// Entries leaves it out. It stays in the file as it is until the game writes that key. A write that cannot be
// committed (read-only file or folder, full disk, a float that is not a number) keeps the value in memory for
// the rest of the run, so reads see it, logs the failure once per key and returns false; the file keeps its
// last committed state. After each write the trace gets a "prefs" record with the key, the value and
// whether it was saved, so a test that kills the program knows which writes had returned; the records
// of a commit of more than one key also carry "op" (the commit's number in the run) and "keys" (how
// many keys it wrote). A value whose commit failed is tried again, in a commit of its own, before
// each later commit, so that progress is saved once there is room again. Main thread only.
class SqlitePrefs final : public CachedPrefs {
public:
    // The outcome of Open. Exactly one of `prefs` and `error` is set.
    struct OpenResult {
        // The store, or null when it cannot be used at all.
        std::unique_ptr<SqlitePrefs> prefs;
        // Why the store cannot be used, naming the file or folder and what is wrong (the program
        // prints it and exits with status 1). Empty when `prefs` is set.
        std::string error;
        // What the player should know about an open that succeeded: an unreadable file kept aside
        // under a new name, a store that cannot be written, rows that read as absent. Each line has
        // already been written to the log; the caller prints them on standard error.
        std::vector<std::string> notices;
    };

    // Opens DIR/prefs.sqlite3, creating DIR (with its parents) and the file when they are missing.
    //
    // A file that is not a readable prefs table (not an SQLite database, a damaged one, a database
    // without the table or with a 'prefs' table of other columns) is never written to: it is renamed
    // with its -wal, -shm and -journal files to "prefs.sqlite3.unreadable-N" (the first N for which
    // none of those names exists) and a new store starts from defaults. A file or folder that can be
    // read but not written opens read-only. A folder that cannot be created, a file that cannot be
    // read at all or an unreadable file that cannot be moved aside is an error. Never throws.
    [[nodiscard]] static OpenResult Open(const std::filesystem::path& dir);

    ~SqlitePrefs() override;
    SqlitePrefs(const SqlitePrefs&) = delete;
    SqlitePrefs& operator=(const SqlitePrefs&) = delete;

    // Called after every commit that reached the file, before the write returns: the platform
    // installs what makes it last there (in the browser, the copy into the browser's storage).
    void SetCommitted(std::function<void()> committed) { committed_ = std::move(committed); }

private:
    SqlitePrefs(std::filesystem::path file, sqlite3* db, sqlite3_stmt* upsert, std::string notWritable,
                Values values, int storeLock);

    bool Store(const std::string& key, bool inOperation) override;
    // Commits the keys written since the last commit and traces a "prefs" record of each.
    bool Commit() override;
    // One transaction that writes the keys' values; empty or what failed.
    std::string CommitKeys(const std::vector<std::string>& keys);
    // A store opened on a full disk: opens the file for writing again if there is room now.
    void TryWritableAgain();
    void TraceWrites(const std::vector<std::string>& keys, bool saved);
    void ReportFailedWrite(const std::string& key, std::string_view reason);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    // The prepared upsert; null when the store cannot be written.
    sqlite3_stmt* upsert_ = nullptr;
    // Why no write can reach the file (a read-only file or folder); empty when the store is writable.
    std::string notWritable_;
    // The keys written since the last commit, in the order of their first write.
    std::vector<std::string> pending_;
    // Keys whose value in memory the file lacks: their commit failed.
    std::set<std::string, std::less<>> unsaved_;
    // Commits of more than one key so far.
    int operations_ = 0;
    // Keys whose failed write has been logged, so that each is logged once per run.
    std::set<std::string, std::less<>> reportedKeys_;
    // The lock on the store file (a file descriptor), held until after the file is closed.
    int storeLock_ = -1;
    std::function<void()> committed_;
};

} // namespace engine
