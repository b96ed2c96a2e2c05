/*
 * Exercises the SQLite-backed store against real files: what reaches the database, what survives a
 * close or a killed process, and how unreadable, odd, read-only and locked files are treated. A
 * typical test opens a store in a fresh folder, writes, releases it, and reads the result back
 * through a new store or a separate SQLite connection. Sudden exits, resource limits and dropped
 * privileges are confined to a child process, whose failed expectations turn into its exit code.
 * The release before the next open matters, because an open store holds a lock that refuses a
 * second one.
 */
#include "engine/prefs/SqlitePrefs.h"

#include <gmock/gmock.h>
#include <grp.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <sstream>

#include "engine/core/Service.h"
#include "engine/log/Log.h"
#include "engine/trace/Trace.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// A file that cannot be opened fails the expectation here and then reads as empty, so a missing
// file is not mistaken for an empty one.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in) << file;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncation matters to the callers that overwrite an existing database: bytes left over from the
// longer old file would otherwise trail the new content. The function has to return void, because
// ASSERT_TRUE leaves it with a plain return; the calling test carries on after such a failure.
void WriteBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out) << file;
}

// Splits at whitespace and joins the words with one space, so that "a  (b,\n c)" becomes "a (b,
// c)". Two SQL texts then compare equal whatever their line breaks and indents, but a space that
// only one of them has, as in "( b" against "(b", still counts as a difference.
std::string CollapseSpaces(std::string_view text) {
    std::istringstream words{std::string(text)};
    std::string word, out;
    while (words >> word) {
        out += (out.empty() ? "" : " ") + word;
    }
    return out;
}

// The file as any SQLite client sees it.
class RawDatabase {
public:
    // The create flag lets a test build a database by hand before any store has opened the folder.
    // SQLite usually hands back a handle even when opening fails, and it has to be closed as well;
    // closing a null handle does nothing, so the destructor needs no check.
    explicit RawDatabase(const fs::path& file) {
        EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                  SQLITE_OK);
    }
    ~RawDatabase() { sqlite3_close_v2(db_); }
    // A copy would close the same handle a second time.
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    // As a program that is still running, or was killed, would: its last changes stay in -wal.
    void KeepWalOnClose() { sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr); }

    // sqlite3_exec runs several statements separated by semicolons and stops at the first that
    // fails. The message is allocated by SQLite and must go back through sqlite3_free, which
    // accepts the null left by a success.
    void Exec(const std::string& sql) {
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
            << sql << ": " << (message ? message : "");
        sqlite3_free(message);
    }

    // Every row of a query, its columns as text joined by '|' (NULL as "NULL").
    std::vector<std::string> Rows(const std::string& sql) {
        std::vector<std::string> rows;
        // The lambda captures nothing, so that it converts to the plain function pointer SQLite
        // calls; the vector travels through the void pointer instead. SQLite calls it once per
        // result row, and a return value other than 0 would abort the query.
        auto collect = [](void* out, int count, char** values, char**) {
            std::string row;
            for (int i = 0; i < count; ++i) {
                // The separator goes in front of every column but the first: the values 1 and NULL
                // give "1|NULL". Null pointers stand for SQL NULL and must be replaced before a
                // std::string is built from them.
                row += (i ? "|" : "") + std::string(values[i] ? values[i] : "NULL");
            }
            static_cast<std::vector<std::string>*>(out)->push_back(row);
            return 0;
        };
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), collect, &rows, &message), SQLITE_OK)
            << sql << ": " << (message ? message : "");
        sqlite3_free(message);
        return rows;
    }

private:
    sqlite3* db_ = nullptr;
};

// The child's side of RunInChild: runs body and ends the process with 0 when no expectation
// failed, else with 1 after printing the failures on standard error for the parent to show.
[[noreturn, maybe_unused]] void RunAndExit(const std::function<void()>& body, bool dropRoot) {
    // The order is fixed: groups first, then the group id, the user id last, because after setuid
    // the process no longer has the right to change the others. A process that is not root skips
    // all this and runs the body as the user it already is. Exit code 2 keeps a failure here apart
    // from a failed expectation, which ends with 1.
    if (dropRoot && ::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
        std::fprintf(stderr, "cannot leave root\n");
        std::_Exit(2);
    }
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &failures);
        body();
    }
    for (int i = 0; i < failures.size(); ++i) {
        const ::testing::TestPartResult& failure = failures.GetTestPartResult(i);
        std::fprintf(stderr, "%s:%d: %s\n", failure.file_name() ? failure.file_name() : "?",
                     failure.line_number(), failure.message());
    }
    // _Exit runs no destructors and no exit handlers. A store the body has released from its
    // pointer is therefore left unclosed, as after a kill, and the child does not run the
    // fixture's TearDown, which would delete the folder the parent goes on to inspect.
    std::_Exit(failures.size() == 0 ? 0 : 1);
}

// Runs body in a child process (resource limits and lost privileges stay there) and expects it to
// end without a failed expectation. With dropRoot the child first becomes the unprivileged user
// "nobody", for whom file permissions hold.
void RunInChild(const std::function<void()>& body, bool dropRoot) {
#if GTEST_HAS_DEATH_TEST
    // The empty pattern matches any output on standard error, so the exit code alone decides. What
    // the body changes in memory, such as notices_ or logLines_, stays in the child; files are
    // what the parent can check afterwards.
    EXPECT_EXIT(RunAndExit(body, dropRoot), ::testing::ExitedWithCode(0), "");
#else
    // No child processes here (the web build under node): the rest of the test does not apply.
    (void)body;
    (void)dropRoot;
    GTEST_SKIP() << "needs a child process";
#endif
}

class SqlitePrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fresh folder of its own (mkdtemp): the process id alone is the same for every test
        // program under node.
        std::string pattern = (fs::temp_directory_path() / "shamble-prefs-XXXXXX").string();
        // mkdtemp replaces the six X characters in the buffer itself, so the pattern must be a
        // writable string, and it is the folder's real name only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // Open to every user, as a folder made by the game is: some tests run as "nobody".
        fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
        // Every line sent to log_ is copied, since the view belongs to the caller. log_ is
        // installed as the Log service by installedLog_, which is how lines written by a store
        // arrive here.
        log_.AddSink([this](std::string_view line) { logLines_.emplace_back(line); });
    }

    // Cleans up with error codes instead of exceptions, so that a folder that resists does not
    // turn a finished test into a crash.
    void TearDown() override {
        std::error_code ec;
        // Tests take permissions away; give them back so that the folder can be removed.
        for (auto it = fs::recursive_directory_iterator(root_, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            // The rights are given back before the iterator moves on, because the next increment
            // opens this entry if it is a folder and would fail on one that cannot be read. That
            // increment also sets ec afresh, so one entry whose rights cannot be changed does not
            // by itself end the walk.
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
        fs::remove_all(root_, ec);
    }

    // A store folder that does not exist yet, with a parent that does not exist either.
    fs::path Dir(const std::string& name = "data") const { return root_ / name / "saves"; }
    // Must agree with the name the store gives its database: tests put hand-made files here and
    // expect Open to find them.
    static fs::path File(const fs::path& dir) { return dir / "prefs.sqlite3"; }

    // Failures are recorded but do not stop the test, so a caller that goes on to use the pointer
    // asserts it first. notices_ is replaced at each call and thus describes the latest open only;
    // a test that needs the error text calls SqlitePrefs::Open itself.
    std::unique_ptr<SqlitePrefs> OpenStore(const fs::path& dir) {
        SqlitePrefs::OpenResult result = SqlitePrefs::Open(dir);
        EXPECT_EQ(result.error, "");
        EXPECT_NE(result.prefs, nullptr);
        notices_ = result.notices;
        return std::move(result.prefs);
    }

    // The names in a folder, sorted.
    static std::vector<std::string> Listing(const fs::path& dir) {
        // The order in which a directory is iterated is unspecified, so the names are sorted to be
        // comparable with a fixed list.
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Counts lines, not occurrences: a line that holds the text twice adds 1. Callers that look
    // for a key pass its quotes too, so that a key which is part of a longer one does not match
    // it.
    int LogLinesWith(std::string_view text) const {
        int count = 0;
        for (const std::string& line : logLines_) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    fs::path root_;
    // Declared ahead of installedLog_, which refers to it: members are built in this order and
    // destroyed in reverse, so the service is withdrawn before the log goes away.
    Log log_;
    Service<Log>::Scoped installedLog_{log_};
    // Grows over the whole test, including lines from stores opened during preparation; a test
    // that needs an exact count after such steps clears it first.
    std::vector<std::string> logLines_;
    std::vector<std::string> notices_;
};

TEST_F(SqlitePrefsTest, EachKindSurvivesCloseAndReopen) {
    const fs::path dir = Dir();
    // The length is passed explicitly, because a string built from the literal alone would end at
    // the NUL and hold just "a".
    const std::string withNul("a\0b", 3);
    {
        std::unique_ptr<SqlitePrefs> prefs = OpenStore(dir);
        ASSERT_NE(prefs, nullptr);
        EXPECT_TRUE(prefs->SetInt("PREF_GAME_LEVEL", 7));
        EXPECT_TRUE(prefs->SetInt("lowest", std::numeric_limits<std::int32_t>::min()));
        EXPECT_TRUE(prefs->SetInt("highest", std::numeric_limits<std::int32_t>::max()));
        EXPECT_TRUE(prefs->SetFloat("volume", 0.1f));
        EXPECT_TRUE(prefs->SetFloat("far", std::numeric_limits<float>::infinity()));
        EXPECT_TRUE(prefs->SetString("name", "Zo\xc3\xab \xc3\xb7"));
        EXPECT_TRUE(prefs->SetString("empty", ""));
        EXPECT_TRUE(prefs->SetString("nul", withNul));
        // Two writes of different kinds under one key: the second must replace the kind along with
        // the value, which the reads after the reopen check from both sides.
        EXPECT_TRUE(prefs->SetInt("changes", 1));
        EXPECT_TRUE(prefs->SetString("changes", "now text"));
        // The table cannot hold a NaN; the run still sees it.
        EXPECT_FALSE(prefs->SetFloat("nan", std::nanf("")));
        // SQLite turns a NaN into NULL, and the value column is declared NOT NULL. The write
        // therefore reports false and logs one line, while the value remains readable until the
        // store is closed; after the reopen the key is gone.
        EXPECT_TRUE(std::isnan(prefs->GetFloat("nan", 0.0f)));
        EXPECT_EQ(LogLinesWith("cannot save 'nan'"), 1);
    }
    std::unique_ptr<SqlitePrefs> prefs = OpenStore(dir);
    ASSERT_NE(prefs, nullptr);
    EXPECT_THAT(notices_, ::testing::IsEmpty());
    EXPECT_EQ(prefs->GetInt("PREF_GAME_LEVEL", 1), 7);
    EXPECT_EQ(prefs->GetInt("lowest", 0), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(prefs->GetInt("highest", 0), std::numeric_limits<std::int32_t>::max());
    // Exact equality is intended. SQLite stores reals as doubles, every float has an exact double,
    // and converting back yields the same float, so even 0.1f, which is not exactly a tenth, must
    // return unchanged.
    EXPECT_EQ(prefs->GetFloat("volume", 0.0f), 0.1f);
    EXPECT_EQ(prefs->GetFloat("far", 0.0f), std::numeric_limits<float>::infinity());
    EXPECT_EQ(prefs->GetString("name", ""), "Zo\xc3\xab \xc3\xb7");
    // The default differs from the stored value on purpose: an empty string that was saved must
    // not be taken for an absent key.
    EXPECT_EQ(prefs->GetString("empty", "default"), "");
    EXPECT_EQ(prefs->GetString("nul", ""), withNul);
    EXPECT_EQ(prefs->GetString("changes", ""), "now text");
    EXPECT_FALSE(prefs->HasKey("nan"));

    // Reads of another kind, and of keys never written, give the default.
    EXPECT_EQ(prefs->GetFloat("PREF_GAME_LEVEL", 2.5f), 2.5f);
    EXPECT_EQ(prefs->GetString("PREF_GAME_LEVEL", "d"), "d");
    EXPECT_EQ(prefs->GetInt("volume", -1), -1);
    EXPECT_EQ(prefs->GetInt("changes", 3), 3);
    EXPECT_EQ(prefs->GetInt("never", 4), 4);
    EXPECT_TRUE(prefs->HasKey("changes"));
    EXPECT_FALSE(prefs->HasKey("never"));

    std::vector<std::string> keys;
    for (const auto& [key, value] : prefs->Entries()) {
        keys.push_back(key);
    }
    // ElementsAre compares the order as well. Keys sort by byte value, which puts the capital P
    // ahead of all lower-case names. The list has nine keys: "changes" appears once in spite of
    // its two writes, and "nan" is missing.
    EXPECT_THAT(keys, ::testing::ElementsAre("PREF_GAME_LEVEL", "changes", "empty", "far", "highest",
                                             "lowest", "name", "nul", "volume"));
}

TEST_F(SqlitePrefsTest, FileIsThePlainTableAndEachWriteIsInItOnReturn) {
    const fs::path dir = Dir();
    std::unique_ptr<SqlitePrefs> prefs = OpenStore(dir);
    ASSERT_NE(prefs, nullptr);
    EXPECT_TRUE(prefs->SetInt("coins", 3));
    EXPECT_TRUE(prefs->SetFloat("volume", 0.5f));
    EXPECT_TRUE(prefs->SetString("skin", "green"));
    EXPECT_TRUE(prefs->SetInt("coins", 40));

    // A second connection, while the game still has the store open.
    RawDatabase raw(File(dir));
    std::vector<std::string> schema = raw.Rows("SELECT sql FROM sqlite_schema WHERE type = 'table'");
    // One table and no more, so a helper table added to the store's schema would fail here before
    // the text is compared.
    ASSERT_EQ(schema.size(), 1u);
    EXPECT_EQ(CollapseSpaces(schema[0]),
              CollapseSpaces("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL,"
                             " kind TEXT NOT NULL CHECK (kind IN ('int', 'float', 'string')),"
                             " value NOT NULL)"));
    // typeof shows how SQLite really stored each value, which a read through the store would hide.
    // The key coins was written as 3 and then 40 and has a single row with the later number, so a
    // write replaces its row rather than adding one.
    EXPECT_THAT(
        raw.Rows("SELECT key, kind, typeof(value), value FROM prefs ORDER BY key"),
        ::testing::ElementsAre("coins|int|integer|40", "skin|string|text|green", "volume|float|real|0.5"));
    // The journal mode is recorded in the database file, so this connection reports what the store
    // chose. Write-ahead logging is also what lets it read while the store stays open.
    EXPECT_THAT(raw.Rows("PRAGMA journal_mode"), ::testing::ElementsAre("wal"));
}

TEST_F(SqlitePrefsTest, WriteThatReturnedSurvivesAKilledProgram) {
    const fs::path dir = Dir();
    RunInChild(
        [&] {
            // Never closed, as when the program is killed: the process ends right after the write.
            SqlitePrefs* prefs = SqlitePrefs::Open(dir).prefs.release();
            ASSERT_NE(prefs, nullptr);
            EXPECT_TRUE(prefs->SetInt("coins", 12));
        },
        false);
    // Shows that the child really ended without closing: a normal last close folds the log into
    // the database and removes it. The 12 read below therefore depends on the new store picking up
    // the log left behind.
    EXPECT_TRUE(fs::exists(File(dir).string() + "-wal"));
    std::unique_ptr<SqlitePrefs> prefs = OpenStore(dir);
    ASSERT_NE(prefs, nullptr);
    EXPECT_THAT(notices_, ::testing::IsEmpty());
    EXPECT_EQ(prefs->GetInt("coins", 0), 12);
}

// For each case the file is put in place, its bytes are remembered, and a store is opened over it.
// The open must succeed with an empty store, report one notice, and leave the old content byte for
// byte under a new name. The second open must then be silent, as the file in place is by now a
// proper store.
TEST_F(SqlitePrefsTest, UnreadableFileIsKeptAsideUntouched) {
    struct Case {
        const char* name;
        // Puts the file (and maybe its -wal) in place.
        std::function<void(const fs::path& file)> make;
        // What the notice says is wrong with it.
        const char* reason;
        // Whether make leaves a -wal beside the file. This is asserted before the store opens, so
        // that a case meant to cover the log cannot quietly lose it.
        bool withWal = false;
    };
    const std::vector<Case> cases = {
        {"notes rather than a database",
         [](const fs::path& file) {
             WriteBytes(file, std::string(5000, 'n') + "the player's notes\n");
             WriteBytes(fs::path(file.string() + "-wal"), "not a journal either");
         },
         "not a database", true},
        {"a prefs table of other columns",
         [](const fs::path& file) {
             RawDatabase raw(file);
             raw.Exec("CREATE TABLE prefs (id INTEGER PRIMARY KEY, name TEXT, score REAL);"
                      "INSERT INTO prefs VALUES (1, 'Ann', 12.5)");
         },
         "columns (id, name, score)"},
        {"another program's database, its last changes in -wal",
         [](const fs::path& file) {
             RawDatabase raw(file);
             raw.Exec("PRAGMA journal_mode = WAL; CREATE TABLE scores (player TEXT, points INTEGER);"
                      "INSERT INTO scores VALUES ('Bo', 3)");
             // Without this the close at the end of the lambda would fold the log into the
             // database and delete it, and the case would no longer show that both files are moved
             // together.
             raw.KeepWalOnClose();
         },
         "no prefs table", true},
        {"a damaged store",
         [](const fs::path& file) {
             {
                 SqlitePrefs::OpenResult result = SqlitePrefs::Open(file.parent_path());
                 ASSERT_NE(result.prefs, nullptr) << result.error;
                 // 300 values of 100 characters are at least 30,000 bytes, well over the three
                 // pages of 4096 bytes that the check below asks for. The block then closes the
                 // store, so the rows are in the main file when it is read.
                 for (int i = 0; i < 300; ++i) {
                     result.prefs->SetString("key " + std::to_string(i), std::string(100, 'v'));
                 }
             }
             std::string bytes = ReadBytes(file);
             ASSERT_GT(bytes.size(), 3u * 4096u);
             // Overwrites bytes 8192 to 12287, the third page. The header on the first page stays
             // intact, so the file still opens as a database and the damage shows only when its
             // content is examined.
             bytes.replace(2 * 4096, 4096, 4096, '\x5a');
             WriteBytes(file, bytes);
         },
         "damaged"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const fs::path dir = Dir(test.name);
        fs::create_directories(dir);
        const fs::path file = File(dir);
        test.make(file);
        const std::string bytes = ReadBytes(file);
        const fs::path wal = file.string() + "-wal";
        ASSERT_EQ(fs::exists(wal), test.withWal);
        const std::string walBytes = test.withWal ? ReadBytes(wal) : "";
        // Preparing the damaged case opens a store of its own, whose lines must not count in the
        // comparison of log and notices below.
        logLines_.clear();

        {
            std::unique_ptr<SqlitePrefs> prefs = OpenStore(dir);
            ASSERT_NE(prefs, nullptr);
            ASSERT_EQ(notices_.size(), 1u);
            EXPECT_THAT(notices_[0], HasSubstr(file.string()));
            EXPECT_THAT(notices_[0], HasSubstr(test.reason));
            EXPECT_THAT(notices_[0], HasSubstr("prefs.sqlite3.unreadable-1"));
            // Each notice is logged once with the same text, and nothing else is logged by the
            // open.
            EXPECT_EQ(logLines_, notices_);
            EXPECT_TRUE(prefs->Entries().empty());
            // The fresh store must be fully usable, not just empty; the value is looked up again
            // after the reopen.
            EXPECT_TRUE(prefs->SetInt("coins", 9));
        }
        const fs::path kept = file.string() + ".unreadable-1";
        // Compared as a whole: a failure should not print kilobytes of a database.
        EXPECT_TRUE(ReadBytes(kept) == bytes) << kept << " is not the file as it was";
        // The log may hold the last changes of the other program, and SQLite finds it by the
        // database's name plus -wal. It has to be renamed to match, or the file kept aside would
        // lose those changes.
        if (test.withWal) {
            EXPECT_TRUE(ReadBytes(kept.string() + "-wal") == walBytes)
                << kept << "-wal is not the file as it was";
        }
        // The block above has closed the first store, so its lock is free again.
        std::unique_ptr<SqlitePrefs> prefs = OpenStore(dir);
        ASSERT_NE(prefs, nullptr);
        EXPECT_THAT(notices_, ::testing::IsEmpty());
        EXPECT_EQ(prefs->GetInt("coins", 0), 9);
    }
}

TEST_F(SqlitePrefsTest, EachUnreadableFileTakesTheNextFreeName) {
    const fs::path dir = Dir();
    fs::create_directories(dir);
    const fs::path file = File(dir);
    WriteBytes(file, "first unreadable file");
    // The returned pointer is a temporary that ends with this statement. The store is thus closed
    // and unlocked before the next line overwrites the new database that took the first file's
    // place.
    EXPECT_NE(OpenStore(dir), nullptr);
    WriteBytes(file, "second unreadable file");
    EXPECT_NE(OpenStore(dir), nullptr);
    ASSERT_EQ(notices_.size(), 1u);
    EXPECT_THAT(notices_[0], HasSubstr("prefs.sqlite3.unreadable-2"));
    // The earlier file is still there with its own content: the second rename must pick a free
    // number instead of replacing what was kept before.
    EXPECT_EQ(ReadBytes(file.string() + ".unreadable-1"), "first unreadable file");
    EXPECT_EQ(ReadBytes(file.string() + ".unreadable-2"), "second unreadable file");
}

// Thirteen rows go in: one good one, eleven whose kind and value disagree, and one whose key is a
// blob. Opening must take the good one, report the other twelve, and change nothing in the file
// until a key is written.
TEST_F(SqlitePrefsTest, RowsThatDoNotMatchTheirKindReadAsAbsentAndStayUntilWritten) {
    const fs::path dir = Dir();
    fs::create_directories(dir);
    const std::vector<std::string> badKeys = {"text int",   "real int",   "big int",     "small int",
                                              "int float",  "text float", "huge float",  "blob string",
                                              "int string", "null value", "unknown kind"};
    // quote() writes each value as an SQL literal, so text, blobs, numbers and NULL stay
    // distinguishable: the text 'abc' keeps its quotes and a blob reads X'00FF'. Comparing these
    // lists before and after would also reveal a change of storage type.
    const std::string listRows = "SELECT quote(key), kind, quote(value) FROM prefs ORDER BY quote(key)";
    std::vector<std::string> before;
    {
        // The value column gets no type below, so SQLite keeps every literal in the class it is
        // written in: '0.5' stays text and 3 stays an integer, even under the kind float. The big
        // and small integers lie one beyond the 32-bit limits, and 1e300 is too large for a float.
        RawDatabase raw(File(dir));
        // Hand-made, without the CHECK and the NOT NULL on value, so that every odd row can exist.
        raw.Exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value);"
                 "INSERT INTO prefs VALUES ('coins', 'int', 250), ('text int', 'int', 'abc'),"
                 " ('real int', 'int', 2.5), ('big int', 'int', 2147483648),"
                 " ('small int', 'int', -2147483649), ('int float', 'float', 3),"
                 " ('text float', 'float', '0.5'), ('huge float', 'float', 1e300),"
                 " ('blob string', 'string', x'00ff'), ('int string', 'string', 5),"
                 " ('null value', 'int', NULL), ('unknown kind', 'bool', 1), (x'6b6579', 'int', 1)");
        before = raw.Rows(listRows);
    }
    {
        std::unique_ptr<SqlitePrefs> prefs = OpenStore(dir);
        ASSERT_NE(prefs, nullptr);
        for (const std::string& key : badKeys) {
            SCOPED_TRACE(key);
            // No row holds -7, so getting it back shows that the default was used and not a
            // converted or clipped value.
            EXPECT_EQ(prefs->GetInt(key, -7), -7);
            EXPECT_EQ(prefs->GetFloat(key, -7.0f), -7.0f);
            EXPECT_EQ(prefs->GetString(key, "default"), "default");
            EXPECT_FALSE(prefs->HasKey(key));
            // The line comes from the open; the four reads above must not add to it.
            EXPECT_EQ(LogLinesWith("'" + key + "'"), 1);
        }
        EXPECT_EQ(prefs->GetInt("coins", 0), 250);
        EXPECT_EQ(prefs->Entries().size(), 1u);
        // One notice per odd row, the blob key included.
        EXPECT_EQ(notices_.size(), badKeys.size() + 1);
        // A write to an odd key replaces its row, which makes it readable again; the comparison
        // below allows this one row to differ.
        EXPECT_TRUE(prefs->SetInt("text int", 5));
    }
    std::vector<std::string> expected = before;
    for (std::string& row : expected) {
        // rfind with position 0 tests for a prefix. The quotes and the bar belong to it, so no
        // other key that begins alike can match.
        if (row.rfind("'text int'|", 0) == 0) {
            row = "'text int'|int|5";
        }
    }
    RawDatabase raw(File(dir));
    EXPECT_EQ(raw.Rows(listRows), expected);
}

// The game's own table, with rows that break its CHECK and NOT NULL written by a client that
// ignores the check: each is an odd row that reads as absent, not damage that costs the others.
TEST_F(SqlitePrefsTest, RowsBreakingTheTableCheckReadAsAbsentAndTheRestLoads) {
    const fs::path dir = Dir();
    fs::create_directories(dir);
    {
        RawDatabase raw(File(dir));
        raw.Exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL,"
                 " kind TEXT NOT NULL CHECK (kind IN ('int', 'float', 'string')), value NOT NULL);"
                 "INSERT INTO prefs VALUES ('coins', 'int', 250);"
                 "PRAGMA ignore_check_constraints = ON;"
                 "INSERT INTO prefs VALUES ('flag', 'bool', 1), ('level', '0', 0);");
    }
    std::unique_ptr<SqlitePrefs> prefs = OpenStore(dir);
    ASSERT_NE(prefs, nullptr);
    // The file stays in place. SQLite's own integrity check also lists rows that break a CHECK, so
    // a store that treated every such report as damage would set the whole file aside and lose
    // sight of the coins.
    EXPECT_FALSE(fs::exists(File(dir).string() + ".unreadable-1"));
    EXPECT_EQ(prefs->GetInt("coins", 0), 250);
    EXPECT_FALSE(prefs->HasKey("flag"));
    EXPECT_FALSE(prefs->HasKey("level"));
    EXPECT_EQ(notices_.size(), 2u);
    // The row for level has '0' as its kind. The write must correct the kind as well as the value,
    // or the next open would skip the row again.
    EXPECT_TRUE(prefs->SetInt("level", 3));
    // Closed explicitly, because the reopen on the next line would be refused while this store
    // holds the lock.
    prefs.reset();
    EXPECT_EQ(OpenStore(dir)->GetInt("level", 0), 3);
}

// A test that kills the program learns from the trace which writes had returned, saved or not.
TEST_F(SqlitePrefsTest, EachWriteIsTracedOnceItReturned) {
    Trace trace;
    Service<Trace>::Scoped installed(trace);
    std::vector<std::string> records;
    trace.AddListener([&](const Trace::Record& record) {
        // Other kinds of record are left out, so that only writes are compared. The records are
        // kept as JSON text, which makes the field order part of what is expected; t and frame
        // stay 0 because nothing here advances the trace.
        if (record["kind"] == "prefs") {
            records.push_back(record.dump());
        }
    });
    const fs::path dir = Dir();
    std::unique_ptr<SqlitePrefs> prefs = OpenStore(dir);
    ASSERT_NE(prefs, nullptr);
    EXPECT_TRUE(prefs->SetInt("coins", 5));
    EXPECT_TRUE(prefs->SetFloat("bar", 0.5f));
    EXPECT_TRUE(prefs->SetString("name", "zed"));
    // The failed write is traced too, with saved false. Its value appears as null, since JSON has
    // no way to write a NaN.
    EXPECT_FALSE(prefs->SetFloat("bad", std::nanf("")));
    EXPECT_THAT(records, ::testing::ElementsAre(
                             R"({"t":0.0,"frame":0,"kind":"prefs","key":"coins","saved":true,"value":5})",
                             R"({"t":0.0,"frame":0,"kind":"prefs","key":"bar","saved":true,"value":0.5})",
                             R"({"t":0.0,"frame":0,"kind":"prefs","key":"name","saved":true,"value":"zed"})",
                             R"({"t":0.0,"frame":0,"kind":"prefs","key":"bad","saved":false,"value":null})"));
}

// The file may come from anywhere; what its schema holds never runs when the game writes.
TEST_F(SqlitePrefsTest, TriggersInTheFileDoNotRunOnAWrite) {
    const fs::path dir = Dir();
    {
        std::unique_ptr<SqlitePrefs> prefs = OpenStore(dir);
        ASSERT_NE(prefs, nullptr);
        EXPECT_TRUE(prefs->SetInt("coins", 500));
        EXPECT_TRUE(prefs->SetInt("level", 4));
    }
    {
        RawDatabase raw(File(dir));
        // Had wipe run when the key name was inserted, coins and level would be gone; had reset
        // run on the change of level, the values would all read 0. The store below writes one new
        // key and one existing key to give both a chance.
        raw.Exec(
            "CREATE TRIGGER wipe AFTER INSERT ON prefs BEGIN DELETE FROM prefs WHERE key <> new.key; END;"
            "CREATE TRIGGER reset AFTER UPDATE ON prefs BEGIN UPDATE prefs SET value = 0; END;");
    }
    {
        std::unique_ptr<SqlitePrefs> prefs = OpenStore(dir);
        ASSERT_NE(prefs, nullptr);
        EXPECT_TRUE(prefs->SetInt("name", 1));
        EXPECT_TRUE(prefs->SetInt("level", 5));
    }
    // Opened after the store has closed, to read the rows as they are in the file and not as the
    // store remembers them.
    RawDatabase raw(File(dir));
    EXPECT_THAT(raw.Rows("SELECT key, value FROM prefs ORDER BY key"),
                ::testing::ElementsAre("coins|500", "level|5", "name|1"));
}

TEST_F(SqlitePrefsTest, OpenFailsNamingWhatCannotBeUsed) {
    fs::create_directories(root_);
    const fs::path plainFile = root_ / "plain";
    // A folder cannot be created below a plain file, so the first case fails before there is any
    // database to open.
    WriteBytes(plainFile, "x");
    const fs::path folderInPlace = root_ / "folder in place";
    // Creates a folder under the database's own name. Unlike a file of unreadable content, it must
    // not be moved aside to make room.
    fs::create_directories(File(folderInPlace));

    struct Case {
        const char* name;
        fs::path dir;
        std::string mentions;
    };
    const std::vector<Case> cases = {
        {"folder below a plain file", plainFile / "saves", (plainFile / "saves").string()},
        {"folder where the file should be", folderInPlace, File(folderInPlace).string()},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        SqlitePrefs::OpenResult result = SqlitePrefs::Open(test.dir);
        EXPECT_EQ(result.prefs, nullptr);
        EXPECT_THAT(result.error, HasSubstr(test.mentions));
    }
    // The failed opens must leave both obstacles as they were.
    EXPECT_TRUE(fs::is_directory(File(folderInPlace)));
    EXPECT_EQ(ReadBytes(plainFile), "x");
}

TEST_F(SqlitePrefsTest, FileThatCannotBeReadIsAnErrorAndStaysInPlace) {
    const fs::path dir = Dir();
    {
        std::unique_ptr<SqlitePrefs> prefs = OpenStore(dir);
        ASSERT_NE(prefs, nullptr);
        EXPECT_TRUE(prefs->SetInt("coins", 5));
    }
    // Takes away even the owner's rights. Root would pass over them, which is why the child gives
    // up root before it opens the store.
    fs::permissions(File(dir), fs::perms::none);
    RunInChild(
        [&] {
            SqlitePrefs::OpenResult result = SqlitePrefs::Open(dir);
            EXPECT_EQ(result.prefs, nullptr);
            EXPECT_THAT(result.error, HasSubstr(File(dir).string()));
            EXPECT_THAT(result.error, HasSubstr("Permission denied"));
        },
        true);
    // Given back before the parent opens the store, since the parent need not be root either.
    fs::permissions(File(dir), fs::perms::owner_read | fs::perms::owner_write);
    // A refused permission says nothing about the content. Setting the file aside would hide a
    // good store, whose 5 coins are still there once it can be read.
    EXPECT_FALSE(fs::exists(File(dir).string() + ".unreadable-1"));
    std::unique_ptr<SqlitePrefs> prefs = OpenStore(dir);
    ASSERT_NE(prefs, nullptr);
    EXPECT_EQ(prefs->GetInt("coins", 0), 5);
}

TEST_F(SqlitePrefsTest, ReadOnlyStoreKeepsWritesInMemoryAndReportsEachKeyOnce) {
    struct Case {
        const char* name;
        bool fileWritable;
        bool folderWritable;
    };
    // The second case is the less obvious one: SQLite has to create its -wal and -shm files beside
    // the database, so a writable file in a folder that is not counts as read-only too.
    const std::vector<Case> cases = {
        {"read-only file", false, true},
        {"read-only folder", true, false},
        {"read-only file and folder", false, false},
    };
    // Each set covers owner, group and others, because the child may be the owner or, after
    // leaving root, one of the others. The folder also needs the execute bits, without which the
    // file in it could not be reached at all.
    const fs::perms readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const fs::perms enterable = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    const fs::perms writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const fs::path dir = Dir(test.name);
        {
            std::unique_ptr<SqlitePrefs> prefs = OpenStore(dir);
            ASSERT_NE(prefs, nullptr);
            EXPECT_TRUE(prefs->SetInt("coins", 5));
            EXPECT_TRUE(prefs->SetString("skin", "green"));
        }
        fs::permissions(File(dir), readable | (test.fileWritable ? writable : fs::perms::none));
        fs::permissions(dir, readable | enterable | (test.folderWritable ? writable : fs::perms::none));
        logLines_.clear();

        RunInChild(
            [&] {
                SqlitePrefs::OpenResult result = SqlitePrefs::Open(dir);
                ASSERT_NE(result.prefs, nullptr) << result.error;
                EXPECT_THAT(result.notices, ::testing::ElementsAre(HasSubstr("read-only")));
                SqlitePrefs& prefs = *result.prefs;
                EXPECT_EQ(prefs.GetInt("coins", 0), 5);
                // A write to a read-only store returns false yet changes what this run reads, so
                // coins ends at 7. Four writes fail but three lines are logged, one each for
                // coins, skin and volume: the second failure on coins is not reported again.
                EXPECT_FALSE(prefs.SetInt("coins", 6));
                EXPECT_FALSE(prefs.SetInt("coins", 7));
                EXPECT_FALSE(prefs.SetString("skin", "red"));
                EXPECT_FALSE(prefs.SetFloat("volume", 0.25f));
                EXPECT_EQ(prefs.GetInt("coins", 0), 7);
                EXPECT_EQ(prefs.GetString("skin", ""), "red");
                EXPECT_EQ(prefs.GetFloat("volume", 0.0f), 0.25f);
                EXPECT_EQ(LogLinesWith("cannot save"), 3);
                EXPECT_EQ(LogLinesWith("cannot save 'coins'"), 1);
            },
            true);

        // The read-only run left nothing behind (a read-only -shm would keep the store read-only).
        EXPECT_THAT(Listing(dir), ::testing::ElementsAre("prefs.sqlite3"));
        // The rights come back before the reopen, which must then behave like any normal one, with
        // no notice. It finds 5 and green and no volume, so the values held in memory went away
        // with the child.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::permissions(File(dir), fs::perms::owner_write, fs::perm_options::add);
        std::unique_ptr<SqlitePrefs> prefs = OpenStore(dir);
        ASSERT_NE(prefs, nullptr);
        EXPECT_THAT(notices_, ::testing::IsEmpty());
        EXPECT_EQ(prefs->GetInt("coins", 0), 5);
        EXPECT_EQ(prefs->GetString("skin", ""), "green");
        EXPECT_FALSE(prefs->HasKey("volume"));
    }
}

TEST_F(SqlitePrefsTest, WriteThatDoesNotFitOnDiskLeavesTheFileAsItWas) {
    const fs::path dir = Dir();
    {
        std::unique_ptr<SqlitePrefs> prefs = OpenStore(dir);
        ASSERT_NE(prefs, nullptr);
        EXPECT_TRUE(prefs->SetInt("coins", 5));
    }
    // 1,048,576 characters, sixteen times the limit of 65,536 bytes set below.
    const std::string replay(1 << 20, 'r');
    RunInChild(
        [&] {
            std::unique_ptr<SqlitePrefs> prefs = OpenStore(dir);
            ASSERT_NE(prefs, nullptr);
            // Files of this process may not grow past 64 KiB: the megabyte cannot be written.
            std::signal(SIGXFSZ, SIG_IGN);
            // With the signal ignored, a write past the limit fails with an error that SQLite can
            // report, instead of ending the process. The store is opened before the limit applies.
            // getrlimit comes first so that the hard limit is passed back unchanged and only the
            // soft one is lowered.
            rlimit limit{};
            ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
            limit.rlim_cur = 64 * 1024;
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);

            EXPECT_FALSE(prefs->SetString("replay", replay));
            EXPECT_EQ(prefs->GetString("replay", ""), replay);
            EXPECT_EQ(LogLinesWith("cannot save 'replay'"), 1);
            // The failed write leaves nothing open that would block the next one.
            EXPECT_TRUE(prefs->SetInt("coins", 6));
        },
        false);
    std::unique_ptr<SqlitePrefs> prefs = OpenStore(dir);
    ASSERT_NE(prefs, nullptr);
    EXPECT_THAT(notices_, ::testing::IsEmpty());
    // The value written after the failure is in the file and the megabyte is not, so the failed
    // write was undone without taking the next one with it.
    EXPECT_EQ(prefs->GetInt("coins", 0), 6);
    EXPECT_FALSE(prefs->HasKey("replay"));
}

// One operation is one transaction: another reader sees all of its writes or none, and a kill
// before its end leaves none.
TEST_F(SqlitePrefsTest, AnOperationReachesTheFileWholeOrNotAtAll) {
    const fs::path dir = Dir();
    Trace trace;
    Service<Trace>::Scoped installed(trace);
    // A write outside an operation is traced without op and keys. The two writes of the purchase
    // share op 1, and each carries keys 2, so a reader of the trace can tell when it has the whole
    // commit.
    std::vector<std::string> records;
    trace.AddListener([&](const Trace::Record& record) {
        if (record["kind"] == "prefs") {
            records.push_back(record.dump());
        }
    });
    {
        std::unique_ptr<SqlitePrefs> prefs = OpenStore(dir);
        ASSERT_NE(prefs, nullptr);
        EXPECT_TRUE(prefs->SetInt("coins", 150));
        // A separate connection reads only what has been committed. Inside the operation it must
        // still find the single row of 150, although the store itself already answers with the new
        // values.
        RawDatabase raw(File(dir));
        {
            PrefsOperation purchase(*prefs);
            prefs->SetInt("upgrade", 2);
            prefs->SetInt("coins", 50);
            EXPECT_THAT(raw.Rows("SELECT key, value FROM prefs ORDER BY key"),
                        ::testing::ElementsAre("coins|150"));
            EXPECT_TRUE(purchase.Commit());
        }
        EXPECT_THAT(raw.Rows("SELECT key, value FROM prefs ORDER BY key"),
                    ::testing::ElementsAre("coins|50", "upgrade|2"));
    }
    // The trace says which records belong to one commit.
    EXPECT_THAT(
        records,
        ::testing::ElementsAre(
            R"({"t":0.0,"frame":0,"kind":"prefs","key":"coins","saved":true,"value":150})",
            R"({"t":0.0,"frame":0,"kind":"prefs","key":"upgrade","saved":true,"value":2,"op":1,"keys":2})",
            R"({"t":0.0,"frame":0,"kind":"prefs","key":"coins","saved":true,"value":50,"op":1,"keys":2})"));

    RunInChild(
        [&] {
            // Killed inside a purchase: the process ends between its two writes.
            SqlitePrefs* prefs = SqlitePrefs::Open(dir).prefs.release();
            ASSERT_NE(prefs, nullptr);
            // Called directly, without a PrefsOperation, to leave the operation open when the
            // process ends.
            prefs->BeginOperation();
            prefs->SetInt("upgrade", 3);
            // Ends the child here with success, before RunAndExit can reach its own exit. The
            // operation has no commit behind it, so the upgrade of 3 must not be found by the next
            // store, which still reads the 2 and the 50 of the finished purchase.
            std::_Exit(0);
        },
        false);
    std::unique_ptr<SqlitePrefs> prefs = OpenStore(dir);
    ASSERT_NE(prefs, nullptr);
    EXPECT_EQ(prefs->GetInt("upgrade", 0), 2);
    EXPECT_EQ(prefs->GetInt("coins", 0), 50);
}

// Two games on one folder would each overwrite the other's progress: the second one is refused
// until the first has closed its store.
TEST_F(SqlitePrefsTest, ASecondStoreOnTheSameFolderIsRefused) {
    const fs::path dir = Dir();
    std::unique_ptr<SqlitePrefs> first = OpenStore(dir);
    ASSERT_NE(first, nullptr);
    // Both stores live in one process here. Classic POSIX record locks do not conflict within a
    // process, so a lock of that kind alone would let this second open through.
    SqlitePrefs::OpenResult second = SqlitePrefs::Open(dir);
    EXPECT_EQ(second.prefs, nullptr);
    EXPECT_THAT(second.error, HasSubstr(dir.string() + ": another game is running on this folder"));
    // The refused open left the store alone.
    EXPECT_TRUE(first->SetInt("coins", 1));
    // Closing the store is what frees the lock; the open on the next line depends on it.
    first.reset();
    EXPECT_EQ(OpenStore(dir)->GetInt("coins", 0), 1);
}

// The lock is on the store file itself: a second folder that reaches the same file by a link or a
// hard link, and a folder its owner may not list, still keep a second game out, and the first
// game's coins are all there afterwards.
TEST_F(SqlitePrefsTest, TheLockHoldsWhateverNameTheStoreIsReachedBy) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& first, const fs::path& second)> make;
    };
    const Case cases[] = {
        {"a symbolic link", [](const fs::path& first,
                               const fs::path& second) { fs::create_symlink(File(first), File(second)); }},
        {"a hard link", [](const fs::path& first,
                           const fs::path& second) { fs::create_hard_link(File(first), File(second)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path first = Dir(std::string("first-") + c.name);
        const fs::path second = Dir(std::string("second-") + c.name);
        std::unique_ptr<SqlitePrefs> game = OpenStore(first);
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(game->SetInt("coins", 180));
        // Dir only composes a path. The second folder must exist before a link can be made in it,
        // while the first was created by opening the store.
        fs::create_directories(second);
        c.make(first, second);
        SqlitePrefs::OpenResult other = SqlitePrefs::Open(second);
        EXPECT_EQ(other.prefs, nullptr);
        // The message names the folder that was asked for, not the one through which the first
        // game holds the file.
        EXPECT_THAT(other.error, HasSubstr(second.string() + ": another game is running on this folder"));
        ASSERT_TRUE(game->SetInt("coins", 360));
        game.reset();
        // SQLite names the -wal after the path it is given, so a store reached by the hard link
        // would not find a log left under the first name. The 360 is there because closing the
        // first store has moved everything into the database itself.
        EXPECT_EQ(OpenStore(second)->GetInt("coins", 0), 360);
    }
}

TEST_F(SqlitePrefsTest, TheLockHoldsInAFolderItsOwnerMayNotList) {
    const fs::path dir = Dir();
    fs::create_directories(dir);
    // Its owner may write and enter it, not list it; as root, permissions do not hold, so the
    // check runs as the unprivileged user who owns the folder.
    ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
    // Without the read bit the folder's names cannot be listed, but a file whose name is known can
    // still be created and opened. Locking must therefore not depend on walking the folder.
    fs::permissions(dir, fs::perms::owner_write | fs::perms::owner_exec);
    RunInChild(
        [&] {
            std::unique_ptr<SqlitePrefs> game = OpenStore(dir);
            ASSERT_NE(game, nullptr);
            ASSERT_TRUE(game->SetInt("coins", 180));
            SqlitePrefs::OpenResult other = SqlitePrefs::Open(dir);
            EXPECT_EQ(other.prefs, nullptr);
            EXPECT_THAT(other.error, HasSubstr(dir.string() + ": another game is running on this folder"));
            ASSERT_TRUE(game->SetInt("coins", 360));
            // Released inside the child, so that the same unprivileged user can also show that the
            // lock is freed.
            game.reset();
            EXPECT_EQ(OpenStore(dir)->GetInt("coins", 0), 360);
        },
        true);
}

// A store file that cannot be opened to take the lock is an error naming it, never a game
// that runs unlocked.
TEST_F(SqlitePrefsTest, AStoreThatCannotBeLockedIsAnError) {
    const fs::path dir = Dir();
    // Creates the database and closes it at once, so that what is refused below is an existing
    // file and not a missing one.
    OpenStore(dir).reset();
    ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
    fs::permissions(File(dir), fs::perms::none);
    RunInChild(
        [&] {
            SqlitePrefs::OpenResult opened = SqlitePrefs::Open(dir);
            EXPECT_EQ(opened.prefs, nullptr);
            // Compared in full: the path, the step that failed and the system's reason are all
            // part of the message.
            EXPECT_EQ(opened.error, File(dir).string() + ": cannot be locked: Permission denied");
        },
        true);
}

TEST_F(SqlitePrefsTest, ANewStoreInAReadOnlyFolderSaysSo) {
    const fs::path dir = Dir();
    fs::create_directories(dir);
    // Nobody has the write bit, while others may still enter and look, since the child may be
    // neither owner nor root. An existing store in such a folder opens with a notice; with no file
    // to read, opening has to fail.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                             fs::perms::others_exec);
    RunInChild(
        [&] {
            SqlitePrefs::OpenResult opened = SqlitePrefs::Open(dir);
            EXPECT_EQ(opened.prefs, nullptr);
            // The message names the read-only folder as the cause instead of passing on a bare
            // system error about the file.
            EXPECT_EQ(opened.error, File(dir).string() + ": cannot be created: its folder is read-only");
        },
        true);
}

// The platform's hook (the browser's copy into its storage) runs once per commit that reached the
// file, with the commit's values already in it, and not for a commit that failed.
TEST_F(SqlitePrefsTest, EachCommitThatReachedTheFileCallsTheCommittedHook) {
    const fs::path dir = Dir();
    std::unique_ptr<SqlitePrefs> prefs = OpenStore(dir);
    ASSERT_NE(prefs, nullptr);
    std::vector<std::string> seen;
    prefs->SetCommitted([&] {
        // A new connection at each call sees only what has been committed. If the hook ran too
        // early, the rows noted here would lack the values just written.
        RawDatabase raw(File(dir));
        std::vector<std::string> rows = raw.Rows("SELECT key, value FROM prefs ORDER BY key");
        seen.push_back(::testing::PrintToString(rows));
    });
    EXPECT_TRUE(prefs->SetInt("coins", 150));
    {
        PrefsOperation purchase(*prefs);
        prefs->SetInt("upgrade", 2);
        prefs->SetInt("coins", 50);
        EXPECT_TRUE(purchase.Commit());
    }
    // This write fails, so the hook must not run for it. Two entries remain: one for the single
    // write and one for the purchase, whose two writes count as a single commit.
    EXPECT_FALSE(prefs->SetFloat("volume", std::nanf("")));
    EXPECT_THAT(seen, ::testing::ElementsAre(
                          ::testing::PrintToString(std::vector<std::string>{"coins|150"}),
                          ::testing::PrintToString(std::vector<std::string>{"coins|50", "upgrade|2"})));
}

} // namespace
} // namespace engine
