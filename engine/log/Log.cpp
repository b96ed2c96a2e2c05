#include "engine/log/Log.h"

#include <algorithm>

#include "engine/core/Service.h"

namespace engine {

void Log::Write(std::string_view line) {
    // A sink may add or remove sinks; walk a copy so that the loop stays valid.
    std::vector<Entry> sinks = sinks_;
    for (const Entry& entry : sinks) {
        entry.sink(line);
    }
}

int Log::AddSink(Sink sink) {
    int id = nextId_++;
    sinks_.push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(int id) {
    std::erase_if(sinks_, [id](const Entry& entry) { return entry.id == id; });
}

void LogLine(std::string_view line) {
    if (Log* log = Service<Log>::TryGet()) {
        log->Write(line);
    }
}

} // namespace engine
