/*
 * Raises signals in child processes and judges each by its exit code, or by the signal that killed
 * it and its error output. EXPECT_EXIT provides the child, which is needed because handlers and
 * the stop flag belong to the whole process, and an ending signal would take the test run with it.
 */
#include "app/StopSignals.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>

#include "app/GameLoop.h"

namespace {

// A frame that takes far longer than any real one.
[[noreturn]] void LongFrameThenExit() {
    // If no signal ends the child within ten seconds, it leaves with code 0, which fails the tests
    // that expect a kill.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
    }
    std::_Exit(0);
}

TEST(StopSignalsDeathTest, AFirstSignalAsksTheLoopToStop) {
    EXPECT_EXIT(
        {
            app::InstallStopSignals();
            std::raise(SIGTERM);
            std::_Exit(app::GameLoop::StopFlag().load() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(StopSignalsDeathTest, AFirstSignalEndsTheProgramWithinASecondOfALongFrame) {
    EXPECT_EXIT(
        {
            app::InstallStopSignals();
            std::raise(SIGINT);
            LongFrameThenExit();
        },
        ::testing::KilledBySignal(SIGINT), "ending at once");
}

TEST(StopSignalsDeathTest, ASecondSignalEndsTheProgramAtOnce) {
    EXPECT_EXIT(
        {
            app::InstallStopSignals();
            std::raise(SIGTERM);
            // The clean end has begun: no deadline, but a second signal still ends it.
            app::DisarmStopDeadline();
            std::raise(SIGTERM);
            LongFrameThenExit();
        },
        ::testing::KilledBySignal(SIGTERM), "ending at once");
}

// By default this signal kills the process. Code 3 can only come from the line after the raise.
TEST(StopSignalsDeathTest, AFileSizeLimitDoesNotKillTheProgram) {
    EXPECT_EXIT(
        {
            app::InstallStopSignals();
            std::raise(SIGXFSZ);
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(3), "");
}

} // namespace
