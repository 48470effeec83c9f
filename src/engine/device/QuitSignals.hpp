#pragma once
// The signals that ask the app to quit (SIGTERM, SIGINT, SIGHUP: a `kill`, a Ctrl+C, a closed
// terminal) end the run the way the player's own quit does: the frame loops see Requested() and
// return, and the app quits normally (quit hooks, commit, offline stamp). A second such signal while
// that quit is under way ends the process at once, as the signal would by default.
//
// The handler is installed without SA_RESTART, so a blocking read (the automation driver waiting on
// its input) returns and the driver sees the quit too.

namespace Engine::QuitSignals {

void Install();
bool Requested();
// The signal that asked (0 when none did).
int Signal();
// Forgets a request (tests).
void Reset();

}  // namespace Engine::QuitSignals
