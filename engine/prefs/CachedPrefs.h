#pragma once

#include <map>

#include "engine/prefs/Prefs.h"

namespace engine {

// The part every store shares: the values in memory, read from there with the kind rules of
// Prefs (a read of another kind gives the default). A store adds how a write is kept (Store)
// and, when it commits to a file, what ending an operation does (Commit).
class CachedPrefs : public Prefs {
public:
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const final;
    float GetFloat(std::string_view key, float defaultValue) const final;
    std::string GetString(std::string_view key, std::string_view defaultValue) const final;
    bool HasKey(std::string_view key) const final;

    bool SetInt(std::string_view key, std::int32_t value) final;
    bool SetFloat(std::string_view key, float value) final;
    bool SetString(std::string_view key, std::string_view value) final;

    std::vector<std::pair<std::string, PrefValue>> Entries() const final;

    void BeginOperation() final;
    bool EndOperation() final;

protected:
    using Values = std::map<std::string, PrefValue, std::less<>>;

    CachedPrefs() = default;
    explicit CachedPrefs(Values values) : values_(std::move(values)) {}

    // The value is in memory already; keeps it where the store keeps values. `inOperation`: an
    // operation is open, so the store should wait for Commit. Returns whether it was saved (true
    // when it waits).
    virtual bool Store(const std::string& key, bool inOperation) = 0;
    // The outermost operation ended: saves what it wrote; whether that worked.
    virtual bool Commit() { return true; }

    const PrefValue& ValueOf(const std::string& key) const { return values_.find(key)->second; }

private:
    const PrefValue* Find(std::string_view key, PrefKind kind) const;
    bool Write(std::string_view key, PrefValue value);

    Values values_;
    int depth_ = 0;
};

} // namespace engine
