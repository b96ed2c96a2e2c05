/*
 * Folds the names and contents of a folder's regular files into one hash and returns it as text.
 * The paths are gathered and sorted first, then each file adds its name, its bytes and a closing
 * newline to the running value. Changing that order or the separators alters the stamps, so stored
 * ones would no longer match.
 */
#include "app/AssetsStamp.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <system_error>
#include <vector>

namespace app {
namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ULL;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;

void Mix(std::uint64_t& hash, const char* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        // Where char is signed, a byte of 0x80 or more would be sign-extended without the cast and
        // flip the hash's upper bits too.
        hash ^= static_cast<unsigned char>(data[i]);
        hash *= kFnvPrime;
    }
}

} // namespace

std::optional<std::string> StampAssets(const fs::path& dir, std::string& error) {
    std::error_code ec;
    std::vector<std::string> files;
    fs::recursive_directory_iterator it(dir, fs::directory_options::none, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec)) {
            files.push_back(fs::relative(it->path(), dir, ec).generic_string());
        }
    }
    if (ec) {
        error = dir.string() + ": the assets cannot be listed: " + ec.message();
        return std::nullopt;
    }
    // Directory iteration has no fixed order, and the hash depends on order.
    std::sort(files.begin(), files.end());
    std::uint64_t hash = kFnvOffset;
    std::vector<char> buffer(1 << 16);
    for (const std::string& name : files) {
        // The name with its end, so that moving bytes between a name and its file changes it.
        Mix(hash, name.c_str(), name.size() + 1);
        std::ifstream in(dir / name, std::ios::binary);
        while (in) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            Mix(hash, buffer.data(), static_cast<std::size_t>(in.gcount()));
        }
        // Reading to the end sets eof; a file that did not open leaves it clear.
        if (!in.eof()) {
            error = (dir / name).string() + ": cannot be read for the assets' stamp";
            return std::nullopt;
        }
        char end = '\n';
        Mix(hash, &end, 1);
    }
    char text[40];
    std::snprintf(text, sizeof text, "fnv1a-64:%016" PRIx64, hash);
    return std::string(text);
}

} // namespace app
