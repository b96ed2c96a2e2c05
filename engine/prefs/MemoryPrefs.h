#pragma once

#include "engine/prefs/CachedPrefs.h"

namespace engine {

// Preferences held in memory only: the store of tests and of runs that must not touch a disk.
// Same rules as every store: typed reads with defaults, a read of another kind gives the default.
class MemoryPrefs final : public CachedPrefs {
private:
    bool Store(const std::string&, bool) override { return true; }
};

} // namespace engine
