// The last things a process does when it dies or fails: standard descriptors that are always
// open, an error output that no library can take away, and a failed check that first gives the
// terminal back and then says what failed where the user can read it.
#pragma once

#include <string_view>

namespace torvel {

// Opens /dev/null on every one of the descriptors 0, 1 and 2 that is closed, so that no later
// descriptor (a pipe, a device) takes its number. Call before anything else opens one. Returns
// the closed ones as a bit set: bit n for descriptor n.
unsigned OpenStandardDescriptors();

// Keeps a private copy of standard error for the program's own messages: a library that points
// descriptor 2 elsewhere for a while (to keep its diagnostics off the screen) cannot swallow them.
void KeepErrorOutput();
// Writes `text` to the kept copy of standard error (or to descriptor 2 when none is kept). Only
// write(2): safe in a signal handler. False when it could not all be written.
bool WriteError(std::string_view text);

// What to run, async-signal-safely, before the process dies of a failed check: the terminal back
// end gives the terminal back. Null: nothing.
void SetDeathHook(void (*hook)());
// Runs the death hook once; later calls do nothing. Async-signal-safe.
void RunDeathHook();

// Reports a failed check and ends the process by SIGABRT.
[[noreturn]] void CheckFailed(const char* file, int line, const char* condition);

}  // namespace torvel
