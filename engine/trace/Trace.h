#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

struct Time;

// The trace: one JSON object per line for everything observable that happens (log lines,
// scene loads, screen calls, haptic pulses, sounds, analytics, effects), in order. Each record
// carries `t` (game seconds), `frame` and `kind`, then its own fields. Records go to the
// --trace file when there is one and always to the listeners (the headless runner's `until`
// waits on them). Reached through Service<Trace>; TraceEvent does nothing when none is set.
class Trace {
public:
    using Record = nlohmann::ordered_json;
    using Listener = std::function<void(const Record& record)>;

    ~Trace();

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

    int AddListener(Listener listener);
    void RemoveListener(int id);

private:
    const Time* time_ = nullptr;
    std::ofstream file_;
    std::string path_;
    std::string writeError_;
    struct Entry {
        int id;
        Listener listener;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;

    void CheckWritten();
};

// Emits through the installed trace, if any.
void TraceEvent(std::string_view kind, const Trace::Record& fields = Trace::Record::object());

} // namespace engine
