#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "engine/prefs/SqliteStoreFile.h"

// Connecting to a store file: whether it can be read at all, the connection's settings, the
// read-only and full-disk cases, and readying a store for writes.

namespace engine::detail {
namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL,\n"
    "                    kind TEXT NOT NULL CHECK (kind IN ('int', 'float', 'string')),\n"
    "                    value NOT NULL)";

// An SQLite client looking at the file may hold its lock for a moment; a write waits this long (in
// milliseconds) before it counts as failed.
constexpr int kBusyTimeoutMs = 500;

bool HasContent(const fs::path& file) {
    std::error_code ec;
    auto size = fs::file_size(file, ec);
    return !ec && size > 0;
}

// A URI that opens the file read-only as an immutable file: no lock and no -shm beside it.
std::string ImmutableUri(const fs::path& file) {
    std::string path = fs::absolute(file).string();
    std::string uri = "file:";
    constexpr const char* kHex = "0123456789ABCDEF";
    for (char c : path) {
        auto byte = static_cast<unsigned char>(c);
        bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                     (byte >= '0' && byte <= '9') || c == '/' || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            uri += c;
        } else {
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0x0f];
        }
    }
    return uri + "?mode=ro&immutable=1";
}

// Whether the last failure of `db` came from a disk without room (or a file-size limit).
bool NoRoom(sqlite3* db) {
    int error = db ? sqlite3_system_errno(db) : 0;
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

Connection Connect(const std::string& name, int flags, int& rc) {
    sqlite3* raw = nullptr;
    rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    Connection db(raw);
    if (raw) {
        sqlite3_extended_result_codes(raw, 1);
        // Until the file is known to be a prefs store, closing must not fold its -wal into it.
        sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_busy_timeout(raw, kBusyTimeoutMs);
        // The file may come from anywhere (a copied save, a hand edit): nothing stored in it may run
        // when the game reads or writes. A trigger on the table would otherwise fire on every write
        // (and could delete the rest of the progress); views and functions named by the schema stay
        // off as well.
        sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
        sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
        sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    }
    return db;
}

// Whether a journal beside the file holds changes that reading the file alone would miss.
bool JournalHasContent(const fs::path& file) {
    return HasContent(WithSuffix(file, "-wal")) || HasContent(WithSuffix(file, "-journal"));
}

} // namespace

std::string CheckReadable(const fs::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return errno == ENOENT ? std::string() : "cannot be opened: " + ErrnoText(errno);
    }
    struct stat info {};
    std::string problem;
    if (::fstat(fd, &info) != 0) {
        problem = "cannot be read: " + ErrnoText(errno);
    } else if (!S_ISREG(info.st_mode)) {
        problem = "is not a regular file";
    } else {
        char header[100];
        ssize_t count = 0;
        do {
            count = ::read(fd, header, sizeof header);
        } while (count < 0 && errno == EINTR);
        if (count < 0) {
            problem = "cannot be read: " + ErrnoText(errno);
        }
    }
    ::close(fd);
    return problem;
}

Opened OpenAndRead(const fs::path& file) {
    Opened opened;
    const std::string fileName = file.string();
    const bool existed = Exists(file);
    int rc = SQLITE_OK;
    opened.db = Connect(fileName, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, rc);
    if (rc != SQLITE_OK) {
        // SQLite says "unable to open database file" whatever stands in the way; a folder that
        // may not be written is the common case, and says so.
        const bool readOnlyFolder = !existed && ::access(file.parent_path().c_str(), W_OK) != 0 &&
                                    (errno == EACCES || errno == EROFS || errno == EPERM);
        opened.reading = Problem(Verdict::Failed,
                                 readOnlyFolder ? "cannot be created: its folder is read-only"
                                                : (existed ? "cannot be opened: " : "cannot be created: ") +
                                                      Describe(opened.db.get(), rc));
        return opened;
    }
    // SQLite opens a file it may not write read-only on its own.
    bool readOnly = sqlite3_db_readonly(opened.db.get(), "main") == 1;
    bool immutable = false;
    // Read as an immutable file, SQLite takes no lock and makes no -shm beside it.
    auto reopenImmutable = [&] {
        opened.db = Connect(ImmutableUri(file), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, rc);
        readOnly = true;
        immutable = true;
        if (rc != SQLITE_OK) {
            opened.reading = Problem(Verdict::Failed, "cannot be opened: " + Describe(opened.db.get(), rc));
            return false;
        }
        return true;
    };

    // A read-only file with no changes waiting in a journal is the whole store. Read normally, it
    // would leave -wal and -shm files of its own mode behind, which keep the store read-only after
    // the file is made writable again.
    if (readOnly && !JournalHasContent(file) && !reopenImmutable()) {
        return opened;
    }
    opened.reading = Read(opened.db.get(), fileName);
    if (opened.reading.verdict == Verdict::Blocked && !immutable) {
        // In a folder that cannot be written SQLite cannot make the -shm index it reads a WAL store
        // through; without one, only the file itself can be read.
        if (JournalHasContent(file)) {
            opened.reading =
                Problem(Verdict::Failed, "cannot be read: its folder cannot be written, and its "
                                         "journal holds changes that cannot be read without writing");
            return opened;
        }
        if (!reopenImmutable()) {
            return opened;
        }
        opened.reading = Read(opened.db.get(), fileName);
    }
    if (opened.reading.verdict == Verdict::Failed && !immutable && NoRoom(opened.db.get()) &&
        !JournalHasContent(file)) {
        // No room for the index beside the file: the file alone is the whole store, and the game
        // plays on it; saving waits until there is room.
        if (!reopenImmutable()) {
            return opened;
        }
        opened.reading = Read(opened.db.get(), fileName);
        opened.diskFull = true;
    }
    if (opened.reading.verdict == Verdict::Blocked) {
        opened.reading.verdict = Verdict::Failed;
    }
    if (opened.reading.verdict != Verdict::Loaded) {
        return opened;
    }

    sqlite3* db = opened.db.get();
    if (opened.diskFull) {
        opened.notWritable = kDiskFull;
    } else if (readOnly) {
        opened.notWritable = "the file or its folder is read-only";
    } else {
        // WAL keeps the file readable while a write is under way and lasts in the file; FULL makes a
        // commit survive a power loss. Both only matter once the file is known to be a store.
        Execute(db, "PRAGMA journal_mode = WAL");
        Execute(db, "PRAGMA synchronous = FULL");
        if (!opened.reading.hasTable) {
            rc = Execute(db, kCreateTable);
            if (rc != SQLITE_DONE) {
                opened.notWritable = "the prefs table cannot be made: " + Describe(db, rc);
            }
        }
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    }
    return opened;
}

} // namespace engine::detail
