#pragma once

#include <filesystem>
#include <string>

namespace engine {

// A consistent copy of a store file as it is now, for a recording to start from: made through
// SQLite's backup interface, so that a store another program has open, with changes still in
// its -wal journal, is copied as one committed state and never as a mix of files. A file that
// SQLite cannot read as a database at all is copied byte for byte, so that whatever reads the
// copy meets the same file. A missing file makes no copy. `copy` must not exist: it is created
// anew and never followed through a link. Empty when the copy was made, else what went wrong,
// naming the file.
std::string SnapshotStore(const std::filesystem::path& file, const std::filesystem::path& copy);

} // namespace engine
