#include "engine/data/Resources.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/data/LoadError.h"

namespace engine {
namespace {

bool ValidResourcePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') {
        return false;
    }
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string_view step =
            path.substr(start, slash == std::string_view::npos ? path.size() - start : slash - start);
        if (step.empty() || step == "." || step == "..") {
            return false;
        }
        for (char c : step) {
            bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-' || c == '.' || c == ' ';
            if (!ok) {
                return false;
            }
        }
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }
    return true;
}

} // namespace

std::filesystem::path Resources::Locate(std::string_view resourcePath, std::string_view extension) const {
    std::string name = std::string(resourcePath) + std::string(extension);
    if (!ValidResourcePath(resourcePath)) {
        throw LoadError(name + ": not a valid resource path");
    }
    std::filesystem::path file = root_ / name;
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        throw LoadError(name + ": no such resource (looked for " + file.string() + ")");
    }
    return file;
}

bool Resources::Exists(std::string_view resourcePath, std::string_view extension) const {
    if (!ValidResourcePath(resourcePath)) {
        return false;
    }
    std::error_code error;
    return std::filesystem::is_regular_file(root_ / (std::string(resourcePath) + std::string(extension)),
                                            error);
}

nlohmann::json Resources::ParseJson(std::string_view text, std::string_view fileName) {
    try {
        return nlohmann::json::parse(text.begin(), text.end(), nullptr, true, true);
    } catch (const nlohmann::json::parse_error& error) {
        // Turn the byte offset into a line and column that an editor can jump to.
        std::size_t line = 1;
        std::size_t column = 1;
        std::size_t end = std::min<std::size_t>(error.byte > 0 ? error.byte - 1 : 0, text.size());
        for (std::size_t i = 0; i < end; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::string what = error.what();
        if (auto cut = what.find("syntax error"); cut != std::string::npos) {
            what = what.substr(cut);
        }
        throw LoadError(std::string(fileName) + ":" + std::to_string(line) + ":" + std::to_string(column) +
                        ": " + what);
    }
}

const nlohmann::json& Resources::LoadJson(std::string_view resourcePath) {
    if (auto it = cache_.find(resourcePath); it != cache_.end()) {
        return *it->second;
    }
    std::filesystem::path file = Locate(resourcePath, ".json");
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) {
        throw LoadError(std::string(resourcePath) + ".json: cannot be read");
    }
    auto parsed =
        std::make_shared<nlohmann::json>(ParseJson(text.str(), std::string(resourcePath) + ".json"));
    const nlohmann::json& stored = *parsed;
    cache_.emplace(std::string(resourcePath), std::move(parsed));
    return stored;
}

} // namespace engine
