#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace app {

// A file the program writes that must not exist before: created with O_EXCL and O_NOFOLLOW, so
// that no file already there, and nothing a link points to, is ever overwritten. Writes go
// through stdio; Close says whether every byte reached the file.
class NewFile {
public:
    NewFile() = default;
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Creates the file; false with the path and the reason.
    bool Create(const std::filesystem::path& path, std::string& error);
    bool isOpen() const { return file_ != nullptr; }
    void Write(std::string_view text);
    void Flush();
    // Closes the file; false with the path and the reason when a write failed.
    bool Close(std::string& error);

private:
    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    bool failed_ = false;
    int errno_ = 0;
};

} // namespace app
