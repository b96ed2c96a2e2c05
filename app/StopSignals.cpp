#include "app/StopSignals.h"

#include <unistd.h>

#include <csignal>

#include "app/GameLoop.h"

namespace app {
namespace {

// The signal that asked the run to stop, for the deadline to end the program with.
volatile std::sig_atomic_t firstSignal = 0;
volatile std::sig_atomic_t deadlineArmed = 0;

void Say(const char* text, std::size_t length) {
    // write() is one of the few calls a signal handler may make.
    [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, text, length);
}

[[noreturn]] void EndAtOnce(int signal) {
    constexpr char kMessage[] = "shamble: ending at once; saved progress is committed\n";
    Say(kMessage, sizeof kMessage - 1);
    std::signal(signal, SIG_DFL);
    // Inside its own handler the signal is blocked; let it through.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    std::raise(signal);
    // A signal that is blocked or ignored by default does not end the program: end it anyway.
    ::_exit(128 + signal);
}

void OnStopSignal(int signal) {
    if (GameLoop::StopFlag().exchange(true)) {
        EndAtOnce(signal);
    }
    firstSignal = signal;
    deadlineArmed = 1;
    ::alarm(1);
}

void OnDeadline(int) {
    if (deadlineArmed != 0) {
        EndAtOnce(firstSignal != 0 ? static_cast<int>(firstSignal) : SIGTERM);
    }
}

} // namespace

void InstallStopSignals() {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    // Reads and writes under way go on: an interrupted write must not count as a failed one.
    action.sa_flags = SA_RESTART;
    action.sa_handler = OnStopSignal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    action.sa_handler = OnDeadline;
    sigaction(SIGALRM, &action, nullptr);
    IgnoreFileSizeSignal();
}

void IgnoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

void DisarmStopDeadline() {
    deadlineArmed = 0;
    ::alarm(0);
}

} // namespace app
