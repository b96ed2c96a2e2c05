#pragma once

#include <filesystem>
#include <string>

namespace engine {

// Copies a regular file's bytes into `to`, which must not exist: it is created with O_EXCL and
// O_NOFOLLOW, so that no file already there, and nothing a link points to, is ever overwritten.
// With `followLink` false, `from` itself must not be a link either. Empty when every byte was
// written, else what went wrong, naming the file.
std::string CopyToNewFile(const std::filesystem::path& from, const std::filesystem::path& to,
                          bool followLink);

} // namespace engine
