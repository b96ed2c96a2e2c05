#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

#include "engine/prefs/SqliteStoreFile.h"

// Keeping an unreadable store file aside: renamed with its companions to the first free
// "FILE.unreadable-N", never replacing a file.

namespace engine::detail {
namespace {

// The files SQLite keeps beside a database; an unreadable store is moved aside together with them.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// Tried names "prefs.sqlite3.unreadable-1" up to this number.
constexpr int kMaxAsideNumber = 10000;

// Renames without ever replacing an existing file; 0 or an errno value.
int RenameNoReplace(const fs::path& from, const fs::path& to) {
#ifdef __EMSCRIPTEN__
    // The browser's file system has no renameat2, and only this program writes the folder.
    int error = ENOSYS;
#else
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    int error = errno;
#endif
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

} // namespace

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

} // namespace engine::detail
