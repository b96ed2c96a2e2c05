#include "app/NewFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace app {

NewFile::~NewFile() {
    if (file_) {
        std::fclose(file_);
    }
}

bool NewFile::Create(const std::filesystem::path& path, std::string& error) {
    path_ = path;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = path.string() + ": cannot be created: " + std::strerror(errno);
        return false;
    }
    file_ = ::fdopen(fd, "w");
    if (!file_) {
        error = path.string() + ": cannot be written: " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    return true;
}

void NewFile::Write(std::string_view text) {
    if (file_ && !failed_ && std::fwrite(text.data(), 1, text.size(), file_) != text.size()) {
        failed_ = true;
        errno_ = errno;
    }
}

void NewFile::Flush() {
    if (file_ && !failed_ && std::fflush(file_) != 0) {
        failed_ = true;
        errno_ = errno;
    }
}

bool NewFile::Close(std::string& error) {
    if (!file_) {
        return true;
    }
    Flush();
    if (std::fclose(file_) != 0 && !failed_) {
        failed_ = true;
        errno_ = errno;
    }
    file_ = nullptr;
    if (failed_) {
        error = path_.string() + ": could not be written in full: " + std::strerror(errno_);
        return false;
    }
    return true;
}

} // namespace app

namespace app {

bool CopyToNewFile(const std::filesystem::path& from, const std::filesystem::path& to, bool followLink,
                   std::string& error) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLink ? 0 : O_NOFOLLOW));
    if (in < 0) {
        error = from.string() + (errno == ELOOP ? ": is a symbolic link" : ": cannot be read: ") +
                (errno == ELOOP ? "" : std::strerror(errno));
        return false;
    }
    struct stat info {};
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = from.string() + ": is not a regular file";
        ::close(in);
        return false;
    }
    NewFile out;
    if (!out.Create(to, error)) {
        ::close(in);
        return false;
    }
    char buffer[65536];
    for (;;) {
        ssize_t count = ::read(in, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            error = from.string() + ": cannot be read: " + std::strerror(errno);
            ::close(in);
            return false;
        }
        if (count == 0) {
            break;
        }
        out.Write(std::string_view(buffer, static_cast<std::size_t>(count)));
    }
    ::close(in);
    return out.Close(error);
}

} // namespace app
