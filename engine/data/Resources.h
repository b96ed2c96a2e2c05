#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// The game's resources by path below the assets folder: "Map/Map_3" is assets/Map/Map_3.json,
// "Sprite/Progress/ProgressImg1" a .png, a clip a .wav. Resource paths come from data and code
// and may only name files below the assets folder: no absolute paths, no "..".
class Resources {
public:
    explicit Resources(std::filesystem::path root) : root_(std::move(root)) {}

    const std::filesystem::path& root() const { return root_; }

    // The file of a resource with the given ending (".json"); throws LoadError when the path
    // is not a valid resource path or no such file exists.
    std::filesystem::path Locate(std::string_view resourcePath, std::string_view extension) const;
    bool Exists(std::string_view resourcePath, std::string_view extension) const;

    // A JSON resource, parsed once and kept. Throws LoadError with the file, line and column
    // of a syntax error. "//" and "/* */" comments are allowed.
    const nlohmann::json& LoadJson(std::string_view resourcePath);

    // Serves `document` for `resourcePath` in place of its file until Forget (the loader fuzzer
    // runs the game on documents it never writes).
    void Put(std::string_view resourcePath, std::shared_ptr<const nlohmann::json> document);
    // Drops every JSON resource kept so far, put ones included: the next load reads the files.
    void Forget() { cache_.clear(); }

    // Parses JSON text; errors name `fileName` with line and column.
    static nlohmann::json ParseJson(std::string_view text, std::string_view fileName);

private:
    std::filesystem::path root_;
    std::map<std::string, std::shared_ptr<const nlohmann::json>, std::less<>> cache_;
};

} // namespace engine
