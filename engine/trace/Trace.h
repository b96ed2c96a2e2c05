#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

struct Time;

// One field of a record that is written without building a JSON document: a text, an integer,
// a number, or three numbers (a position). Texts and keys are read while the record is written
// and not kept.
struct TraceField {
    enum class Type { Text, Integer, Number, Triple };
    std::string_view key;
    Type type = Type::Text;
    std::string_view text;
    std::int64_t integer = 0;
    double numbers[3] = {0.0, 0.0, 0.0};

    TraceField() = default;
    static TraceField Text(std::string_view key, std::string_view value) {
        TraceField f;
        f.key = key;
        f.text = value;
        return f;
    }
    static TraceField Integer(std::string_view key, std::int64_t value) {
        TraceField f;
        f.key = key;
        f.type = Type::Integer;
        f.integer = value;
        return f;
    }
    static TraceField Number(std::string_view key, double value) {
        TraceField f;
        f.key = key;
        f.type = Type::Number;
        f.numbers[0] = value;
        return f;
    }
    // Three numbers, written as an array: [x,y,z].
    static TraceField Triple(std::string_view key, double x, double y, double z) {
        TraceField f;
        f.key = key;
        f.type = Type::Triple;
        f.numbers[0] = x;
        f.numbers[1] = y;
        f.numbers[2] = z;
        return f;
    }
};

// The trace: one JSON object per line for everything observable that happens (log lines,
// scene loads, screen calls, haptic pulses, sounds, analytics, effects), in order. Each record
// carries `t` (game seconds), `frame` and `kind`, then its own fields. Records go to the
// --trace file when there is one and always to the listeners (the headless runner's `until`
// waits on them). Reached through Service<Trace>; TraceEvent does nothing when none is set.
class Trace {
public:
    using Record = nlohmann::ordered_json;
    using Listener = std::function<void(const Record& record)>;

    Trace();
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // The clock that stamps records; without one, t and frame are 0.
    void SetTime(const Time* time) { time_ = time; }
    // Starts writing to `path` (truncated); false with a message when it cannot be opened.
    bool OpenFile(const std::string& path, std::string& error);
    // Flushes and closes the file.
    void Close();
    // Why the file lost records: the first write that failed (a full disk, the file size limit),
    // naming the file and the frame; empty while every record has been written. After a failed
    // write no further record goes to the file.
    const std::string& writeError() const { return writeError_; }

    // Writes a record of `kind` with `fields` (an object, may be empty) after t, frame, kind.
    void Emit(std::string_view kind, const Record& fields = Record::object());
    // The same record from typed fields: the line is written straight to the file, in the bytes
    // the JSON form gives, and a Record is built only for a listener that takes this kind. With
    // neither a file nor such a listener nothing is done, and a frame of them allocates nothing.
    void Emit(std::string_view kind, std::initializer_list<TraceField> fields);

    // A listener hears every record, or with `kinds` only the records of those kinds. A
    // listener may add and remove listeners (itself too) while it is called; one added then
    // hears the next record on.
    int AddListener(Listener listener, std::vector<std::string> kinds = {});
    void RemoveListener(int id);

private:
    const Time* time_ = nullptr;
    std::ofstream file_;
    std::string path_;
    std::string writeError_;
    struct Entry {
        int id;
        Listener listener;
        // Empty: every kind.
        std::vector<std::string> kinds;
        bool removed = false;
        bool Takes(std::string_view kind) const;
    };
    // Entries stay where they are while a record is handed out; removed ones are taken out
    // after it.
    std::vector<std::unique_ptr<Entry>> listeners_;
    int nextId_ = 1;
    int dispatching_ = 0;
    bool removedWhileDispatching_ = false;
    // The line being written by the typed Emit, kept between records, and the JSON writer of its
    // numbers.
    std::string line_;
    struct NumberWriter;
    std::unique_ptr<NumberWriter> numbers_;

    double StampTime() const;
    std::uint64_t StampFrame() const;
    bool Wanted(std::string_view kind) const;
    void WriteLine(const std::string& line);
    void Dispatch(const Record& record, std::string_view kind);
    void CheckWritten();
};

// Emits through the installed trace, if any.
void TraceEvent(std::string_view kind, const Trace::Record& fields = Trace::Record::object());
void TraceEvent(std::string_view kind, std::initializer_list<TraceField> fields);

} // namespace engine
