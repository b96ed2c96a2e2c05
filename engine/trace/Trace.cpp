#include "engine/trace/Trace.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/core/Service.h"
#include "engine/time/Time.h"

namespace engine {

// Numbers go through the JSON library's own writer, so that a typed line has the bytes of the
// JSON form; the writer appends to the line and is made once.
struct Trace::NumberWriter {
    explicit NumberWriter(std::string& line)
        : writer(nlohmann::detail::output_adapter<char, std::string>(line), ' ',
                 Record::error_handler_t::replace) {}
    nlohmann::detail::serializer<Record> writer;

    void Write(const Record& number) { writer.dump(number, false, false, 0); }
};

namespace {
// A text the typed line can write between quotes as it is: printable ASCII without a quote or
// a backslash (what the JSON writer leaves as it is too). Anything else takes the JSON path.
bool Plain(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\';
    });
}

void Quote(std::string& line, std::string_view text) {
    line += '"';
    line.append(text.data(), text.size());
    line += '"';
}

Trace::Record ValueOf(const TraceField& field) {
    switch (field.type) {
    case TraceField::Type::Text:
        return std::string(field.text);
    case TraceField::Type::Integer:
        return field.integer;
    case TraceField::Type::Number:
        return field.numbers[0];
    case TraceField::Type::Triple:
        return {field.numbers[0], field.numbers[1], field.numbers[2]};
    }
    return nullptr;
}
} // namespace

Trace::Trace() : numbers_(std::make_unique<NumberWriter>(line_)) {}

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

double Trace::StampTime() const {
    // Game time is a sum of frame times: round it so that equal runs print equal numbers.
    return time_ ? std::round(time_->time * 1e6) / 1e6 : 0.0;
}

std::uint64_t Trace::StampFrame() const {
    return time_ ? time_->frameCount : 0;
}

bool Trace::Entry::Takes(std::string_view kind) const {
    return !removed && (kinds.empty() || std::find(kinds.begin(), kinds.end(), kind) != kinds.end());
}

bool Trace::Wanted(std::string_view kind) const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [kind](const std::unique_ptr<Entry>& entry) { return entry->Takes(kind); });
}

void Trace::WriteLine(const std::string& line) {
    // Each line is flushed so that a killed run still leaves every record before the kill.
    file_ << line << '\n';
    file_.flush();
    CheckWritten();
}

void Trace::Emit(std::string_view kind, const Record& fields) {
    Record record = Record::object();
    record["t"] = StampTime();
    record["frame"] = StampFrame();
    record["kind"] = kind;
    if (fields.is_object()) {
        for (const auto& [key, value] : fields.items()) {
            record[key] = value;
        }
    }
    if (file_.is_open()) {
        WriteLine(record.dump(-1, ' ', false, Record::error_handler_t::replace));
    }
    Dispatch(record, kind);
}

void Trace::Emit(std::string_view kind, std::initializer_list<TraceField> fields) {
    bool wanted = Wanted(kind);
    if (!file_.is_open() && !wanted) {
        return;
    }
    bool plain = Plain(kind);
    for (const TraceField& field : fields) {
        plain = plain && Plain(field.key) && field.key != "t" && field.key != "frame" &&
                field.key != "kind" && (field.type != TraceField::Type::Text || Plain(field.text));
    }
    if (!plain) {
        // A text that needs escaping (or a key that would replace a stamp): the JSON form.
        Record record = Record::object();
        for (const TraceField& field : fields) {
            record[std::string(field.key)] = ValueOf(field);
        }
        Emit(kind, record);
        return;
    }
    if (file_.is_open()) {
        line_.clear();
        line_ += "{\"t\":";
        numbers_->Write(Record(StampTime()));
        line_ += ",\"frame\":";
        numbers_->Write(Record(StampFrame()));
        line_ += ",\"kind\":";
        Quote(line_, kind);
        for (const TraceField& field : fields) {
            line_ += ',';
            Quote(line_, field.key);
            line_ += ':';
            switch (field.type) {
            case TraceField::Type::Text:
                Quote(line_, field.text);
                break;
            case TraceField::Type::Integer:
                numbers_->Write(Record(field.integer));
                break;
            case TraceField::Type::Number:
                numbers_->Write(Record(field.numbers[0]));
                break;
            case TraceField::Type::Triple:
                for (int i = 0; i < 3; ++i) {
                    line_ += i == 0 ? '[' : ',';
                    numbers_->Write(Record(field.numbers[i]));
                }
                line_ += ']';
                break;
            }
        }
        line_ += '}';
        WriteLine(line_);
    }
    if (wanted) {
        Record record = Record::object();
        record["t"] = StampTime();
        record["frame"] = StampFrame();
        record["kind"] = kind;
        for (const TraceField& field : fields) {
            record[std::string(field.key)] = ValueOf(field);
        }
        Dispatch(record, kind);
    }
}

void Trace::Dispatch(const Record& record, std::string_view kind) {
    // A listener added during the round hears the next record: only those there at its start.
    std::size_t count = listeners_.size();
    ++dispatching_;
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = *listeners_[i];
        if (entry.Takes(kind)) {
            entry.listener(record);
        }
    }
    if (--dispatching_ == 0 && removedWhileDispatching_) {
        removedWhileDispatching_ = false;
        std::erase_if(listeners_, [](const std::unique_ptr<Entry>& entry) { return entry->removed; });
    }
}

int Trace::AddListener(Listener listener, std::vector<std::string> kinds) {
    int id = nextId_++;
    listeners_.push_back(std::make_unique<Entry>(Entry{id, std::move(listener), std::move(kinds), false}));
    return id;
}

void Trace::RemoveListener(int id) {
    if (dispatching_ > 0) {
        // The entry may be the one being called: it hears nothing more and is taken out after
        // the round.
        for (const std::unique_ptr<Entry>& entry : listeners_) {
            if (entry->id == id) {
                entry->removed = true;
                removedWhileDispatching_ = true;
            }
        }
        return;
    }
    std::erase_if(listeners_, [id](const std::unique_ptr<Entry>& entry) { return entry->id == id; });
}

void TraceEvent(std::string_view kind, const Trace::Record& fields) {
    if (Trace* trace = Service<Trace>::TryGet()) {
        trace->Emit(kind, fields);
    }
}

void TraceEvent(std::string_view kind, std::initializer_list<TraceField> fields) {
    if (Trace* trace = Service<Trace>::TryGet()) {
        trace->Emit(kind, fields);
    }
}

} // namespace engine
