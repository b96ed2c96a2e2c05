/*
 * Turns resource paths into files below root_ and into parsed JSON documents, which are kept in
 * cache_. LoadJson looks there first; on a miss it runs Locate, reads the file, passes the text to
 * ParseJson and stores the result, so the next call for that path neither reads nor parses. Put
 * fills the same cache directly, and its document is then served in place of a file. Failures
 * leave as a LoadError that begins with the resource's file name.
 */
#include "engine/data/Resources.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/data/LoadError.h"

namespace engine {
namespace {

// Accepts relative paths of ASCII letters, digits, '_', '-', '.' and spaces, with '/' between
// steps. "Map/Map_3" passes; "/Map", "Map//x" and "Map/../x" do not, so a path cannot climb above
// root_ by its steps.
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

// Builds the document as the library's own parser does, but keeps where parsing stopped for every
// failure: the library reports a number too large for a double (1e999) as an out-of-range error
// without a position, which would otherwise escape as an error that names no line.
class DocumentBuilder : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
public:
    // The false turns off the base's own throwing, so failures come back as a false result from
    // sax_parse.
    explicit DocumentBuilder(nlohmann::json& document) : json_sax_dom_parser(document, false) {}

    // sax_parse is a template on the handler's type, so this hides the base's version without
    // being virtual. Returning false stops the parse.
    bool parse_error(std::size_t where, const std::string&, const nlohmann::json::exception& error) {
        position = where;
        message = error.what();
        return false;
    }

    std::size_t position = 0; ///< Bytes read when parsing stopped, 1-based.
    std::string message;
};

} // namespace

std::filesystem::path Resources::Locate(std::string_view resourcePath, std::string_view extension) const {
    std::string name = std::string(resourcePath) + std::string(extension);
    if (!ValidResourcePath(resourcePath)) {
        throw LoadError(name + ": not a valid resource path");
    }
    std::filesystem::path file = root_ / name;
    std::error_code error;
    // The error_code overload reports a failed lookup as false instead of throwing, so it ends in
    // the LoadError below. A directory counts as missing too.
    if (!std::filesystem::is_regular_file(file, error)) {
        throw LoadError(name + ": no such resource (looked for " + file.string() + ")");
    }
    return file;
}

// Looks at the disk and not at cache_, so a document known just through Put does not count.
bool Resources::Exists(std::string_view resourcePath, std::string_view extension) const {
    if (!ValidResourcePath(resourcePath)) {
        return false;
    }
    std::error_code error;
    return std::filesystem::is_regular_file(root_ / (std::string(resourcePath) + std::string(extension)),
                                            error);
}

nlohmann::json Resources::ParseJson(std::string_view text, std::string_view fileName) {
    nlohmann::json document;
    DocumentBuilder builder(document);
    // The two flags make text after the document an error and let the parser skip comments.
    if (nlohmann::json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json,
                                  true, true)) {
        return document;
    }
    // Turn the byte offset into a line and column that an editor can jump to.
    std::size_t line = 1;
    std::size_t column = 1;
    std::size_t end = std::min<std::size_t>(builder.position > 0 ? builder.position - 1 : 0, text.size());
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    // Drops the library's prefix, and for syntax errors its own position too, since ours goes in
    // front: "[json.exception.out_of_range.406] number overflow" becomes "number overflow".
    std::string what = builder.message;
    if (auto cut = what.find("syntax error"); cut != std::string::npos) {
        what = what.substr(cut);
    } else if (auto bracket = what.find("] ");
               what.starts_with("[json.exception") && bracket != std::string::npos) {
        what = what.substr(bracket + 2);
    }
    throw LoadError(std::string(fileName) + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
                    what);
}

// Replaces a document already held under this path, so a reference that LoadJson gave out for the
// old one lasts just as long as somebody else shares it.
void Resources::Put(std::string_view resourcePath, std::shared_ptr<const nlohmann::json> document) {
    cache_.insert_or_assign(std::string(resourcePath), std::move(document));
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
    // Taken before the pointer is moved into the cache; the document itself stays where it is, so
    // the reference remains good while the cache holds it.
    const nlohmann::json& stored = *parsed;
    cache_.emplace(std::string(resourcePath), std::move(parsed));
    return stored;
}

} // namespace engine
