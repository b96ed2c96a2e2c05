#pragma once

namespace app {

// How the program meets the signals that end it, for its whole life:
// - SIGINT and SIGTERM raise GameLoop::StopFlag, so the run ends cleanly after the current frame
//   (the state written, the store closed). If the run has not ended one second later (a frame
//   that takes very long), the program ends there and then: every change of saved progress is
//   committed as it is made, so nothing is lost but the state file.
// - A second SIGINT or SIGTERM ends the program at once, in the same way.
// - SIGXFSZ (a file grew past the size limit, ulimit -f) is ignored, so that the write fails with
//   an error like a full disk's and is reported as one, instead of killing the program.
// Ending at once says so on standard error and re-raises the signal with its default action, so
// the parent sees the program ended by that signal.
void InstallStopSignals();

// SIGXFSZ ignored, as above; called first thing in main(), before any file is opened (the store
// makes files of its own as it opens), and again by InstallStopSignals.
void IgnoreFileSizeSignal();

// The run has ended: a first signal no longer needs the one-second deadline (what follows, the
// state and the store's close, is the clean end the signal asked for). A second signal still
// ends the program at once.
void DisarmStopDeadline();

} // namespace app
