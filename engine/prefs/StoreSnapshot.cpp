#include "engine/prefs/StoreSnapshot.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "engine/prefs/FileCopy.h"
#include "engine/prefs/SqliteStoreFile.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using detail::Connection;
using detail::ErrnoText;

// Pages copied per backup step; a store is a handful of pages.
constexpr int kAllPages = -1;
// Tries of a backup step while another program writes the store, 10 ms apart.
constexpr int kBusyTries = 200;

Connection Connect(const fs::path& file, int flags, int& rc) {
    sqlite3* raw = nullptr;
    rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
    Connection db(raw);
    if (raw) {
        sqlite3_extended_result_codes(raw, 1);
        sqlite3_busy_timeout(raw, 500);
        // Nothing stored in a file may run while it is copied.
        sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
        sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
        sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    }
    return db;
}

bool NotADatabase(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

} // namespace

std::string SnapshotStore(const fs::path& file, const fs::path& copy) {
    std::error_code ec;
    if (fs::status(file, ec).type() == fs::file_type::not_found) {
        return {};
    }
    // The copy is made as a new, empty file first, so that SQLite writes into that file only.
    int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        return copy.string() + ": cannot be created: " + ErrnoText(errno);
    }
    ::close(fd);

    int rc = SQLITE_OK;
    // Read-write, as the game itself opens it, so that its -wal journal can be read even where
    // no reader has made the shared index yet; read-only where it cannot be written.
    Connection source = Connect(file, SQLITE_OPEN_READWRITE, rc);
    if (rc != SQLITE_OK) {
        source = Connect(file, SQLITE_OPEN_READONLY, rc);
    }
    Connection target;
    if (rc == SQLITE_OK) {
        target = Connect(copy, SQLITE_OPEN_READWRITE, rc);
    }
    if (rc != SQLITE_OK) {
        return file.string() + ": cannot be copied: " + detail::Describe(source.get(), rc);
    }
    sqlite3_backup* backup = sqlite3_backup_init(target.get(), "main", source.get(), "main");
    if (!backup) {
        rc = sqlite3_extended_errcode(target.get());
    } else {
        // A program writing the store holds it for a moment at most: wait for it a while.
        for (int tries = 0; tries < kBusyTries; ++tries) {
            rc = sqlite3_backup_step(backup, kAllPages);
            if (rc != SQLITE_OK && rc != SQLITE_BUSY && rc != SQLITE_LOCKED) {
                break;
            }
            sqlite3_sleep(10);
        }
        int finished = sqlite3_backup_finish(backup);
        rc = rc == SQLITE_DONE ? finished : rc;
    }
    if (rc == SQLITE_OK) {
        return {};
    }
    std::string problem = detail::Describe(backup ? target.get() : source.get(), rc);
    target.reset();
    source.reset();
    fs::remove(copy, ec);
    fs::remove(fs::path(copy.string() + "-journal"), ec);
    if (NotADatabase(rc)) {
        // A file SQLite cannot read is copied as it is.
        return CopyToNewFile(file, copy, true);
    }
    return file.string() + ": cannot be copied: " + problem;
}

} // namespace engine
