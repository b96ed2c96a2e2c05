#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// A resource that cannot be used as it stands: a missing file, malformed JSON, a missing or
// wrongly typed field, an unknown component type, a reference to a missing object. The message
// names the file, where in it (a JSON pointer, or a line and column) and what is wrong:
//   "Map/Map_3.json: /children/4/components/1/healthCount: expected an integer"
// The program reports it and exits with status 1.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace engine
