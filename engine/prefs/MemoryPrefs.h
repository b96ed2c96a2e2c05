#pragma once

#include <map>

#include "engine/prefs/Prefs.h"

namespace engine {

// Preferences held in memory only: the store of tests and of runs that must not touch a disk.
// Same rules as every store: typed reads with defaults, a read of another kind gives the default.
class MemoryPrefs final : public Prefs {
public:
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override;
    float GetFloat(std::string_view key, float defaultValue) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue) const override;
    bool HasKey(std::string_view key) const override;

    bool SetInt(std::string_view key, std::int32_t value) override;
    bool SetFloat(std::string_view key, float value) override;
    bool SetString(std::string_view key, std::string_view value) override;

    std::vector<std::pair<std::string, PrefValue>> Entries() const override;

private:
    const PrefValue* Find(std::string_view key, PrefKind kind) const;
    std::map<std::string, PrefValue, std::less<>> values_;
};

} // namespace engine
