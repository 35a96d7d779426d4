// Signals as the terminal back end answers them: a request to end, a suspend, a resume or a new
// size becomes a flag the main loop reads and a byte on a pipe that wakes its wait; a fault gives
// the terminal back from the handler itself and then dies as it would have.
#pragma once

#include <string_view>

namespace torvel {

// Owns the process-wide signal handlers and the wake-up pipe while the terminal is taken: the
// constructor saves the shell's terminal modes and installs them, the destructor puts the handlers
// that were there before back. Signal handlers reach only process-wide state, so one guard at a
// time.
class SignalGuard {
 public:
  SignalGuard();
  ~SignalGuard();
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;

  // False when the pipe could not be made (errno says why); nothing is installed then.
  bool Installed() const { return installed_; }

  // The signal that asks the program to end, or 0.
  int ExitSignal() const;
  // Each reports whether its signal came since the last call, and forgets it.
  bool TakeSuspend();
  bool TakeContinue();
  bool TakeResize();

  // The read end of the pipe: readable when a handled signal came.
  int WakeFd() const;
  // Empties the pipe.
  void DrainWakeups();

  // The bytes that give the terminal back in an emergency (the shell's modes follow them),
  // at most kEmergencyResetCapacity: prepared before the terminal is taken, sent from a handler.
  void SetEmergencyReset(std::string_view bytes);
  // Whether the terminal is ours (taken and not suspended): only then has a death work to do.
  void SetTaken(bool taken);
  // The terminal is given back for good and the program ends soon: from now on each handled
  // signal takes the action it had before the guard, as after the destructor, which the end of
  // the process then need not run (it takes the handlers and the pipe away by itself).
  void Release();

 private:
  bool installed_ = false;
};

}  // namespace torvel
