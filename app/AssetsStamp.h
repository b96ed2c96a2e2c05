#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace app {

// A stamp of an assets folder, for a recording to say which resources it was played with: a
// 64-bit FNV-1a hash of every file's path (relative, in sorted order) and bytes, written as
// "fnv1a-64:" and 16 hex digits. Two folders with the same files give the same stamp wherever
// they are; any changed, added, removed or renamed file gives another. Nullopt with the file
// and the reason when a file cannot be read.
std::optional<std::string> StampAssets(const std::filesystem::path& dir, std::string& error);

} // namespace app
