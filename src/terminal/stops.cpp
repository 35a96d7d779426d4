// What the signals ask of the terminal between two reads: an exit, a stop by Ctrl-Z, a continue
// after a stop from outside, a new window size.
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "console/screen.h"
#include "signal_guard.h"
#include "terminal/emergency_reset.h"
#include "terminal/terminal.h"
#include "terminal/terminfo.h"

namespace torvel {

bool TerminalBackend::HandleSignals(bool render) {
  // Every call that reads, waits or draws comes here first. Once the terminal is given back it
  // is gone as far as the game is concerned, and the guard that answered its signals with it.
  if (!active_) throw TerminalExit{SIGHUP};
  if (const int number = signals_->ExitSignal(); number != 0) throw TerminalExit{number};
  bool changed = false;
  if (signals_->TakeSuspend()) {
    Suspend();
    changed = true;
  }
  if (signals_->TakeContinue()) {
    Continue();
    changed = true;
  }
  if (signals_->TakeResize()) {
    TakeNewSize();
    changed = true;
  }
  if (changed && render && has_model_) Render();
  return changed;
}

void TerminalBackend::Suspend() {
  GiveBack();
  struct sigaction standard {};
  struct sigaction ours {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(SIGTSTP, &standard, &ours);
  raise(SIGTSTP);
  // Here the shell has brought the program back.
  sigaction(SIGTSTP, &ours, nullptr);
  signals_->TakeContinue();
  TakeBack();
}

void TerminalBackend::Continue() {
  // Stopped from outside (SIGSTOP, a debugger), the program could give nothing back, and the
  // terminal now has whatever modes the shell left: echo, lines, the main screen. It is taken
  // again as after Ctrl-Z, and so is it after a continue that followed no stop.
  GiveBack();
  TakeBack();
}

void TerminalBackend::TakeNewSize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    lines_ = size.ws_row;
    columns_ = size.ws_col;
  } else if (lines_ == 0) {
    // A terminal that gives no size (a serial line) is as large as its entry says, or as the
    // smallest the game takes.
    const EntrySize entry = EntryLinesAndColumns();
    lines_ = entry.lines > 0 ? entry.lines : kRows - 1;
    columns_ = entry.columns > 0 ? entry.columns : kColumns;
  }
  // ncurses, told a size of its own, set the scrolling margins to its rows; the whole terminal
  // scrolls again, and is left so. They go out with the next picture, which follows.
  const std::string margins = Param(Capability("csr"), 0, lines_ - 1);
  ResetStrings reset = emergency_reset_;
  reset.margins = margins;
  signals_->SetEmergencyReset(EmergencyResetBytes(reset));
  writer_.Resize(lines_, columns_, false);
  writer_.SendFirst(margins);
  shown_.clear();
  repaint_ = true;
}

}  // namespace torvel
