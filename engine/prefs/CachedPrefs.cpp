/*
 * Answers typed reads from a map in memory and sends the three setters through Write, which
 * updates the map before calling the derived store's Store. A depth counter shared by
 * BeginOperation, EndOperation and Write tells the store whether to save at once or wait for the
 * Commit made by the outermost EndOperation.
 */
#include "engine/prefs/CachedPrefs.h"

#include <utility>

namespace engine {

const PrefValue* CachedPrefs::Find(std::string_view key, PrefKind kind) const {
    auto it = values_.find(key);
    // Kinds are not converted: after SetInt of 3, GetFloat on that key gives its default, not 3.0.
    if (it == values_.end() || it->second.kind != kind) {
        return nullptr;
    }
    return &it->second;
}

std::int32_t CachedPrefs::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const PrefValue* value = Find(key, PrefKind::Int);
    return value ? value->intValue : defaultValue;
}

float CachedPrefs::GetFloat(std::string_view key, float defaultValue) const {
    const PrefValue* value = Find(key, PrefKind::Float);
    return value ? value->floatValue : defaultValue;
}

std::string CachedPrefs::GetString(std::string_view key, std::string_view defaultValue) const {
    const PrefValue* value = Find(key, PrefKind::String);
    return value ? value->stringValue : std::string(defaultValue);
}

// Ignores the kind, so it can be true where GetInt still returns the default.
bool CachedPrefs::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

bool CachedPrefs::SetInt(std::string_view key, std::int32_t value) {
    PrefValue stored;
    stored.kind = PrefKind::Int;
    stored.intValue = value;
    return Write(key, std::move(stored));
}

bool CachedPrefs::SetFloat(std::string_view key, float value) {
    PrefValue stored;
    stored.kind = PrefKind::Float;
    stored.floatValue = value;
    return Write(key, std::move(stored));
}

bool CachedPrefs::SetString(std::string_view key, std::string_view value) {
    PrefValue stored;
    stored.kind = PrefKind::String;
    stored.stringValue = std::string(value);
    return Write(key, std::move(stored));
}

std::vector<std::pair<std::string, PrefValue>> CachedPrefs::Entries() const {
    return {values_.begin(), values_.end()};
}

void CachedPrefs::BeginOperation() {
    ++depth_;
}

bool CachedPrefs::EndOperation() {
    // From depth 2, the first end leaves 1 and returns true without saving; the second reaches 0
    // and commits. At depth 0 the short circuit keeps the counter from going negative.
    if (depth_ == 0 || --depth_ > 0) {
        return true;
    }
    return Commit();
}

bool CachedPrefs::Write(std::string_view key, PrefValue value) {
    std::string keyText(key);
    // Must precede Store, which may read the value back through ValueOf, and that does not check
    // for a missing key.
    values_.insert_or_assign(keyText, std::move(value));
    return Store(keyText, depth_ > 0);
}

} // namespace engine
