#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/prefs/SqliteStoreFile.h"

// Reading and checking a store file: the database as a whole, its prefs table and columns, and each
// row against its kind.

namespace engine::detail {
namespace {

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

} // namespace

std::string ErrnoText(int error) {
    return std::error_code(error, std::generic_category()).message();
}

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

int Execute(sqlite3* db, const char* sql) {
    return Query(db, sql, [](sqlite3_stmt*) {});
}

Reading Problem(Verdict verdict, std::string reason) {
    Reading reading;
    reading.verdict = verdict;
    reading.reason = std::move(reason);
    return reading;
}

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

} // namespace engine::detail
