#include "engine/prefs/SqlitePrefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <exception>
#include <system_error>
#include <utility>

#include "engine/log/Log.h"
#include "engine/prefs/SqliteStoreFile.h"
#include "engine/trace/Trace.h"

// The store: opening a folder's store, and committing, tracing and reporting its writes.

namespace engine {
namespace {

namespace fs = std::filesystem;

using detail::CheckReadable;
using detail::Describe;
using detail::Execute;
using detail::kDiskFull;
using detail::MoveAside;
using detail::OpenAndRead;
using detail::Opened;
using detail::Printable;
using detail::Reading;
using detail::Statement;
using detail::Verdict;

constexpr const char* kFileName = "prefs.sqlite3";

constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

// An exclusive lock on the store file itself (flock on a descriptor of the file), so that every
// name the file is reached by (a link to it, a hard link in another folder) meets the same lock,
// whatever the folder's own permissions. The file is created for it when missing; SQLite reads an
// empty file as an empty store. The system drops the lock when the program ends, however it ends.
// flock locks are apart from the POSIX locks SQLite takes, and the descriptor stays open until
// after SQLite has closed the file, so that closing it never drops one of SQLite's.
struct StoreLock {
    int fd = -1;
    std::string problem;

    StoreLock(const fs::path& dir, const fs::path& file) {
#ifdef __EMSCRIPTEN__
        // flock is a stub in the browser: there the page keeps a second tab out (Web Locks).
        (void)dir;
        (void)file;
        return;
#endif
        fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
        if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM || errno == EISDIR)) {
            // A file that may only be read is locked through a read-only descriptor.
            fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        }
        if (fd < 0) {
            // A store that is missing and cannot be made (a folder that may not be written) is no
            // store a game can share; opening it says what stands in the way.
            if (errno != ENOENT) {
                problem = file.string() + ": cannot be locked: " + detail::ErrnoText(errno);
            }
            return;
        }
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            // Not a store file: reading it says so.
            Close();
            return;
        }
        int rc = 0;
        do {
            rc = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            problem = errno == EWOULDBLOCK
                          ? dir.string() +
                                ": another game is running on this folder of saved progress; it "
                                "keeps its own copy of the progress and would overwrite this one's, "
                                "so close it first"
                          : file.string() + ": cannot be locked: " + detail::ErrnoText(errno);
            Close();
        }
    }
    ~StoreLock() {
        Close();
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    void Close() {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
    int Release() {
        return std::exchange(fd, -1);
    }
};

void Notice(SqlitePrefs::OpenResult& result, std::string line) {
    LogLine(line);
    result.notices.push_back(std::move(line));
}

SqlitePrefs::OpenResult Failure(std::string error) {
    SqlitePrefs::OpenResult result;
    result.error = std::move(error);
    return result;
}

} // namespace

SqlitePrefs::OpenResult SqlitePrefs::Open(const fs::path& dir) try {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        return Failure(dir.string() + ": cannot create the folder: " + ec.message());
    }
    if (!fs::is_directory(dir, ec)) {
        return Failure(dir.string() + ": not a folder");
    }
    const fs::path file = dir / kFileName;
    const std::string fileName = file.string();
    OpenResult result;
    // The second round opens the new store after an unreadable file was moved aside.
    for (int round = 0; round < 2; ++round) {
        // One game per store: two would each keep their own copy of the values and overwrite the
        // other's writes. The lock is taken before the file is read and lives as long as the
        // store, which is the life of the program.
        StoreLock lock(dir, file);
        if (!lock.problem.empty()) {
            return Failure(lock.problem);
        }
        if (std::string problem = CheckReadable(file); !problem.empty()) {
            return Failure(fileName + ": " + problem);
        }
        Opened opened = OpenAndRead(file);
        Reading& reading = opened.reading;
        switch (reading.verdict) {
        case Verdict::Loaded: {
            for (std::string& line : reading.rowNotices) {
                Notice(result, std::move(line));
            }
            Statement upsert;
            if (opened.notWritable.empty()) {
                sqlite3_stmt* raw = nullptr;
                int rc = sqlite3_prepare_v2(opened.db.get(), kUpsert, -1, &raw, nullptr);
                upsert.reset(raw);
                if (rc != SQLITE_OK) {
                    opened.notWritable = Describe(opened.db.get(), rc);
                }
            }
            if (opened.diskFull) {
                Notice(result, fileName + ": the disk is full; progress cannot be saved until there is room");
            } else if (!opened.notWritable.empty()) {
                Notice(result, fileName + ": opened read-only (" + opened.notWritable +
                                   "); progress made in this run will not be saved");
            }
            result.prefs.reset(new SqlitePrefs(file, opened.db.release(), upsert.release(),
                                               std::move(opened.notWritable), std::move(reading.values),
                                               lock.Release()));
            return result;
        }
        case Verdict::Unreadable: {
            // Closed before the move; the connection was opened so that closing leaves the files as
            // they were.
            opened.db.reset();
            if (round > 0) {
                return Failure(fileName + ": the new store is not readable: " + reading.reason);
            }
            std::string keptAs;
            if (std::string problem = MoveAside(file, keptAs); !problem.empty()) {
                return Failure(fileName + ": not a readable prefs store (" + reading.reason +
                               ") and it cannot be kept aside: " + problem);
            }
            Notice(result, fileName + ": not a readable prefs store (" + reading.reason + "); kept as " +
                               keptAs + ", starting from defaults");
            break;
        }
        case Verdict::Blocked:
        case Verdict::Failed:
            return Failure(fileName + ": " + reading.reason);
        }
    }
    return Failure(fileName + ": cannot be opened");
} catch (const std::exception& exception) {
    return Failure(dir.string() + ": cannot open the saved progress: " + exception.what());
}

SqlitePrefs::SqlitePrefs(fs::path file, sqlite3* db, sqlite3_stmt* upsert, std::string notWritable,
                         Values values, int storeLock)
    : CachedPrefs(std::move(values)), file_(std::move(file)), db_(db), upsert_(upsert),
      notWritable_(std::move(notWritable)), storeLock_(storeLock) {}

SqlitePrefs::~SqlitePrefs() {
    sqlite3_finalize(upsert_);
    // The last read-write close folds the -wal into the file and removes -wal and -shm.
    sqlite3_close_v2(db_);
    if (storeLock_ >= 0) {
        ::close(storeLock_);
    }
}

bool SqlitePrefs::Store(const std::string& key, bool inOperation) {
    if (std::find(pending_.begin(), pending_.end(), key) == pending_.end()) {
        pending_.push_back(key);
    }
    return inOperation || Commit();
}

bool SqlitePrefs::Commit() {
    std::vector<std::string> keys = std::move(pending_);
    pending_.clear();
    if (keys.empty()) {
        return true;
    }
    if (notWritable_ == kDiskFull) {
        TryWritableAgain();
    }
    if (!notWritable_.empty()) {
        for (const std::string& key : keys) {
            unsaved_.insert(key);
            ReportFailedWrite(key, notWritable_);
        }
        TraceWrites(keys, false);
        return false;
    }
    // What an earlier commit could not save goes first, in a commit of its own: once there is
    // room again the whole run's progress is in the file, and a value that can never fit does
    // not hold the new writes back.
    std::vector<std::string> earlier;
    for (const std::string& key : unsaved_) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
            earlier.push_back(key);
        }
    }
    bool committedEarlier = false;
    if (!earlier.empty() && CommitKeys(earlier).empty()) {
        for (const std::string& key : earlier) {
            unsaved_.erase(key);
        }
        TraceWrites(earlier, true);
        committedEarlier = true;
    }
    std::string problem = CommitKeys(keys);
    for (const std::string& key : keys) {
        if (problem.empty()) {
            unsaved_.erase(key);
        } else {
            unsaved_.insert(key);
            ReportFailedWrite(key, problem);
        }
    }
    if ((problem.empty() || committedEarlier) && committed_) {
        committed_();
    }
    // After the commit, so that a run killed at any moment never traces a write the file lacks.
    TraceWrites(keys, problem.empty());
    return problem.empty();
}

void SqlitePrefs::TryWritableAgain() {
    Opened again = OpenAndRead(file_);
    if (again.reading.verdict != Verdict::Loaded || !again.notWritable.empty()) {
        return;
    }
    sqlite3_stmt* upsert = nullptr;
    if (sqlite3_prepare_v2(again.db.get(), kUpsert, -1, &upsert, nullptr) != SQLITE_OK) {
        sqlite3_finalize(upsert);
        return;
    }
    sqlite3_finalize(upsert_);
    sqlite3_close_v2(db_);
    db_ = again.db.release();
    upsert_ = upsert;
    // The values of this run that the file lacks are in unsaved_: the next commit saves them.
    notWritable_.clear();
    LogLine(file_.string() + ": there is room on the disk again; progress is saved from here on");
}

std::string SqlitePrefs::CommitKeys(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
        // SQLite keeps a NaN as NULL, which the table refuses.
        const PrefValue& value = ValueOf(key);
        if (value.kind == PrefKind::Float && std::isnan(value.floatValue)) {
            return keys.size() == 1 ? "the value is not a number"
                                    : "the value of '" + Printable(key) + "' is not a number";
        }
    }
    int rc = keys.size() > 1 ? Execute(db_, "BEGIN IMMEDIATE") : SQLITE_DONE;
    for (std::size_t i = 0; i < keys.size() && rc == SQLITE_DONE; ++i) {
        const std::string& key = keys[i];
        const PrefValue& stored = ValueOf(key);
        rc = sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        switch (stored.kind) {
        case PrefKind::Int:
            rc = rc == SQLITE_OK ? sqlite3_bind_text(upsert_, 2, "int", -1, SQLITE_STATIC) : rc;
            rc = rc == SQLITE_OK ? sqlite3_bind_int64(upsert_, 3, stored.intValue) : rc;
            break;
        case PrefKind::Float:
            rc = rc == SQLITE_OK ? sqlite3_bind_text(upsert_, 2, "float", -1, SQLITE_STATIC) : rc;
            rc = rc == SQLITE_OK ? sqlite3_bind_double(upsert_, 3, static_cast<double>(stored.floatValue))
                                 : rc;
            break;
        case PrefKind::String:
            rc = rc == SQLITE_OK ? sqlite3_bind_text(upsert_, 2, "string", -1, SQLITE_STATIC) : rc;
            rc = rc == SQLITE_OK
                     ? sqlite3_bind_text64(upsert_, 3, stored.stringValue.data(), stored.stringValue.size(),
                                           SQLITE_TRANSIENT, SQLITE_UTF8)
                     : rc;
            break;
        }
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(upsert_);
        }
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
    }
    if (rc == SQLITE_DONE && keys.size() > 1) {
        rc = Execute(db_, "COMMIT");
    }
    std::string problem = rc == SQLITE_DONE ? std::string() : Describe(db_, rc);
    // A failed statement or commit leaves nothing half-done open for the next write to commit.
    if (sqlite3_get_autocommit(db_) == 0) {
        Execute(db_, "ROLLBACK");
    }
    return problem;
}

void SqlitePrefs::TraceWrites(const std::vector<std::string>& keys, bool saved) {
    if (keys.size() > 1) {
        ++operations_;
    }
    for (const std::string& key : keys) {
        const PrefValue& stored = ValueOf(key);
        Trace::Record fields = {{"key", key}, {"saved", saved}};
        switch (stored.kind) {
        case PrefKind::Int:
            fields["value"] = stored.intValue;
            break;
        case PrefKind::Float:
            fields["value"] = stored.floatValue;
            break;
        case PrefKind::String:
            fields["value"] = stored.stringValue;
            break;
        }
        if (keys.size() > 1) {
            fields["op"] = operations_;
            fields["keys"] = keys.size();
        }
        TraceEvent("prefs", fields);
    }
}

void SqlitePrefs::ReportFailedWrite(const std::string& key, std::string_view reason) {
    if (!reportedKeys_.insert(key).second) {
        return;
    }
    LogLine(file_.string() + ": cannot save '" + Printable(key) + "': " + std::string(reason) +
            "; the value is kept for this run only");
}

} // namespace engine
