/*
 * Copies one file into a newly created one with POSIX calls, block by block; the source is opened
 * and checked before the destination is created, and the first failure becomes the returned text.
 */
#include "engine/prefs/FileCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

// A write may take fewer bytes than offered, so the loop advances by what was taken: if 40000 of
// 65536 go out, the next call offers 25536.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

std::string CopyToNewFile(const std::filesystem::path& from, const std::filesystem::path& to,
                          bool followLink) {
    // Non-blocking, so that a named pipe put in the file's place fails the check below instead of
    // waiting for a writer.
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLink ? 0 : O_NOFOLLOW));
    if (in < 0) {
        // With O_NOFOLLOW, ELOOP means the last path component is a link; when links are followed
        // it means too many of them, hence the general message.
        return from.string() + (errno == ELOOP && !followLink
                                    ? std::string(": is a symbolic link")
                                    : ": cannot be read: " + std::string(std::strerror(errno)));
    }
    struct stat info {};
    // Checks the open descriptor, not the path, so the file checked is the one read even if the
    // path is replaced meanwhile.
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(in);
        return from.string() + ": is not a regular file";
    }
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (out < 0) {
        // Saved first because close may change errno.
        int error = errno;
        ::close(in);
        return to.string() + ": cannot be created: " + std::strerror(error);
    }
    std::string problem;
    char buffer[65536];
    for (;;) {
        ssize_t count = ::read(in, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            problem = from.string() + ": cannot be read: " + std::strerror(errno);
            break;
        }
        if (count == 0) {
            break;
        }
        if (!WriteAll(out, buffer, static_cast<std::size_t>(count))) {
            problem = to.string() + ": could not be written in full: " + std::strerror(errno);
            break;
        }
    }
    // Closing can report a delayed write error; an earlier problem keeps precedence.
    if (::close(out) != 0 && problem.empty()) {
        problem = to.string() + ": could not be written in full: " + std::strerror(errno);
    }
    ::close(in);
    return problem;
}

} // namespace engine
