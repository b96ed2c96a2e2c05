#pragma once

namespace game {

// Small operations on map-like containers (std::map, std::unordered_map).
class DictionaryExtension {
public:
    DictionaryExtension() = delete;

    // Adds the pair only when `key` is absent; returns `dict`.
    template <class Dict, class Key, class Value>
    static Dict& TryAdd(Dict& dict, const Key& key, Value&& value) {
        dict.try_emplace(key, std::forward<Value>(value));
        return dict;
    }
    // Stores `value` under `key`, adding or overwriting; returns `dict`.
    template <class Dict, class Key, class Value>
    static Dict& AddOrReplace(Dict& dict, const Key& key, Value&& value) {
        dict.insert_or_assign(key, std::forward<Value>(value));
        return dict;
    }
};

} // namespace game
