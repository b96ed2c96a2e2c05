#pragma once

#include <string>
#include <utility>

namespace app {

// The program's exit statuses.
enum class ExitCode : int {
    Ok = 0,            // a normal end
    Failure = 1,       // a missing or malformed resource, an unusable store, a file that cannot be written
    BadInput = 2,      // a bad command line or a script error
    UntilTimedOut = 3, // a script's `until` ran out of time
    ReplayDiffers = 3  // a replay whose trace parts from the recording's
};

// How a step of the program ended: fine, or failed with the exit status it calls for and one
// message that names the file (or flag, or script line) and what is wrong. Every step that can
// fail returns one; main() prints the message and exits with the code.
class [[nodiscard]] Status {
public:
    static Status Ok() { return Status(ExitCode::Ok, {}); }
    static Status Fail(ExitCode code, std::string message) { return Status(code, std::move(message)); }

    bool ok() const { return code_ == ExitCode::Ok; }
    ExitCode code() const { return code_; }
    const std::string& message() const { return message_; }

private:
    Status(ExitCode code, std::string message) : code_(code), message_(std::move(message)) {}

    ExitCode code_;
    std::string message_;
};

} // namespace app
