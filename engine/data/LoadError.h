#pragma once

#include <stdexcept>
#include <string>

#include "engine/core/Object.h"

namespace engine {

// A resource that cannot be used as it stands: a missing file, malformed JSON, a missing or
// wrongly typed field, an unknown component type, a reference to a missing object. The message
// names the file, where in it (a JSON pointer, or a line and column) and what is wrong:
//   "Map/Map_3.json: /children/4/components/1/healthCount: expected an integer"
// The program reports it and exits with status 1.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;

    // A fault that a component finds in its own data during its object's first moments (a
    // walkable area that makes no navigation mesh, say). The component knows only what is wrong;
    // the loader that built it puts the file and the component's JSON pointer in front.
    LoadError(const Object& source, const std::string& what)
        : std::runtime_error(what), source_(source.Id()) {}

    // The component that found the fault; null for errors that carry their place already.
    ObjectId source() const { return source_; }

private:
    ObjectId source_;
};

} // namespace engine
