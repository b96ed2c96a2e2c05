#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// The kind of a stored value; the store's "kind" column holds "int", "float" or "string".
enum class PrefKind { Int, Float, String };

// One stored value with its kind. Only the member of the matching kind is meaningful.
struct PrefValue {
    PrefKind kind = PrefKind::Int;
    std::int32_t intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

// Persistent key-value preferences: the saved progress of the game.
//
// Every read names a default that is returned when the key has never been written, or when the
// stored value is of another kind than the one asked for. Every write is committed when the call
// returns; a write that cannot be committed (full or read-only disk) keeps the new value for the
// rest of the run, reports the failure in the log and returns false. Nothing is ever deleted.
//
// An operation that writes more than one key (a purchase: the upgrade level and the coins) holds
// a PrefsOperation while it writes: reads see each write at once, and the writes reach the store
// together, in one commit, when the outermost operation ends, so that no kill or power loss can
// leave half of them. Inside an operation a write returns true; the operation's Commit says
// whether it was saved. Main thread only.
class Prefs {
public:
    virtual ~Prefs() = default;

    // An operation begins and ends; operations nest, and only the outermost one commits. End
    // returns whether every write since the outermost Begin was saved. Stores that commit
    // nothing (memory) keep the defaults.
    virtual void BeginOperation() {}
    virtual bool EndOperation() { return true; }

    virtual std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const = 0;
    virtual float GetFloat(std::string_view key, float defaultValue) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue) const = 0;
    virtual bool HasKey(std::string_view key) const = 0;

    virtual bool SetInt(std::string_view key, std::int32_t value) = 0;
    virtual bool SetFloat(std::string_view key, float value) = 0;
    virtual bool SetString(std::string_view key, std::string_view value) = 0;

    // Every stored key with its value, ordered by key (the state snapshot lists them).
    virtual std::vector<std::pair<std::string, PrefValue>> Entries() const = 0;
};

// One operation of saved progress, for its scope: the writes made while it lives are committed
// together when it ends (Commit, or the destructor).
class [[nodiscard]] PrefsOperation {
public:
    explicit PrefsOperation(Prefs& prefs) : prefs_(&prefs) { prefs_->BeginOperation(); }
    ~PrefsOperation() { Commit(); }
    PrefsOperation(const PrefsOperation&) = delete;
    PrefsOperation& operator=(const PrefsOperation&) = delete;

    // Ends the operation now; whether its writes were saved (true inside an outer operation).
    bool Commit() {
        if (prefs_ == nullptr) {
            return saved_;
        }
        saved_ = prefs_->EndOperation();
        prefs_ = nullptr;
        return saved_;
    }

private:
    Prefs* prefs_;
    bool saved_ = true;
};

} // namespace engine
