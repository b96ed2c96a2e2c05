/*
 * Reads and writes the window's settings as a small JSON file, using POSIX calls so that links and
 * special files can be refused. Load passes the file's text through ReadRegularFile and then
 * Parse; if either fails, it returns default settings and a note, so a bad file doesn't stop the
 * start. Save goes the other way, from ToJson through WriteAll to a temporary file that is renamed
 * into place. The helpers and Parse give bare reasons, and Load and Save put the path in front.
 */
#include "app/WindowSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"

namespace app {
namespace {

// A settings file is a few dozen bytes; anything far larger is not one.
constexpr off_t kMaxFileBytes = 64 * 1024;

std::string Reason(int error) {
    return std::strerror(error);
}

// The whole of a regular file, never through a link; none with the reason.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::string& error) {
    // O_NONBLOCK keeps the open from waiting for a writer if the path is a FIFO; the type check
    // below then refuses it.
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = errno == ELOOP ? "is a link, which is never followed" : Reason(errno);
        return std::nullopt;
    }
    struct stat info {};
    std::optional<std::string> text;
    // Asks the open descriptor, not the path, so the file checked is the one read even if the name
    // is replaced meanwhile.
    if (::fstat(fd, &info) != 0) {
        error = Reason(errno);
    } else if (!S_ISREG(info.st_mode)) {
        error = "is not a regular file";
    } else if (info.st_size > kMaxFileBytes) {
        error = "is larger than " + std::to_string(kMaxFileBytes) + " bytes";
    } else {
        std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
        std::size_t got = 0;
        while (got < bytes.size()) {
            ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        // The file may have shrunk since fstat; cutting to what arrived leaves no padding zeros
        // for the parser.
        bytes.resize(got);
        text = std::move(bytes);
    }
    ::close(fd);
    return text;
}

// Loops because write may take only part of the text. On failure errno is left for Save to report.
bool WriteAll(int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

std::optional<WindowSettings> WindowSettings::Parse(const std::string& text, std::string& error) {
    // With exceptions off, bad JSON comes back as a discarded value instead of a throw.
    nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        error = "is not JSON";
        return std::nullopt;
    }
    if (!document.is_object()) {
        error = "is not a JSON object";
        return std::nullopt;
    }
    WindowSettings settings;
    if (!document.contains("fullscreen") || !document["fullscreen"].is_boolean()) {
        error = "/fullscreen: expected true or false";
        return std::nullopt;
    }
    settings.fullscreen = document["fullscreen"].get<bool>();
    for (auto [key, side] : {std::pair{"width", &settings.width}, std::pair{"height", &settings.height}}) {
        const nlohmann::json* value = document.contains(key) ? &document[key] : nullptr;
        // Compared as 64-bit before narrowing to int: 4294967297 is refused here, though as a
        // 32-bit int it could pass as 1. A fraction such as 540.0 isn't an integer to the library
        // and is refused too.
        if (value == nullptr || !value->is_number_integer() || value->get<std::int64_t>() < 1 ||
            value->get<std::int64_t>() > kMaxScreenSide) {
            error = std::string("/") + key + ": expected a whole number of pixels from 1 to " +
                    std::to_string(kMaxScreenSide);
            return std::nullopt;
        }
        *side = value->get<int>();
    }
    return settings;
}

std::string WindowSettings::ToJson() const {
    // The ordered type keeps the fields as inserted; the plain one would sort height before width.
    nlohmann::ordered_json document;
    document["fullscreen"] = fullscreen;
    document["width"] = width;
    document["height"] = height;
    return document.dump() + '\n';
}

WindowSettings WindowSettings::Load(const std::filesystem::path& dataDir, std::string& note) {
    const std::filesystem::path path = dataDir / kFileName;
    const std::string fallback = ": the window opens as it does by default";
    std::string error;
    std::optional<std::string> text = ReadRegularFile(path, error);
    if (!text) {
        note = path.string() + ": " + (error == Reason(ENOENT) ? "none yet" : error) + fallback;
        return {};
    }
    std::optional<WindowSettings> settings = Parse(*text, error);
    if (!settings) {
        note = path.string() + ": " + error + fallback;
        return {};
    }
    note.clear();
    return *settings;
}

bool WindowSettings::Save(const std::filesystem::path& dataDir, std::string& error) const {
    const std::filesystem::path path = dataDir / kFileName;
    // A new file of a name of its own (mkstemp: O_EXCL, never an existing file or a link's
    // target), complete on the disk before it takes the place of the old one.
    std::string temporary = (dataDir / (std::string(kFileName) + ".XXXXXX")).string();
    // mkostemp fills in the X's in place, so `temporary` then holds the real name for rename and
    // unlink. Being in the same folder keeps the rename within one file system.
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        error = path.string() + ": the window settings cannot be written: " + Reason(errno);
        return false;
    }
    bool written = WriteAll(fd, ToJson()) && ::fsync(fd) == 0;
    // Kept now because close may overwrite errno; a close error counts only if everything before
    // it succeeded.
    int writeErrno = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        writeErrno = errno;
    }
    // rename replaces a link at `path` itself, never the file it points to.
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        // Still true here means the rename failed, so its errno is taken before unlink can change
        // it.
        if (written) {
            writeErrno = errno;
        }
        ::unlink(temporary.c_str());
        error = path.string() + ": the window settings could not be written: " + Reason(writeErrno);
        return false;
    }
    return true;
}

} // namespace app
