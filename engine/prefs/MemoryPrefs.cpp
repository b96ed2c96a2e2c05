/*
 * Keeps typed values in a map, where each setter replaces the whole entry and the typed getters
 * share Find, which yields a value only when key and kind both match. Nothing is written outside
 * memory, so the setters have no save failure to report and return true.
 */
#include "engine/prefs/MemoryPrefs.h"

namespace engine {

const PrefValue* MemoryPrefs::Find(std::string_view key, PrefKind kind) const {
    auto it = values_.find(key);
    // The end test comes first because an end iterator has no entry whose kind could be read.
    if (it == values_.end() || it->second.kind != kind) {
        return nullptr;
    }
    return &it->second;
}

std::int32_t MemoryPrefs::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const PrefValue* value = Find(key, PrefKind::Int);
    return value ? value->intValue : defaultValue;
}

float MemoryPrefs::GetFloat(std::string_view key, float defaultValue) const {
    const PrefValue* value = Find(key, PrefKind::Float);
    return value ? value->floatValue : defaultValue;
}

std::string MemoryPrefs::GetString(std::string_view key, std::string_view defaultValue) const {
    const PrefValue* value = Find(key, PrefKind::String);
    // Both branches build a new string, so the result stays valid after the key is overwritten.
    return value ? value->stringValue : std::string(defaultValue);
}

bool MemoryPrefs::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

bool MemoryPrefs::SetInt(std::string_view key, std::int32_t value) {
    PrefValue stored;
    stored.kind = PrefKind::Int;
    stored.intValue = value;
    values_.insert_or_assign(std::string(key), std::move(stored));
    return true;
}

bool MemoryPrefs::SetFloat(std::string_view key, float value) {
    PrefValue stored;
    stored.kind = PrefKind::Float;
    stored.floatValue = value;
    // The new kind replaces the old one: after SetInt of 1 and SetFloat of 2 on one key, GetInt
    // with default 7 returns 7.
    values_.insert_or_assign(std::string(key), std::move(stored));
    return true;
}

bool MemoryPrefs::SetString(std::string_view key, std::string_view value) {
    PrefValue stored;
    stored.kind = PrefKind::String;
    stored.stringValue = std::string(value);
    values_.insert_or_assign(std::string(key), std::move(stored));
    return true;
}

std::vector<std::pair<std::string, PrefValue>> MemoryPrefs::Entries() const {
    // The pairs are copies, so later writes do not change a list already returned.
    return {values_.begin(), values_.end()};
}

} // namespace engine
