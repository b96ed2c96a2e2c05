// Fuzzes the store reader. The first byte picks what the rest is:
//   even: the bytes of a prefs.sqlite3 file, as a damaged disk or a hand-edited file leaves it;
//   1 modulo 4: rows for a store of the right table, with any key, kind and value an SQLite
//         client can put there (kinds that do not match their value, keys that are not text, ...);
//   3 modulo 4: a store with its write-ahead log and the log's index file, as a kill or a crash
//         leaves them: two 16-bit little-endian lengths, the bytes of prefs.sqlite3 and of
//         prefs.sqlite3-wal, and the rest for prefs.sqlite3-shm.
// Besides the sanitizers' findings it checks the store's promises: a file that is not a store is
// kept aside byte for byte and never written; a store that opens reads exactly the rows whose
// value matches their kind; what it read survives a write and a reopen unchanged; and a write
// that returned true is there after the reopen. A store and log that are not a store are kept
// aside together, both byte for byte (the index file is SQLite's to rebuild).
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefs/SqlitePrefs.h"

namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, engine::PrefValue>>;

constexpr const char* kCreateTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL,"
    " kind TEXT NOT NULL CHECK (kind IN ('int', 'float', 'string')), value NOT NULL)";

[[noreturn]] void Broken(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

// Reads the input front to back; past its end every read gives zeros.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::string Text(std::size_t length) {
        std::size_t n = std::min(length, size_ - std::min(pos_, size_));
        std::string text(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return text;
    }
    template <class T> T Number() {
        std::string raw = Text(sizeof(T));
        raw.resize(sizeof(T), '\0');
        T value;
        std::memcpy(&value, raw.data(), sizeof(T));
        return value;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

bool Same(const engine::PrefValue& a, const engine::PrefValue& b) {
    if (a.kind != b.kind) {
        return false;
    }
    switch (a.kind) {
    case engine::PrefKind::Int:
        return a.intValue == b.intValue;
    case engine::PrefKind::Float:
        return std::memcmp(&a.floatValue, &b.floatValue, sizeof(float)) == 0;
    case engine::PrefKind::String:
        return a.stringValue == b.stringValue;
    }
    return false;
}

void ExpectSame(const Entries& expected, const Entries& actual, const char* when) {
    bool same = expected.size() == actual.size();
    for (std::size_t i = 0; same && i < expected.size(); ++i) {
        same = expected[i].first == actual[i].first && Same(expected[i].second, actual[i].second);
    }
    if (!same) {
        Broken(std::string(when) + ": the store holds other values (" + std::to_string(actual.size()) +
               " entries, expected " + std::to_string(expected.size()) + ")");
    }
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Harness {
public:
    Harness() {
        fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        dir_ = base / ("shamble-fuzz-prefs-" + std::to_string(::getpid()));
    }
    ~Harness() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    void Run(const std::uint8_t* data, std::size_t size) {
        std::error_code ec;
        fs::remove_all(dir_, ec);
        fs::create_directories(dir_);
        if (size == 0) {
            return;
        }
        if (data[0] % 2 == 0) {
            RawFile(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
        } else if (data[0] % 4 == 1) {
            Rows(Bytes(data + 1, size - 1));
        } else {
            WithJournal(Bytes(data + 1, size - 1));
        }
    }

private:
    fs::path File() const { return dir_ / "prefs.sqlite3"; }

    // How many files opens have kept aside so far (notices quote rows, so they cannot tell).
    int KeptAside() const {
        int count = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) {
            count += entry.path().filename().string().starts_with("prefs.sqlite3.unreadable-") ? 1 : 0;
        }
        return count;
    }

    // Writes a check key, closes, reopens: every value read before is still there, and the check
    // key when its write returned true.
    void WriteAndReopen(std::unique_ptr<engine::SqlitePrefs> prefs) {
        Entries before = prefs->Entries();
        const int aside = KeptAside();
        bool saved = prefs->SetInt("fuzz.check", 7);
        prefs.reset();
        engine::SqlitePrefs::OpenResult reopened = engine::SqlitePrefs::Open(dir_);
        if (!reopened.prefs) {
            Broken("a store that opened does not open again: " + reopened.error);
        }
        if (KeptAside() != aside) {
            Broken("a store that opened was kept aside on the next open");
        }
        Entries after = reopened.prefs->Entries();
        if (saved) {
            std::erase_if(before, [](const auto& entry) { return entry.first == "fuzz.check"; });
            engine::PrefValue check;
            check.intValue = 7;
            before.emplace_back("fuzz.check", check);
            std::sort(before.begin(), before.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
        } else {
            std::erase_if(after, [](const auto& entry) { return entry.first == "fuzz.check"; });
            std::erase_if(before, [](const auto& entry) { return entry.first == "fuzz.check"; });
        }
        ExpectSame(before, after, "after a write and a reopen");
    }

    void RawFile(const std::string& bytes) {
        {
            std::ofstream out(File(), std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        engine::SqlitePrefs::OpenResult result = engine::SqlitePrefs::Open(dir_);
        fs::path aside = dir_ / "prefs.sqlite3.unreadable-1";
        if (!result.prefs) {
            // A file the store cannot use stays as it was, in place or kept aside.
            std::string kept = fs::exists(aside) ? ReadFile(aside) : ReadFile(File());
            if (kept != bytes) {
                Broken("a file that did not open was changed: " + result.error);
            }
            return;
        }
        if (KeptAside() > 0 && ReadFile(aside) != bytes) {
            Broken("the file kept aside is not the file that was there");
        }
        WriteAndReopen(std::move(result.prefs));
    }

    static void WriteFile(const fs::path& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    void WithJournal(Bytes in) {
        const std::size_t mainSize = in.Number<std::uint16_t>();
        const std::size_t walSize = in.Number<std::uint16_t>();
        const std::string main = in.Text(mainSize);
        const std::string wal = in.Text(walSize);
        const std::string shm = in.Text(std::numeric_limits<std::size_t>::max());
        WriteFile(File(), main);
        fs::path walFile = dir_ / "prefs.sqlite3-wal";
        WriteFile(walFile, wal);
        if (!shm.empty()) {
            WriteFile(dir_ / "prefs.sqlite3-shm", shm);
        }
        engine::SqlitePrefs::OpenResult result = engine::SqlitePrefs::Open(dir_);
        fs::path aside = dir_ / "prefs.sqlite3.unreadable-1";
        // Unreadable: the store and its log went aside together; refused: they stay in place.
        const bool keptAside = KeptAside() > 0;
        if (keptAside || !result.prefs) {
            fs::path keptMain = keptAside ? aside : File();
            fs::path keptWal = keptAside ? fs::path(aside.string() + "-wal") : walFile;
            if (ReadFile(keptMain) != main) {
                Broken("a store with a log that did not open was changed: " + result.error);
            }
            if (fs::exists(keptWal) && ReadFile(keptWal) != wal) {
                Broken("the log of a store that did not open was changed: " + result.error);
            }
            if (!fs::exists(keptWal) && !wal.empty()) {
                Broken("the log of a store that did not open is gone: " + result.error);
            }
        }
        if (result.prefs) {
            WriteAndReopen(std::move(result.prefs));
        }
    }

    // The reading the store promises for one row; nullopt when the row reads as absent.
    static std::optional<engine::PrefValue> Expected(sqlite3_stmt* row) {
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT || sqlite3_column_type(row, 1) != SQLITE_TEXT) {
            return std::nullopt;
        }
        std::string kind(reinterpret_cast<const char*>(sqlite3_column_text(row, 1)),
                         static_cast<std::size_t>(sqlite3_column_bytes(row, 1)));
        int type = sqlite3_column_type(row, 2);
        engine::PrefValue value;
        if (kind == "int" && type == SQLITE_INTEGER) {
            sqlite3_int64 number = sqlite3_column_int64(row, 2);
            if (number < std::numeric_limits<std::int32_t>::min() ||
                number > std::numeric_limits<std::int32_t>::max()) {
                return std::nullopt;
            }
            value.kind = engine::PrefKind::Int;
            value.intValue = static_cast<std::int32_t>(number);
            return value;
        }
        if (kind == "float" && type == SQLITE_FLOAT) {
            double number = sqlite3_column_double(row, 2);
            if (!std::isinf(number) && std::fabs(number) > std::numeric_limits<float>::max()) {
                return std::nullopt;
            }
            value.kind = engine::PrefKind::Float;
            value.floatValue = static_cast<float>(number);
            return value;
        }
        if (kind == "string" && type == SQLITE_TEXT) {
            value.kind = engine::PrefKind::String;
            value.stringValue.assign(reinterpret_cast<const char*>(sqlite3_column_text(row, 2)),
                                     static_cast<std::size_t>(sqlite3_column_bytes(row, 2)));
            return value;
        }
        return std::nullopt;
    }

    static void Bind(sqlite3_stmt* insert, int column, Bytes& in) {
        std::uint8_t type = in.Byte();
        switch (type % 6) {
        case 0:
            sqlite3_bind_int64(insert, column, in.Number<std::int64_t>());
            break;
        case 1:
            sqlite3_bind_int64(insert, column, static_cast<std::int32_t>(in.Number<std::int32_t>()));
            break;
        case 2:
            sqlite3_bind_double(insert, column, in.Number<double>());
            break;
        case 3: {
            std::string text = in.Text(in.Byte());
            sqlite3_bind_text64(insert, column, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        case 4: {
            std::string blob = in.Text(in.Byte());
            sqlite3_bind_blob64(insert, column, blob.data(), blob.size(), SQLITE_TRANSIENT);
            break;
        }
        default: {
            static const char* const kKinds[] = {"int", "float", "string", "INT", ""};
            const char* kind = kKinds[in.Byte() % 5];
            sqlite3_bind_text(insert, column, kind, -1, SQLITE_STATIC);
            break;
        }
        }
    }

    void Rows(Bytes in) {
        std::map<std::string, engine::PrefValue> expected;
        {
            sqlite3* db = nullptr;
            if (sqlite3_open(File().c_str(), &db) != SQLITE_OK) {
                Broken("cannot make the store file");
            }
            sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
            // What a client that ignores the table's check can write.
            sqlite3_exec(db, "PRAGMA ignore_check_constraints = ON", nullptr, nullptr, nullptr);
            sqlite3_stmt* insert = nullptr;
            sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", -1,
                               &insert, nullptr);
            for (int rows = 0; rows < 64 && !in.empty(); ++rows) {
                for (int column = 1; column <= 3; ++column) {
                    Bind(insert, column, in);
                }
                sqlite3_step(insert);
                sqlite3_reset(insert);
                sqlite3_clear_bindings(insert);
            }
            sqlite3_finalize(insert);
            sqlite3_stmt* select = nullptr;
            sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &select, nullptr);
            while (sqlite3_step(select) == SQLITE_ROW) {
                if (std::optional<engine::PrefValue> value = Expected(select)) {
                    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                                    static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
                    expected[key] = *value;
                }
            }
            sqlite3_finalize(select);
            sqlite3_close(db);
        }

        engine::SqlitePrefs::OpenResult result = engine::SqlitePrefs::Open(dir_);
        if (!result.prefs || KeptAside() > 0) {
            std::string why = result.error;
            for (const std::string& notice : result.notices) {
                why += " " + notice;
            }
            Broken("a store of the right table did not open as one:" + why);
        }
        Entries wanted(expected.begin(), expected.end());
        ExpectSame(wanted, result.prefs->Entries(), "after the first open");

        // Writing back what was read changes nothing.
        for (const auto& [key, value] : wanted) {
            bool saved = value.kind == engine::PrefKind::Int ? result.prefs->SetInt(key, value.intValue)
                         : value.kind == engine::PrefKind::Float
                             ? result.prefs->SetFloat(key, value.floatValue)
                             : result.prefs->SetString(key, value.stringValue);
            if (!saved) {
                Broken("writing back '" + key + "' failed");
            }
        }
        ExpectSame(wanted, result.prefs->Entries(), "after writing back");
        WriteAndReopen(std::move(result.prefs));
    }

    fs::path dir_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Harness harness;
    harness.Run(data, size);
    return 0;
}
