/*
 * Creates a file that must be new, writes text to it and keeps the first error until Close reports
 * it. After a failure further writes are skipped, so callers may write many pieces and check once
 * at the end.
 */
#include "app/NewFile.h"

#include <fcntl.h>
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
    // Flushing first brings out errors of buffered text while errno still belongs to them.
    Flush();
    if (std::fclose(file_) != 0 && !failed_) {
        failed_ = true;
        errno_ = errno;
    }
    // fclose gives up the stream even when it fails, so the pointer is dropped and the destructor
    // does not close it again.
    file_ = nullptr;
    if (failed_) {
        error = path_.string() + ": could not be written in full: " + std::strerror(errno_);
        return false;
    }
    return true;
}

} // namespace app
