#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The console log. Every line goes to each sink in the order the sinks were added; the program
// adds one that writes the line to the trace as a `log` entry, tests add one that captures.
class Log {
public:
    using Sink = std::function<void(std::string_view line)>;

    void Write(std::string_view line);

    // Adds a sink and returns its id, for RemoveSink.
    int AddSink(Sink sink);
    void RemoveSink(int id);

private:
    struct Entry {
        int id;
        Sink sink;
    };
    std::vector<Entry> sinks_;
    int nextId_ = 1;
};

// Writes a line to the installed log; does nothing when no log is installed.
void LogLine(std::string_view line);

} // namespace engine
