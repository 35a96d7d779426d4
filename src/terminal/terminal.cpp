#include "terminal/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "console/clock.h"
#include "signal_guard.h"
#include "terminal/glyphs.h"
#include "terminal/mouse_map.h"
#include "terminal/terminfo.h"

namespace torvel {
namespace {

// How long the exit waits for the release of the click that ended the game.
constexpr int kReleaseWaitMs = 250;

// How long, once an exit is under way, one Send waits for a terminal that takes nothing.
constexpr int kExitSendMs = 100;

// Button presses and releases, the wheel with them, in the SGR form; no motion reports.
constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1000l";

std::int64_t LocalDayMs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  return ((local.tm_hour * 60LL + local.tm_min) * 60 + local.tm_sec) * 1000 + now.tv_nsec / 1000000;
}

const char* Term() {
  return std::getenv("TERM");
}

// ncurses only sets the terminal up: the screen writer draws alone and measures the real window
// itself (TakeNewSize). So ncurses' own screens get the game's size whatever the entry says (an
// entry without lines# and cols#, as the Linux console's, would fail the set-up; one with
// lines#10000 would take gigabytes) or LINES and COLUMNS say, which ncurses reads last: at the
// set-up and again each time it takes the terminal back after a stop. They keep the game's size
// for the whole run; the program has no other thread yet, and starts no other program.
SCREEN* NewScreenOfFixedSize() {
  use_env(TRUE);
  setenv("LINES", "25", 1);
  setenv("COLUMNS", "80", 1);
  return newterm(Term(), stdout, stdin);
}

}  // namespace

std::unique_ptr<TerminalBackend> TerminalBackend::Open(std::string& error,
                                                       const TerminalOptions& options) {
  error = CheckTerminal();
  if (!error.empty()) return nullptr;
  auto signals = std::make_unique<SignalGuard>();
  if (!signals->Installed()) {
    error = FailureMessage("het maken van de wekpijp voor de signalen", errno);
    return nullptr;
  }
  // The set-up reads the terminfo entry, the only read a good start pays for; newterm reports a
  // failure by returning no screen (only initscr would end the program).
  SCREEN* screen = NewScreenOfFixedSize();
  if (screen == nullptr) {
    error = LookUpError(Term());
    return nullptr;
  }
  error = AddressError(Term());
  if (!error.empty()) {
    // Nothing has been drawn yet: give the terminal its modes back and forget the screen.
    reset_shell_mode();
    delscreen(screen);
    return nullptr;
  }
  const char* codeset = nl_langinfo(CODESET);
  const bool utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  TerminalOptions taken = options;
  taken.mouse = options.mouse && CanReportMouse(Term());
  return std::unique_ptr<TerminalBackend>(
      new TerminalBackend(std::move(signals), screen, utf8, taken));
}

TerminalBackend::TerminalBackend(std::unique_ptr<SignalGuard> signals, void* screen, bool utf8,
                                 const TerminalOptions& options)
    : signals_(std::move(signals)),
      screen_(screen),
      mouse_(options.mouse),
      decoder_(utf8),
      writer_(TermStrings{}) {
  SetColourMode(colour_mode_);
  set_term(static_cast<SCREEN*>(screen_));
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  leaveok(stdscr, TRUE);
  typeahead(-1);
  curs_set(0);
  // Flow control would freeze the screen on Ctrl-S, and literal-next would swallow a key. A
  // newline sent as it is moves the cursor one row down: the cheapest move there is. A terminal
  // that is not the program's controlling one sends it no signals (or sends them to another
  // session): there Ctrl-C and Ctrl-\ come in as bytes, and ReadInput acts on them.
  const pid_t session = tcgetsid(STDIN_FILENO);
  keys_signal_ = session == -1 || session != getsid(0);
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
    modes.c_lflag &= ~static_cast<tcflag_t>(IEXTEN | (keys_signal_ ? ISIG : 0));
    modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    def_prog_mode();
  }
  // The moves the output's modes leave as they are (output may be another terminal than input;
  // when its modes cannot be read, the ones that depend on them are not used).
  TermStrings strings = TerminfoStrings();
  termios output{};
  KeepUntranslatedMoves(
      strings, tcgetattr(STDOUT_FILENO, &output) == 0 ? output.c_oflag : OPOST | ONLCR | OCRNL);
  writer_ = ScreenWriter(std::move(strings));
  // ncurses sends its start-up strings with its first refresh; from then on the screen writer
  // draws alone, and ncurses believes the screen blank and its pen at rest.
  refresh();
  // The writer has sent nothing yet, so its reset is the bare one and leaves it as it was made.
  emergency_reset_ = {
      Capability("rmcup"), Capability("cnorm"), mouse_ ? std::string(kMouseOff) : std::string(),
      writer_.Reset(),     Capability("rmkx"),  std::string()};
  TakeNewSize();
  signals_->SetTaken(true);
  // Asked for with the first picture, in its write.
  if (mouse_) unsent_ = kMouseOn;
  terminal_colours_ = TerminalColours(options.terminal_palette);
  SetColourMode(terminal_colours_);
  decoder_.SetEscapeKeys(EscapeKeyScans());
  const auto glyphs = TerminalGlyphs();
  glyphs_.assign(glyphs.begin(), glyphs.end());
  start_ = std::chrono::steady_clock::now();
  start_day_ms_ = LocalDayMs();
}

TerminalBackend::~TerminalBackend() {
  Restore();
  delscreen(static_cast<SCREEN*>(screen_));
}

void TerminalBackend::Restore() {
  if (!active_) return;
  active_ = false;
  signals_->SetTaken(false);
  // What leaving sends goes in one write, but for a click's release still to come, which the
  // mouse's switching off must reach first.
  std::string leaving;
  if (mouse_) {
    leaving = kMouseOff;
    if (buttons_.Held()) {
      Send(leaving);
      leaving.clear();
      ReadAwayRelease();
    }
  }
  if (blank_held_) {
    // The blank picture the program ended on: where the terminal leaves an alternate screen the
    // shell's own screen comes back, and a clear in the terminal's colours stands for it in one
    // that does not switch; without one the picture is shown, cheaply where the clear is exact.
    if (Capability("rmcup").empty()) {
      writer_.Clear(Blank());
      leaving += writer_.Flush() + writer_.Reset();
    } else {
      leaving += writer_.Reset() + Capability("clear");
    }
    blank_held_ = false;
  } else {
    leaving += writer_.Reset();
  }
  Send(leaving);
  endwin();
  std::fflush(stdout);
  // Keys typed for the game are not the shell's: the last of a report would run as a command.
  tcflush(STDIN_FILENO, TCIFLUSH);
  // ncurses' memory and the handlers go with the destructor, or with the end of the process.
  signals_->Release();
}

void TerminalBackend::ReadAwayRelease() {
  // A click that ended the game still has its release to come, reported or not now that the
  // reports are off; it is read away, but no terminal keeps the exit waiting for long.
  const std::int64_t give_up = SteadyMs() + kReleaseWaitMs;
  while (buttons_.Held()) {
    const std::int64_t left = give_up - SteadyMs();
    if (left <= 0) return;
    pollfd input = {STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&input, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (input.revents & POLLIN) == 0) return;
    char buffer[256];
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) return;
    buttons_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
  }
}

std::int64_t TerminalBackend::SteadyMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start_)
      .count();
}

std::int64_t TerminalBackend::NowMs() {
  return (start_day_ms_ + SteadyMs()) % kMsPerDay;
}

void TerminalBackend::SetMonochrome(bool monochrome) {
  SetColourMode(monochrome ? ColourMode::kMono : terminal_colours_);
  repaint_ = true;
}

void TerminalBackend::Send(const std::string& bytes) {
  if (!unsent_.empty()) {
    std::string all = std::move(unsent_);
    unsent_.clear();
    Send(all += bytes);
    return;
  }
  std::size_t done = 0;
  std::int64_t give_up = -1;
  bool wait_first = false;
  while (done < bytes.size()) {
    // Once the program is ending, a terminal that takes nothing gets a short while only.
    if (signals_->ExitSignal() != 0 && give_up < 0) give_up = SteadyMs() + kExitSendMs;
    // A terminal takes the bytes at once nearly always: the write goes first, and only one left
    // non-blocking and full, or an exit under way, is waited for, together with the signals. A
    // blocking write is cut short by an exit signal, which has no restart.
    if (wait_first || give_up >= 0) {
      const int wait =
          give_up < 0 ? -1 : static_cast<int>(std::max<std::int64_t>(give_up - SteadyMs(), 0));
      pollfd fds[2] = {{STDOUT_FILENO, POLLOUT, 0}, {signals_->WakeFd(), POLLIN, 0}};
      const int ready = poll(fds, 2, wait);
      if (ready < 0 && errno != EINTR) return;
      if (ready == 0 && give_up >= 0) return;
      if ((fds[1].revents & POLLIN) != 0) signals_->DrainWakeups();
      // A terminal that went away is noticed by the input side.
      if ((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return;
      if ((fds[0].revents & POLLOUT) == 0) continue;
    }
    const ssize_t n = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      wait_first = false;
    } else if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      wait_first = errno == EAGAIN;
    } else {
      return;
    }
  }
}

void TerminalBackend::GiveBack() {
  signals_->SetTaken(false);
  // The shell gets the mouse back too: its own selection works while the game is stopped.
  if (mouse_) Send(std::string(kMouseOff));
  Send(writer_.Reset());
  endwin();
  std::fflush(stdout);
}

void TerminalBackend::TakeBack() {
  signals_->SetTaken(true);
  // ncurses, given the terminal back, sets the program's modes, enters the alternate screen and
  // hides the cursor again.
  doupdate();
  curs_set(0);
  if (mouse_) Send(std::string(kMouseOn));
  TakeNewSize();
}

void TerminalBackend::ReadInput(int wait_ms, bool keep) {
  // No wait before what is owed to the terminal has gone out; a look that does not wait may
  // come first.
  if (!unsent_.empty() && wait_ms != 0) Send({});
  input_idle_ = false;
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signals_->WakeFd(), POLLIN, 0}};
  const int ready = poll(fds, 2, wait_ms);
  if (ready < 0) {
    if (errno == EINTR) return;
    throw TerminalExit{SIGHUP};
  }
  input_idle_ = ready == 0 && wait_ms > 0;
  if ((fds[1].revents & POLLIN) != 0) signals_->DrainWakeups();
  if ((fds[0].revents & POLLIN) != 0) {
    char buffer[256];
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n > 0) {
      const std::string_view bytes(buffer, static_cast<std::size_t>(n));
      if (keys_signal_) RaiseKeySignals(bytes);
      if (mouse_) buttons_.Feed(bytes);
      if (keep) decoder_.Feed(bytes, SteadyMs());
      return;
    }
    if (n == 0 || (errno != EINTR && errno != EAGAIN)) throw TerminalExit{SIGHUP};
  } else if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    // The terminal went away: end now rather than poll a dead line for ever.
    throw TerminalExit{SIGHUP};
  }
}

void TerminalBackend::RaiseKeySignals(std::string_view bytes) {
  // What the terminal's own driver would have done: the first of them ends the program as its
  // signal does, through the same handler.
  for (const char byte : bytes) {
    if (byte == '\x03' || byte == '\x1c') {
      raise(byte == '\x03' ? SIGINT : SIGQUIT);
      return;
    }
  }
}

void TerminalBackend::Present(const Screen& screen) {
  HandleSignals(true);
  if (!TakeChangedRows(screen) && !repaint_) return;
  if (ModelIsBlank()) {
    blank_held_ = true;
    return;
  }
  Render();
}

bool TerminalBackend::TakeChangedRows(const Screen& screen) {
  constexpr std::uint32_t kAllRows = (1u << kRows) - 1;
  if (!has_model_ || model_of_ != &screen) {
    model_ = screen.Cells();
    for (int row = 1; row <= kRows; ++row)
      row_versions_[static_cast<std::size_t>(row - 1)] = screen.RowVersion(row);
    version_ = screen.Version();
    model_of_ = &screen;
    has_model_ = true;
    changed_rows_ = kAllRows;
    return true;
  }
  if (screen.Version() == version_) return false;
  version_ = screen.Version();
  // Only the rows whose version moved are copied and, at the next Render, looked at.
  for (int row = 1; row <= kRows; ++row) {
    std::uint64_t& seen = row_versions_[static_cast<std::size_t>(row - 1)];
    if (screen.RowVersion(row) == seen) continue;
    seen = screen.RowVersion(row);
    const auto first = static_cast<std::size_t>((row - 1) * kColumns);
    std::copy_n(screen.Cells().begin() + static_cast<std::ptrdiff_t>(first), kColumns,
                model_.begin() + static_cast<std::ptrdiff_t>(first));
    changed_rows_ |= 1u << (row - 1);
  }
  return true;
}

Key TerminalBackend::PollKey() {
  HandleSignals(true);
  ShowHeldBlank();
  if (!decoder_.HasKey()) {
    // Right after a wait that timed out with nothing come, a zero-time look finds nothing either:
    // what comes now is read by the next wait, at once.
    if (!input_idle_) ReadInput(0);
    input_idle_ = false;
    decoder_.Expire(SteadyMs());
  }
  // A mouse event names the model's cell under the pointer in the picture now on screen; one
  // that falls outside it (or comes before the first screen) means nothing and is dropped.
  while (decoder_.HasKey()) {
    Key key = decoder_.NextKey();
    if (ModelKey(key, layout_)) return key;
  }
  return {};
}

void TerminalBackend::Wait(int ms, WaitKind kind) {
  HandleSignals(true);
  ShowHeldBlank();
  // A key wait without limit sleeps until input or a signal comes, however long that takes.
  const bool forever = kind == WaitKind::kKey && ms < 0;
  const std::int64_t deadline = SteadyMs() + std::max(ms, 0);
  for (;;) {
    std::int64_t now = SteadyMs();
    decoder_.Expire(now);
    if (kind == WaitKind::kKey && decoder_.HasKey()) return;
    if (!forever && now >= deadline) return;
    std::int64_t until = forever ? -1 : deadline;
    if (const auto settle = decoder_.Deadline())
      until = until < 0 ? *settle : std::min(until, *settle);
    ReadInput(until < 0 ? -1 : static_cast<int>(std::max<std::int64_t>(until - now, 1)));
    HandleSignals(true);
  }
}

}  // namespace torvel
