#include "engine/prefs/SqlitePrefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/log/Log.h"
#include "engine/trace/Trace.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

using PrefMap = std::map<std::string, PrefValue, std::less<>>;

constexpr const char* kFileName = "prefs.sqlite3";

constexpr const char* kCreateTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL,\n"
    "                    kind TEXT NOT NULL CHECK (kind IN ('int', 'float', 'string')),\n"
    "                    value NOT NULL)";

constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

// An SQLite client looking at the file may hold its lock for a moment; a write waits this long (in
// milliseconds) before it counts as failed.
constexpr int kBusyTimeoutMs = 500;

// The files SQLite keeps beside a database; an unreadable store is moved aside together with them.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// Tried names "prefs.sqlite3.unreadable-1" up to this number.
constexpr int kMaxAsideNumber = 10000;

struct ConnectionCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

std::string ErrnoText(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// A key or a value from the file, fit for one log line: control characters become '?' and long
// texts are cut.
std::string Printable(std::string_view text) {
    constexpr std::size_t kMaxLength = 80;
    std::string out;
    for (char c : text.substr(0, kMaxLength)) {
        out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    }
    if (text.size() > kMaxLength) {
        out += "...";
    }
    return out;
}

std::string TypeName(int columnType) {
    switch (columnType) {
    case SQLITE_INTEGER:
        return "an integer";
    case SQLITE_FLOAT:
        return "a real number";
    case SQLITE_TEXT:
        return "text";
    case SQLITE_BLOB:
        return "a blob";
    default:
        return "NULL";
    }
}

std::string ColumnText(sqlite3_stmt* row, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, column)))
                : std::string();
}

// SQLite's message for a failed call, with the system's reason when the file system refused.
std::string Describe(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    int primary = rc & 0xff;
    if (db && (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_FULL)) {
        if (int error = sqlite3_system_errno(db); error != 0) {
            text += " (" + ErrnoText(error) + ")";
        }
    }
    return text;
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    fs::file_status status = fs::symlink_status(path, ec);
    if (status.type() == fs::file_type::not_found) {
        return false;
    }
    // A name that cannot even be looked at counts as taken.
    return fs::exists(status) || ec;
}

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
    return fs::path(path.string() + std::string(suffix));
}

// Renames without ever replacing an existing file; 0 or an errno value.
int RenameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    int error = errno;
    if (error != EINVAL && error != ENOSYS) {
        return error;
    }
    // The file system cannot rename atomically without replacing; the name was checked free just
    // before.
    if (Exists(to)) {
        return EEXIST;
    }
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Empty when the file is missing or its first bytes can be read; else what stands in the way. This
// tells a file that cannot be read at all (an error) from one SQLite cannot make sense of (moved
// aside).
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

// Runs one SQL text without parameters and hands each result row to onRow; returns SQLITE_DONE when
// every row was read, else the failing result code.
template <class OnRow> int Query(sqlite3* db, const char* sql, OnRow onRow) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    Statement statement(raw);
    if (rc != SQLITE_OK) {
        return rc;
    }
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        onRow(raw);
    }
    return rc;
}

int Execute(sqlite3* db, const char* sql) {
    return Query(db, sql, [](sqlite3_stmt*) {});
}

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

Verdict VerdictOf(int rc) {
    switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
        return Verdict::Unreadable;
    case SQLITE_READONLY:
        return Verdict::Blocked;
    default:
        return Verdict::Failed;
    }
}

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

Reading Problem(Verdict verdict, std::string reason) {
    Reading reading;
    reading.verdict = verdict;
    reading.reason = std::move(reason);
    return reading;
}

Reading SqliteProblem(sqlite3* db, int rc) {
    Verdict verdict = VerdictOf(rc);
    return Problem(verdict, (verdict == Verdict::Unreadable ? "" : "cannot be read: ") + Describe(db, rc));
}

// The value of one row when it matches its kind; else nullopt and what it holds instead.
std::optional<PrefValue> ValueOf(sqlite3_stmt* row, const std::string& kind, std::string& holds) {
    constexpr int kValue = 2;
    int type = sqlite3_column_type(row, kValue);
    PrefValue value;
    if (kind == "int" && type == SQLITE_INTEGER) {
        sqlite3_int64 number = sqlite3_column_int64(row, kValue);
        if (number >= std::numeric_limits<std::int32_t>::min() &&
            number <= std::numeric_limits<std::int32_t>::max()) {
            value.kind = PrefKind::Int;
            value.intValue = static_cast<std::int32_t>(number);
            return value;
        }
        holds = "an integer outside 32 bits";
        return std::nullopt;
    }
    if (kind == "float" && type == SQLITE_FLOAT) {
        double number = sqlite3_column_double(row, kValue);
        // Infinities are values the game may have written; a finite number beyond float's range
        // is not.
        if (std::isinf(number) || std::fabs(number) <= std::numeric_limits<float>::max()) {
            value.kind = PrefKind::Float;
            value.floatValue = static_cast<float>(number);
            return value;
        }
        holds = "a real number outside float's range";
        return std::nullopt;
    }
    if (kind == "string" && type == SQLITE_TEXT) {
        value.kind = PrefKind::String;
        value.stringValue = ColumnText(row, kValue);
        return value;
    }
    holds = TypeName(type);
    return std::nullopt;
}

void ReadRow(sqlite3_stmt* row, const std::string& fileName, Reading& reading) {
    const std::string tail = "; it reads as absent until the game writes it";
    if (sqlite3_column_type(row, 0) != SQLITE_TEXT) {
        reading.rowNotices.push_back(fileName + ": a row whose key is " +
                                     TypeName(sqlite3_column_type(row, 0)) + " is ignored");
        return;
    }
    std::string key = ColumnText(row, 0);
    std::string kind = sqlite3_column_type(row, 1) == SQLITE_TEXT ? ColumnText(row, 1) : std::string();
    if (kind != "int" && kind != "float" && kind != "string") {
        reading.rowNotices.push_back(fileName + ": '" + Printable(key) + "' has the unknown kind '" +
                                     Printable(kind) + "'" + tail);
        return;
    }
    std::string holds;
    if (std::optional<PrefValue> value = ValueOf(row, kind, holds)) {
        reading.values.insert_or_assign(std::move(key), std::move(*value));
    } else {
        reading.rowNotices.push_back(fileName + ": '" + Printable(key) + "' of kind '" + kind + "' holds " +
                                     holds + tail);
    }
}

// Whether the table's columns are the store's: key (TEXT, the primary key), kind and value.
std::string CheckColumns(sqlite3* db, int& rc) {
    std::vector<std::string> names;
    bool keyIsPrimary = false;
    bool otherPrimary = false;
    rc = Query(db, "SELECT lower(name), upper(type), pk FROM pragma_table_info('prefs')",
               [&](sqlite3_stmt* row) {
                   std::string name = ColumnText(row, 0);
                   bool primary = sqlite3_column_int(row, 2) != 0;
                   if (name == "key") {
                       keyIsPrimary = primary && ColumnText(row, 1) == "TEXT";
                   } else if (primary) {
                       otherPrimary = true;
                   }
                   names.push_back(std::move(name));
               });
    if (rc != SQLITE_DONE) {
        return {};
    }
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    if (sorted != std::vector<std::string>{"key", "kind", "value"}) {
        std::string list;
        for (const std::string& name : names) {
            list += (list.empty() ? "" : ", ") + Printable(name);
        }
        return "its prefs table has the columns (" + list + ") in place of (key, kind, value)";
    }
    if (!keyIsPrimary || otherPrimary) {
        return "its prefs table does not have the text column key as its primary key";
    }
    return {};
}

// Checks that the open database is a prefs store and loads its rows. Reads only.
Reading Read(sqlite3* db, const std::string& fileName) {
    // Phase 1: the database as a whole is sound.
    // The check also reports rows that break the table's CHECK or NOT NULL (a client may write
    // them with ignore_check_constraints): those are odd rows, each read as absent below, not
    // damage that would cost every other row.
    std::string check;
    int rc = Query(db, "PRAGMA quick_check", [&](sqlite3_stmt* row) {
        std::string finding = ColumnText(row, 0);
        bool oddRow =
            finding.starts_with("CHECK constraint failed in ") || finding.starts_with("NULL value in ");
        if (check.empty() && !oddRow) {
            check = finding;
        }
    });
    if (rc != SQLITE_DONE) {
        return SqliteProblem(db, rc);
    }
    if (!check.empty() && check != "ok") {
        // The check lists one finding a line.
        std::replace(check.begin(), check.end(), '\n', ' ');
        return Problem(Verdict::Unreadable, "the database is damaged: " + Printable(check));
    }

    // Phase 2: it holds the prefs table, or nothing at all.
    std::string prefsType;
    int objectCount = 0;
    rc = Query(db, "SELECT type, lower(name) FROM sqlite_schema", [&](sqlite3_stmt* row) {
        ++objectCount;
        if (ColumnText(row, 1) == "prefs") {
            prefsType = ColumnText(row, 0);
        }
    });
    if (rc != SQLITE_DONE) {
        return SqliteProblem(db, rc);
    }
    Reading reading;
    if (prefsType.empty()) {
        if (objectCount > 0) {
            return Problem(Verdict::Unreadable, "the database holds other tables and no prefs table");
        }
        return reading;
    }
    if (prefsType != "table") {
        return Problem(Verdict::Unreadable, "its 'prefs' is a " + Printable(prefsType) + ", not a table");
    }
    std::string columnProblem = CheckColumns(db, rc);
    if (rc != SQLITE_DONE) {
        return SqliteProblem(db, rc);
    }
    if (!columnProblem.empty()) {
        return Problem(Verdict::Unreadable, columnProblem);
    }

    // Phase 3: every row, those that match their kind into the values.
    reading.hasTable = true;
    rc = Query(db, "SELECT key, kind, value FROM prefs",
               [&](sqlite3_stmt* row) { ReadRow(row, fileName, reading); });
    if (rc != SQLITE_DONE) {
        return SqliteProblem(db, rc);
    }
    return reading;
}

struct Opened {
    Connection db;
    Reading reading;
    // Why writes cannot reach the file; empty when they can.
    std::string notWritable;
    // The disk had no room for SQLite's index beside the file: the store was read as it stands.
    bool diskFull = false;
};

constexpr const char* kDiskFull = "the disk is full";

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

// Opens the file, reads it and, when it is a store that can be written, readies it for writes.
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

// Moves the file and its companions to the first free "FILE.unreadable-N"; empty or what failed.
std::string MoveAside(const fs::path& file, std::string& keptAs) {
    for (int number = 1; number <= kMaxAsideNumber; ++number) {
        fs::path target = WithSuffix(file, ".unreadable-" + std::to_string(number));
        bool taken = Exists(target);
        for (const char* suffix : kCompanionSuffixes) {
            taken = taken || Exists(WithSuffix(target, suffix));
        }
        if (taken) {
            continue;
        }
        if (int error = RenameNoReplace(file, target); error != 0) {
            if (error == EEXIST) {
                continue;
            }
            return "renaming it to " + target.string() + " failed: " + ErrnoText(error);
        }
        for (const char* suffix : kCompanionSuffixes) {
            fs::path companion = WithSuffix(file, suffix);
            if (!Exists(companion)) {
                continue;
            }
            if (int error = RenameNoReplace(companion, WithSuffix(target, suffix)); error != 0) {
                return "it was moved to " + target.string() + " but renaming " + companion.string() +
                       " failed: " + ErrnoText(error);
            }
        }
        keptAs = target.string();
        return {};
    }
    return "every name up to " + file.string() + ".unreadable-" + std::to_string(kMaxAsideNumber) +
           " is taken";
}

// An exclusive lock on the folder itself (flock on the folder's descriptor): no file to create, so
// it works in a read-only folder and on a full disk, and the system drops it when the program
// ends, however it ends.
struct FolderLock {
    int fd = -1;
    std::string problem;

    explicit FolderLock(const fs::path& dir) {
        fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            // A folder that cannot be opened for reading cannot hold a store another game uses
            // either; what goes wrong with it is said when the file is opened.
            return;
        }
        int rc = 0;
        do {
            rc = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0 && errno == EWOULDBLOCK) {
            problem = dir.string() +
                      ": another game is running on this folder of saved progress; it keeps its "
                      "own copy of the progress and would overwrite this one's, so close it first";
            ::close(fd);
            fd = -1;
        }
    }
    ~FolderLock() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    int Release() { return std::exchange(fd, -1); }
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
    // One game per folder: two would each keep their own copy of the values and overwrite the
    // other's writes. The lock lives as long as the store, which is the life of the program.
    FolderLock lock(dir);
    if (!lock.problem.empty()) {
        return Failure(lock.problem);
    }

    const fs::path file = dir / kFileName;
    const std::string fileName = file.string();
    OpenResult result;
    // The second round opens the new store after an unreadable file was moved aside.
    for (int round = 0; round < 2; ++round) {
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
                         Values values, int folderLock)
    : CachedPrefs(std::move(values)), file_(std::move(file)), db_(db), upsert_(upsert),
      notWritable_(std::move(notWritable)), folderLock_(folderLock) {}

SqlitePrefs::~SqlitePrefs() {
    sqlite3_finalize(upsert_);
    // The last read-write close folds the -wal into the file and removes -wal and -shm.
    sqlite3_close_v2(db_);
    if (folderLock_ >= 0) {
        ::close(folderLock_);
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
    if (!earlier.empty() && CommitKeys(earlier).empty()) {
        for (const std::string& key : earlier) {
            unsaved_.erase(key);
        }
        TraceWrites(earlier, true);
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
