#include "engine/trace/Trace.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/core/Service.h"
#include "engine/time/Time.h"

namespace engine {

Trace::~Trace() {
    Close();
}

bool Trace::OpenFile(const std::string& path, std::string& error) {
    file_.open(path, std::ios::out | std::ios::trunc);
    if (!file_) {
        error = path + ": cannot be opened for writing: " + std::strerror(errno);
        return false;
    }
    path_ = path;
    writeError_.clear();
    return true;
}

void Trace::Close() {
    if (file_.is_open()) {
        file_.flush();
        CheckWritten();
        file_.close();
    }
}

void Trace::CheckWritten() {
    if (file_ || !writeError_.empty()) {
        return;
    }
    // The stream keeps no reason; errno still holds the one of the write that failed.
    writeError_ = path_ + ": the trace could not be written from frame " +
                  std::to_string(time_ ? time_->frameCount : 0) + " on: " + std::strerror(errno);
    file_.close();
}

void Trace::Emit(std::string_view kind, const Record& fields) {
    Record record = Record::object();
    // Game time is a sum of frame times: round it so that equal runs print equal numbers.
    double t = time_ ? std::round(time_->time * 1e6) / 1e6 : 0.0;
    record["t"] = t;
    record["frame"] = time_ ? time_->frameCount : 0;
    record["kind"] = kind;
    if (fields.is_object()) {
        for (const auto& [key, value] : fields.items()) {
            record[key] = value;
        }
    }
    if (file_.is_open()) {
        // Each line is flushed so that a killed run still leaves every record before the kill.
        file_ << record.dump(-1, ' ', false, Record::error_handler_t::replace) << '\n';
        file_.flush();
        CheckWritten();
    }
    std::vector<Entry> listeners = listeners_;
    for (const Entry& entry : listeners) {
        entry.listener(record);
    }
}

int Trace::AddListener(Listener listener) {
    int id = nextId_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
}

void Trace::RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Entry& entry) { return entry.id == id; });
}

void TraceEvent(std::string_view kind, const Trace::Record& fields) {
    if (Trace* trace = Service<Trace>::TryGet()) {
        trace->Emit(kind, fields);
    }
}

} // namespace engine
