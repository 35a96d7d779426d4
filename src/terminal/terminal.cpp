#include "terminal/terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif
// The terminfo header names every capability as a macro; these two clash with ordinary words.
#undef columns
#undef lines

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <optional>
#include <utility>

#include "console/clock.h"
#include "console/cp437.h"
#include "console/fatal.h"
#include "console/text.h"

namespace torvel {

struct TerminalBackend::Glyph {
  wchar_t ch;
  attr_t attrs;
};

namespace {

// PC colour numbers in curses order: PC 1 is blue, curses 1 is red.
constexpr std::array<int, 8> kPcToCurses = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                            COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

constexpr std::uint32_t kNotShown = 0xFFFFFFFF;

// Signal handlers can reach only process-wide state: these flags, the write end of the pipe
// that wakes the idle wait, the bytes and modes that give the terminal back in an emergency, and
// the handlers that were in place before the terminal was taken. Lock-free atomics, because the
// flags are read by the main loop while a handler may write them.
std::atomic<int> g_exit_signal{0};
std::atomic<bool> g_resized{false};
std::atomic<bool> g_suspend{false};
std::atomic<bool> g_continued{false};
std::atomic<int> g_wake_write{-1};
int g_wake_read = -1;
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

// The terminal is ours (taken and not suspended): an emergency restore has work to do.
std::atomic<bool> g_taken{false};
termios g_shell_modes{};
bool g_have_shell_modes = false;
// What gives the terminal back: cancel a half-sent sequence, reset the pen, show the cursor,
// leave the alternate screen. Filled before the terminal is taken.
char g_reset_bytes[512];
std::size_t g_reset_size = 0;

// How the program answers a signal.
enum class SignalKind {
  kExit,     // the main loop gives the terminal back and ends by the same signal
  kFault,    // the handler gives the terminal back and the signal goes on to its old action
  kSuspend,  // Ctrl-Z
  kContinue,
  kResize,
};

struct HandledSignal {
  int number;
  SignalKind kind;
};

constexpr std::array<HandledSignal, 20> kHandledSignals = {{
    {SIGINT, SignalKind::kExit},      {SIGTERM, SignalKind::kExit},
    {SIGHUP, SignalKind::kExit},      {SIGQUIT, SignalKind::kExit},
    {SIGPIPE, SignalKind::kExit},     {SIGUSR1, SignalKind::kExit},
    {SIGUSR2, SignalKind::kExit},     {SIGALRM, SignalKind::kExit},
    {SIGVTALRM, SignalKind::kExit},   {SIGPROF, SignalKind::kExit},
    {SIGXCPU, SignalKind::kExit},     {SIGXFSZ, SignalKind::kExit},
    {SIGSEGV, SignalKind::kFault},    {SIGBUS, SignalKind::kFault},
    {SIGFPE, SignalKind::kFault},     {SIGILL, SignalKind::kFault},
    {SIGABRT, SignalKind::kFault},    {SIGTSTP, SignalKind::kSuspend},
    {SIGCONT, SignalKind::kContinue}, {SIGWINCH, SignalKind::kResize},
}};
std::array<struct sigaction, kHandledSignals.size()> g_previous{};
std::array<bool, kHandledSignals.size()> g_installed{};

// How long an exit may take in all before the handler gives the terminal back itself: a
// terminal that stopped reading cannot keep the program alive.
constexpr int kExitDeadlineMs = 500;
// How long, once an exit is under way, one Send waits for a terminal that takes nothing.
constexpr int kExitSendMs = 100;

sigset_t HandledSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const auto& handled : kHandledSignals) sigaddset(&set, handled.number);
  return set;
}

std::size_t IndexOf(int signal_number) {
  for (std::size_t i = 0; i < kHandledSignals.size(); ++i) {
    if (kHandledSignals[i].number == signal_number) return i;
  }
  return kHandledSignals.size();
}

// Async-signal-safe: gives the terminal back without waiting on it. The bytes go out only as
// far as the terminal takes them at once; the modes are set without waiting for the output.
void EmergencyRestore() {
  if (!g_taken.exchange(false)) return;
  const int flags = fcntl(STDOUT_FILENO, F_GETFL);
  if (flags >= 0) fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK);
  std::size_t done = 0;
  while (done < g_reset_size) {
    const ssize_t n = write(STDOUT_FILENO, g_reset_bytes + done, g_reset_size - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  if (flags >= 0) fcntl(STDOUT_FILENO, F_SETFL, flags);
  if (g_have_shell_modes) tcsetattr(STDIN_FILENO, TCSANOW, &g_shell_modes);
}

// Lets `signal_number` take the action it had before ours (its default where it was ignored).
void PassOn(int signal_number) {
  const std::size_t i = IndexOf(signal_number);
  struct sigaction action {};
  if (i < kHandledSignals.size() && g_installed[i] && g_previous[i].sa_handler != SIG_IGN) {
    action = g_previous[i];
  } else {
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
  }
  sigaction(signal_number, &action, nullptr);
}

void ArmExitDeadline() {
  itimerval timer{};
  timer.it_value.tv_sec = kExitDeadlineMs / 1000;
  timer.it_value.tv_usec = (kExitDeadlineMs % 1000) * 1000;
  setitimer(ITIMER_REAL, &timer, nullptr);
}

void DisarmExitDeadline() {
  itimerval timer{};
  setitimer(ITIMER_REAL, &timer, nullptr);
}

extern "C" void OnSignal(int signal_number, siginfo_t* info, void*) {
  const int saved_errno = errno;
  const std::size_t i = IndexOf(signal_number);
  const SignalKind kind = i < kHandledSignals.size() ? kHandledSignals[i].kind : SignalKind::kExit;
  switch (kind) {
    case SignalKind::kFault:
      EmergencyRestore();
      PassOn(signal_number);
      // A fault the processor raised comes again when the instruction runs again; one that was
      // sent is sent again. It is blocked until this handler returns.
      if (info == nullptr || info->si_code <= 0) raise(signal_number);
      errno = saved_errno;
      return;
    case SignalKind::kResize:
      g_resized = true;
      break;
    case SignalKind::kSuspend:
      g_suspend = true;
      break;
    case SignalKind::kContinue:
      g_continued = true;
      break;
    case SignalKind::kExit: {
      int none = 0;
      if (g_exit_signal.compare_exchange_strong(none, signal_number)) {
        ArmExitDeadline();
      } else if (signal_number == SIGALRM) {
        // The orderly exit did not finish in time: give the terminal back from here and end.
        EmergencyRestore();
        const int first = g_exit_signal.load();
        PassOn(first);
        raise(first);
      }
      break;
    }
  }
  const int wake = g_wake_write.load();
  if (wake >= 0) {
    const char byte = 0;
    if (write(wake, &byte, 1) < 0) {
      // A full pipe already holds a wake-up.
    }
  }
  errno = saved_errno;
}

bool InstallSignals() {
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return false;
  g_wake_read = fds[0];
  g_wake_write = fds[1];
  g_exit_signal = 0;
  g_resized = false;
  g_suspend = false;
  g_continued = false;
  struct sigaction action {};
  action.sa_sigaction = OnSignal;
  // No handler interrupts another, so an emergency restore runs whole.
  action.sa_mask = HandledSet();
  for (std::size_t i = 0; i < kHandledSignals.size(); ++i) {
    const auto [number, kind] = kHandledSignals[i];
    sigaction(number, nullptr, &g_previous[i]);
    // A signal ignored from the start (a run under nohup, a shell without job control) stays
    // ignored; SIGALRM is the exit deadline's own timer, and a fault is never really ignored.
    g_installed[i] =
        g_previous[i].sa_handler != SIG_IGN || number == SIGALRM || kind == SignalKind::kFault;
    // A request to end interrupts a write that waits on a terminal that stopped reading.
    action.sa_flags = SA_SIGINFO | (kind == SignalKind::kExit ? 0 : SA_RESTART);
    if (g_installed[i]) sigaction(number, &action, nullptr);
  }
  // A parent may have left some of them blocked; the program answers them all.
  const sigset_t handled = HandledSet();
  pthread_sigmask(SIG_UNBLOCK, &handled, nullptr);
  SetDeathHook(&EmergencyRestore);
#if defined(__SANITIZE_ADDRESS__)
  // A sanitizer's report ends the process without a signal.
  __sanitizer_set_death_callback(&EmergencyRestore);
#endif
  return true;
}

// Only the main thread answers the handled signals (every other thread blocks them), and it
// blocks them here while the handlers and the pipe go away: no handler can run meanwhile.
void RestoreSignals() {
  const sigset_t handled = HandledSet();
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &handled, &before);
  DisarmExitDeadline();
  SetDeathHook(nullptr);
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_set_death_callback(nullptr);
#endif
  g_taken = false;
  for (std::size_t i = 0; i < kHandledSignals.size(); ++i) {
    if (g_installed[i]) sigaction(kHandledSignals[i].number, &g_previous[i], nullptr);
    g_installed[i] = false;
  }
  const int wake = g_wake_write.exchange(-1);
  close(g_wake_read);
  close(wake);
  g_wake_read = -1;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

std::string Capability(const char* name);

// Prepares what EmergencyRestore sends, from the terminal's own strings.
void PrepareEmergencyReset(const std::string& reset) {
  std::string bytes =
      "\x18" + reset + Capability("cnorm") + Capability("rmkx") + Capability("rmcup");
  g_reset_size = std::min(bytes.size(), sizeof g_reset_bytes);
  std::memcpy(g_reset_bytes, bytes.data(), g_reset_size);
}

std::int64_t LocalDayMs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  return ((local.tm_hour * 60LL + local.tm_min) * 60 + local.tm_sec) * 1000 + now.tv_nsec / 1000000;
}

// The VT100 line-drawing character that stands for a CP437 code, or 0. The set has single lines
// only, so a code with a double line in it gets an ASCII stand-in instead: the selected card's
// double frame must not look like the single frame of a plain card, or nothing would blink.
char AcsFor(std::uint8_t code) {
  switch (code) {
    case 0xC4:
    case 0x16:
      return 'q';
    case 0xB3:
      return 'x';
    case 0xDA:
      return 'l';
    case 0xBF:
      return 'k';
    case 0xC0:
    case 0x1C:
      return 'm';
    case 0xD9:
      return 'j';
    case 0xC3:
      return 't';
    case 0xB4:
      return 'u';
    case 0xC2:
      return 'w';
    case 0xC1:
      return 'v';
    case 0xC5:
      return 'n';
    case 0xB0:
    case 0xB1:
    case 0xB2:
      return 'a';
    case 0xDB:
    case 0xDC:
    case 0xDD:
    case 0xDE:
    case 0xDF:
    case 0xFE:
    case 0x08:
      return '0';
    case 0xF8:
      return 'f';
    case 0xF1:
      return 'g';
    case 0xF9:
    case 0xFA:
    case 0x07:
      return '~';
    case 0xF3:
      return 'y';
    case 0xF2:
      return 'z';
    case 0xE3:
      return '{';
    case 0x9C:
      return '}';
    case 0x18:
    case 0x1E:
      return '-';
    case 0x19:
    case 0x1F:
      return '.';
    case 0x1A:
    case 0x10:
      return '+';
    case 0x1B:
    case 0x11:
      return ',';
    default:
      return 0;
  }
}

// A plain character for a glyph the terminal cannot show. The suits become the lower-case
// initials of their Dutch names (harten, ruiten, klaveren, schoppen), so they stay apart from
// the upper-case rank letters. Double lines are "=" and "|" with "#" at their corners and joins,
// apart from the single lines ("-", "|", "+") and from the line-drawing set.
char StandIn(std::uint8_t code) {
  static constexpr char kLow[] = " oOhrks.#oomfdd*><|!PS-|^v><L-^v";
  static constexpr char kHigh[] =
      "CueaaaaceeeiiiAA"
      "EaAooouuyOUcLYPf"
      "aiounNao?--?"
      "?!<>"
      "###|+++++#|##+++"
      "++++-+++#####=#+"
      "+++++++++++#####"
      "aBGpSsutFOOd8fen"
      "=+><||/~o..vn2# ";
  if (code < 32) return kLow[code];
  if (code == 127) return '^';
  if (code < 128) return static_cast<char>(code);
  return kHigh[code - 128];
}

// Whether the locale can encode the code point and it takes one column.
bool Showable(char32_t cp) {
  if (cp < 0x80) return true;
  char buffer[MB_LEN_MAX];
  std::mbstate_t state{};
  const auto wc = static_cast<wchar_t>(cp);
  return std::wcrtomb(buffer, wc, &state) != static_cast<std::size_t>(-1) && wcwidth(wc) == 1;
}

bool IsBlankGlyph(std::uint8_t code) {
  return code == 0 || code == ' ' || code == 255;
}

// Greedy word wrap; a word longer than the line is cut.
std::vector<std::string> Wrap(const std::string& text, int width) {
  const auto limit = static_cast<std::size_t>(std::max(width, 1));
  std::vector<std::string> lines;
  std::string line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(start, end - start);
    start = end + 1;
    while (word.size() > limit) {
      if (!line.empty()) lines.push_back(std::move(line));
      line.clear();
      lines.push_back(word.substr(0, limit));
      word.erase(0, limit);
    }
    if (word.empty()) continue;
    if (!line.empty() && line.size() + 1 + word.size() > limit) {
      lines.push_back(std::move(line));
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

// A terminfo string without its padding (delays mean nothing to a terminal emulator), or "".
std::string Capability(const char* name) {
  const char* text = tigetstr(name);
  if (text == nullptr || text == reinterpret_cast<const char*>(-1)) return {};
  std::string out;
  for (const char* c = text; *c != '\0'; ++c) {
    if (c[0] == '$' && c[1] == '<') {
      const char* end = std::strchr(c, '>');
      if (end != nullptr) {
        c = end;
        continue;
      }
    }
    out += *c;
  }
  return out;
}

TermStrings TerminfoStrings() {
  TermStrings t;
  t.cup = Capability("cup");
  t.hpa = Capability("hpa");
  t.cuf = Capability("cuf");
  t.cuf1 = Capability("cuf1");
  t.clear = Capability("clear");
  t.sgr0 = Capability("sgr0");
  t.op = Capability("op");
  t.bold = Capability("bold");
  t.blink = Capability("blink");
  t.rev = Capability("rev");
  t.setaf = Capability("setaf");
  t.setab = Capability("setab");
  t.smacs = Capability("smacs");
  t.rmacs = Capability("rmacs");
  t.bce = tigetflag("bce") > 0;
  t.am = tigetflag("am") > 0;
  t.xenl = tigetflag("xenl") > 0;
  t.msgr = tigetflag("msgr") > 0;
  return t;
}

}  // namespace

CellLook LookOf(std::uint8_t attribute, ColourMode mode) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  const bool blink = (attribute & 0x80) != 0;
  CellLook look;
  if (mode == ColourMode::kMono) {
    // As a monochrome adapter shows it: a dark foreground is invisible on black and reverse on
    // light grey; any other foreground is normal or bright text on black.
    look.foreground = look.background = -1;
    if ((foreground & 7) == 0) {
      look.reverse = background == 7;
      look.hidden = !look.reverse;
    } else {
      look.bold = (foreground & 8) != 0;
    }
    look.blink = blink && !look.hidden;
    return look;
  }
  look.background = kPcToCurses[static_cast<std::size_t>(background)];
  look.foreground = kPcToCurses[static_cast<std::size_t>(foreground & 7)];
  if ((foreground & 8) != 0) {
    if (mode == ColourMode::kSixteen) {
      look.foreground += 8;
    } else {
      look.bold = true;
    }
  }
  look.hidden = look.foreground == look.background && !look.bold;
  look.blink = blink && !look.hidden;
  return look;
}

bool RowIsBlank(const std::array<std::uint16_t, kCells>& cells, int row) {
  const auto first = static_cast<std::size_t>((row - 1) * kColumns);
  const int background = (cells[first] >> 12) & 7;
  for (std::size_t i = first; i < first + kColumns; ++i) {
    if (!IsBlankGlyph(static_cast<std::uint8_t>(cells[i] & 0xFF))) return false;
    if (((cells[i] >> 12) & 7) != background) return false;
  }
  return true;
}

Layout PlanLayout(const std::array<std::uint16_t, kCells>& cells, int lines, int columns) {
  Layout layout;
  int dropped = 0;
  if (RowIsBlank(cells, kRows)) {
    dropped = kRows;
  } else if (RowIsBlank(cells, kRows - 1)) {
    dropped = kRows - 1;
  }
  layout.need_rows = dropped != 0 ? kRows - 1 : kRows;
  if (columns < kColumns || lines < layout.need_rows) return layout;
  layout.fits = true;
  layout.dropped_row = lines >= kRows ? 0 : dropped;
  const int shown = layout.dropped_row != 0 ? kRows - 1 : kRows;
  layout.top = (lines - shown) / 2;
  layout.left = (columns - kColumns) / 2;
  return layout;
}

std::vector<std::string> TooSmallMessage(int need_columns, int need_rows, int columns, int lines,
                                         int width) {
  const std::string text = "Het venster is te klein: Torvel heeft " + std::to_string(need_columns) +
                           "x" + std::to_string(need_rows) + " tekens nodig, dit venster is " +
                           std::to_string(columns) + "x" + std::to_string(lines) +
                           ". Maak het venster groter, of stop met Ctrl-C.";
  return Wrap(text, width);
}

std::vector<std::string> TooSmallLines(int need_columns, int need_rows, int columns, int lines) {
  const auto whole = TooSmallMessage(need_columns, need_rows, columns, lines, 1 << 20);
  const auto wrapped = TooSmallMessage(need_columns, need_rows, columns, lines, columns);
  std::string joined;
  for (const auto& line : wrapped) joined += (joined.empty() ? "" : " ") + line;
  // The whole message where it fits with no word cut.
  if (!wrapped.empty() && static_cast<int>(wrapped.size()) <= lines && whole.size() == 1 &&
      joined == whole.front())
    return wrapped;
  const std::string size = std::to_string(need_columns) + "x" + std::to_string(need_rows);
  if (static_cast<int>(size.size()) <= columns && lines >= 1) return {size};
  return {};
}

namespace {

// A terminfo string with its parameters filled in.
std::string Param(const std::string& cap, int a, int b = 0) {
  if (cap.empty()) return {};
  const char* text = tiparm(cap.c_str(), a, b);
  return text != nullptr ? std::string(text) : std::string();
}

// The parameters of a plain SGR "ESC [ params m", or nullopt for any other string.
std::optional<std::string> SgrParameters(const std::string& sequence) {
  if (sequence.size() < 4 || sequence.compare(0, 2, "\x1b[") != 0 || sequence.back() != 'm')
    return std::nullopt;
  std::string params = sequence.substr(2, sequence.size() - 3);
  for (char c : params) {
    if ((c < '0' || c > '9') && c != ';') return std::nullopt;
  }
  return params;
}

// Appends the SGR strings in `parts`, merging plain ones that follow each other into one.
void AppendSgr(std::string& out, const std::vector<std::string>& parts) {
  std::string merged;
  for (const auto& part : parts) {
    if (part.empty()) continue;
    const auto params = SgrParameters(part);
    if (!params) {
      if (!merged.empty()) out += "\x1b[" + merged + "m";
      merged.clear();
      out += part;
    } else {
      merged += (merged.empty() ? "" : ";") + *params;
    }
  }
  if (!merged.empty()) out += "\x1b[" + merged + "m";
}

bool HasAttributes(const CellLook& look) {
  return look.bold || look.blink || look.reverse;
}

}  // namespace

ScreenWriter::ScreenWriter(TermStrings strings) : strings_(std::move(strings)) {}

void ScreenWriter::Resize(int lines, int columns, bool track_all) {
  lines_ = std::max(lines, 0);
  columns_ = std::max(columns, 0);
  margin_known_ = margin_dirty_ = false;
  Track(0, 0, track_all ? lines_ : 0, track_all ? columns_ : 0);
}

void ScreenWriter::Track(int top, int left, int rows, int columns) {
  top_ = std::clamp(top, 0, lines_);
  left_ = std::clamp(left, 0, columns_);
  rows_ = std::clamp(rows, 0, lines_ - top_);
  cols_ = std::clamp(columns, 0, columns_ - left_);
  const auto cells = static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_);
  // Released, not only emptied: a huge terminal's cells are not kept once it shrinks.
  std::vector<ShownCell>().swap(shown_);
  std::vector<ShownCell>().swap(wanted_);
  std::vector<char>().swap(known_);
  std::vector<char>().swap(dirty_);
  shown_.assign(cells, ShownCell{});
  wanted_.assign(cells, ShownCell{});
  known_.assign(cells, 0);
  dirty_.assign(cells, 0);
  any_dirty_ = false;
  pen_ = Pen{};
  cursor_y_ = cursor_x_ = -1;
}

std::size_t ScreenWriter::Index(int y, int x) const {
  return static_cast<std::size_t>(y - top_) * static_cast<std::size_t>(cols_) +
         static_cast<std::size_t>(x - left_);
}

bool ScreenWriter::Tracked(int y, int x) const {
  return y >= top_ && y < top_ + rows_ && x >= left_ && x < left_ + cols_;
}

void ScreenWriter::SetMargins(const ShownCell& blank) {
  if (margin_known_ && margin_ == blank) return;
  margin_ = blank;
  margin_known_ = false;
  margin_dirty_ = true;
}

// Writes the margins row by row as runs of blanks: they cost bytes by their area, never memory.
void ScreenWriter::FlushMargins() {
  margin_dirty_ = false;
  margin_known_ = true;
  const auto run = [this](int y, int from, int to) {
    // Writing the bottom right cell of a terminal that wraps at once would scroll it.
    if (y == lines_ - 1 && to == columns_ && strings_.am && !strings_.xenl) --to;
    if (from >= to) return;
    MoveTo(y, from);
    SetLook(margin_.look);
    SetAcs(false);
    out_.append(static_cast<std::size_t>(to - from), ' ');
    cursor_x_ = to == columns_ ? -1 : to;
    if (to == columns_) cursor_y_ = -1;
  };
  for (int y = 0; y < lines_; ++y) {
    if (y < top_ || y >= top_ + rows_ || cols_ == 0) {
      run(y, 0, columns_);
    } else {
      run(y, 0, left_);
      run(y, left_ + cols_, columns_);
    }
  }
}

void ScreenWriter::Clear(const ShownCell& blank) {
  out_ += strings_.sgr0;
  AfterReset();
  SetLook(blank.look);
  out_ += strings_.clear;
  cursor_y_ = cursor_x_ = -1;
  // Without background-colour erase the terminal clears to its own colours.
  ShownCell cleared;
  cleared.look.foreground = cleared.look.background = -1;
  const bool exact = strings_.bce || (blank.look.foreground < 0 && !HasAttributes(blank.look));
  const ShownCell& now = exact ? blank : cleared;
  std::fill(shown_.begin(), shown_.end(), now);
  std::fill(wanted_.begin(), wanted_.end(), blank);
  std::fill(known_.begin(), known_.end(), 1);
  std::fill(dirty_.begin(), dirty_.end(), exact ? 0 : 1);
  any_dirty_ = !exact && !dirty_.empty();
  margin_ = blank;
  margin_known_ = exact;
  margin_dirty_ = !exact;
}

void ScreenWriter::Put(int y, int x, const ShownCell& cell) {
  if (!Tracked(y, x)) return;
  const std::size_t i = Index(y, x);
  wanted_[i] = cell;
  const bool dirty = known_[i] == 0 || !(shown_[i] == cell);
  dirty_[i] = dirty ? 1 : 0;
  any_dirty_ = any_dirty_ || dirty;
}

std::string ScreenWriter::GlyphBytes(const ShownCell& cell) const {
  if (cell.acs || static_cast<std::uint32_t>(cell.ch) < 0x80)
    return std::string(1, static_cast<char>(cell.ch));
  char buffer[MB_LEN_MAX];
  std::mbstate_t state{};
  const std::size_t n = std::wcrtomb(buffer, cell.ch, &state);
  return n == static_cast<std::size_t>(-1) ? std::string("?") : std::string(buffer, n);
}

void ScreenWriter::AfterReset() {
  pen_.known = true;
  pen_.look = CellLook{};
  pen_.look.foreground = pen_.look.background = -1;
  // Most terminals' reset also leaves the line-drawing set; where it says so, trust it.
  pen_.acs_known =
      !strings_.rmacs.empty() && strings_.sgr0.find(strings_.rmacs) != std::string::npos;
  pen_.acs = false;
}

void ScreenWriter::SetLook(const CellLook& look) {
  if (pen_.known && pen_.look.foreground == look.foreground &&
      pen_.look.background == look.background && pen_.look.bold == look.bold &&
      pen_.look.blink == look.blink && pen_.look.reverse == look.reverse)
    return;
  std::vector<std::string> parts;
  const bool drop = !pen_.known || (pen_.look.bold && !look.bold) ||
                    (pen_.look.blink && !look.blink) || (pen_.look.reverse && !look.reverse);
  if (drop) {
    parts.push_back(strings_.sgr0);
    const Pen before = pen_;
    AfterReset();
    // A reset that does not leave the line-drawing set keeps it as it was.
    if (!pen_.acs_known && before.acs_known) {
      pen_.acs_known = true;
      pen_.acs = before.acs;
    }
  }
  if (look.bold && !pen_.look.bold) parts.push_back(strings_.bold);
  if (look.blink && !pen_.look.blink) parts.push_back(strings_.blink);
  if (look.reverse && !pen_.look.reverse) parts.push_back(strings_.rev);
  if (look.foreground >= 0 && look.foreground != pen_.look.foreground)
    parts.push_back(Param(strings_.setaf, look.foreground));
  if (look.background >= 0 && look.background != pen_.look.background)
    parts.push_back(Param(strings_.setab, look.background));
  AppendSgr(out_, parts);
  pen_.look = look;
}

void ScreenWriter::SetAcs(bool acs) {
  if (pen_.acs_known && pen_.acs == acs) return;
  out_ += acs ? strings_.smacs : strings_.rmacs;
  pen_.acs_known = true;
  pen_.acs = acs;
}

void ScreenWriter::MoveTo(int y, int x) {
  if (cursor_y_ == y && cursor_x_ == x) return;
  if (!strings_.msgr && pen_.known && HasAttributes(pen_.look)) {
    out_ += strings_.sgr0;
    AfterReset();
  }
  std::string best = Param(strings_.cup, y, x);
  if (cursor_y_ == y && cursor_x_ >= 0) {
    const auto consider = [&best](std::string way) {
      if (!way.empty() && way.size() < best.size()) best = std::move(way);
    };
    consider(Param(strings_.hpa, x));
    if (x > cursor_x_) {
      consider(x - cursor_x_ == 1 && !strings_.cuf1.empty() ? strings_.cuf1
                                                            : Param(strings_.cuf, x - cursor_x_));
      // Writing the cells in between again, when they show in the pen's look already.
      std::string again;
      for (int gx = cursor_x_; gx < x; ++gx) {
        const bool tracked = Tracked(y, gx);
        const std::size_t i = tracked ? Index(y, gx) : 0;
        const bool same = tracked && known_[i] != 0 && pen_.known && pen_.acs_known &&
                          shown_[i].look == pen_.look && shown_[i].acs == pen_.acs;
        if (same) again += GlyphBytes(shown_[i]);
        if (!same || again.size() >= best.size()) {
          again.clear();
          break;
        }
      }
      if (!again.empty()) consider(std::move(again));
    }
  }
  out_ += best;
  cursor_y_ = y;
  cursor_x_ = x;
}

std::string ScreenWriter::Flush() {
  if (margin_dirty_) FlushMargins();
  if (any_dirty_) {
    any_dirty_ = false;
    for (int y = top_; y < top_ + rows_; ++y) {
      for (int x = left_; x < left_ + cols_; ++x) {
        const std::size_t i = Index(y, x);
        if (dirty_[i] == 0) continue;
        dirty_[i] = 0;
        const ShownCell& cell = wanted_[i];
        const bool last_column = x == columns_ - 1;
        // Writing the bottom right cell of a terminal that wraps at once would scroll it.
        if (last_column && y == lines_ - 1 && strings_.am && !strings_.xenl) continue;
        MoveTo(y, x);
        SetLook(cell.look);
        SetAcs(cell.acs);
        out_ += GlyphBytes(cell);
        shown_[i] = cell;
        known_[i] = 1;
        // After the last column the cursor waits to wrap, or has wrapped.
        cursor_x_ = last_column ? -1 : x + 1;
        if (last_column) cursor_y_ = -1;
      }
    }
  }
  std::string out;
  out.swap(out_);
  return out;
}

std::string ScreenWriter::Reset() {
  std::string out = Flush();
  out += strings_.sgr0;
  out += strings_.op;
  AfterReset();
  if (!pen_.acs_known) out += strings_.rmacs;
  // What ncurses sends next is not known here.
  pen_ = Pen{};
  cursor_y_ = cursor_x_ = -1;
  return out;
}

namespace {

// No terminfo name is longer; a longer TERM is an unknown type, whatever the lookup says.
constexpr std::size_t kLongestTermName = 128;
constexpr std::size_t kShownTermBytes = 40;

// The terminal type as a message shows it: cleaned of control characters, which would act on the
// terminal, and cut to what a line can hold.
std::string ShownTerm(const char* term) {
  std::string shown = Printable(term);
  if (shown.size() <= kShownTermBytes) return shown;
  std::size_t cut = kShownTermBytes;
  while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
  return shown.substr(0, cut) + "...";
}

}  // namespace

std::string TerminalBackend::CheckTerminal() {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    return "torvel: de invoer en de uitvoer moeten een terminal zijn; start het spel in een "
           "terminalvenster.";
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || term[0] == '\0')
    return "torvel: de omgevingsvariabele TERM is niet gezet, dus het terminaltype is onbekend.";
  // Look the terminal type up first: newterm would otherwise end the program on its own.
  int status = 0;
  const bool too_long = std::strlen(term) > kLongestTermName;
  if (too_long || setupterm(term, STDOUT_FILENO, &status) != OK) {
    return status == -1 && !too_long
               ? "torvel: de terminfo-database is niet te vinden."
               : "torvel: het terminaltype '" + ShownTerm(term) + "' is onbekend.";
  }
  const char* cup = tigetstr("cup");
  const bool can_address =
      cup != nullptr && cup != reinterpret_cast<const char*>(-1) && tigetflag("hc") <= 0;
  del_curterm(cur_term);
  if (!can_address) {
    return "torvel: het terminaltype '" + ShownTerm(term) +
           "' kan de cursor niet verplaatsen; het spel heeft een volledig scherm nodig.";
  }
  return {};
}

std::unique_ptr<TerminalBackend> TerminalBackend::Open(ToneSink& tones, std::string& error) {
  error = CheckTerminal();
  if (!error.empty()) return nullptr;
  const char* term = std::getenv("TERM");
  g_have_shell_modes = tcgetattr(STDIN_FILENO, &g_shell_modes) == 0;
  if (!InstallSignals()) {
    error = "torvel: " + std::string(std::strerror(errno));
    return nullptr;
  }
  // ncurses only sets the terminal up: it is told no size, so its own screens stay small however
  // large the terminal is; the size comes from the terminal itself (TakeNewSize).
  use_env(FALSE);
  SCREEN* screen = newterm(term, stdout, stdin);
  if (screen == nullptr) {
    RestoreSignals();
    error = "torvel: de terminal '" + ShownTerm(term) + "' is niet te gebruiken.";
    return nullptr;
  }
  const char* codeset = nl_langinfo(CODESET);
  const bool utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  return std::unique_ptr<TerminalBackend>(new TerminalBackend(tones, screen, utf8));
}

TerminalBackend::TerminalBackend(ToneSink& tones, void* screen, bool utf8)
    : tones_(tones), screen_(screen), decoder_(utf8), writer_(TerminfoStrings()) {
  set_term(static_cast<SCREEN*>(screen_));
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  leaveok(stdscr, TRUE);
  typeahead(-1);
  curs_set(0);
  // Flow control would freeze the screen on Ctrl-S, and literal-next would swallow a key.
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
    modes.c_lflag &= ~static_cast<tcflag_t>(IEXTEN);
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    def_prog_mode();
  }
  // ncurses sends its start-up strings with its first refresh; from then on the screen writer
  // draws alone, and ncurses believes the screen blank and its pen at rest.
  refresh();
  TakeNewSize();
  {
    ScreenWriter reset(TerminfoStrings());
    PrepareEmergencyReset(reset.Reset());
  }
  g_taken = true;
  // Colours are sent only with the cells that use them, so a monochrome run sends none at all.
  if (has_colors() && !Capability("setaf").empty() && !Capability("setab").empty()) {
    const int colours = tigetnum("colors");
    const int pairs = tigetnum("pairs");
    if (colours >= 16 && pairs >= 129) {
      terminal_colours_ = ColourMode::kSixteen;
    } else if (colours >= 8 && pairs >= 64) {
      terminal_colours_ = ColourMode::kEight;
    }
  }
  colour_mode_ = terminal_colours_;
  glyphs_.resize(256);
  for (int code = 0; code < 256; ++code) {
    auto& glyph = glyphs_[static_cast<std::size_t>(code)];
    const auto byte = static_cast<std::uint8_t>(code);
    const char32_t cp = IsBlankGlyph(byte) ? U' ' : Cp437ToUnicode(byte);
    glyph = {static_cast<wchar_t>(cp), A_NORMAL};
    if (Showable(cp)) continue;
    glyph = {static_cast<wchar_t>(StandIn(byte)), A_NORMAL};
    if (const char acs = AcsFor(byte); acs != 0) {
      wchar_t text[CCHARW_MAX + 1] = {};
      attr_t attrs = A_NORMAL;
      short pair = 0;
      if (getcchar(NCURSES_WACS(acs), text, &attrs, &pair, nullptr) == OK && text[0] != 0)
        glyph = {text[0], attrs & A_ALTCHARSET};
    }
  }
  start_ = std::chrono::steady_clock::now();
  start_day_ms_ = LocalDayMs();
}

TerminalBackend::~TerminalBackend() {
  Restore();
}

void TerminalBackend::Restore() {
  if (!active_) return;
  active_ = false;
  g_taken = false;
  Send(writer_.Reset());
  endwin();
  std::fflush(stdout);
  delscreen(static_cast<SCREEN*>(screen_));
  RestoreSignals();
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
  colour_mode_ = monochrome ? ColourMode::kMono : terminal_colours_;
  repaint_ = true;
}

void TerminalBackend::Send(const std::string& bytes) {
  std::size_t done = 0;
  std::int64_t give_up = -1;
  while (done < bytes.size()) {
    // Once the program is ending, a terminal that takes nothing gets a short while only.
    if (g_exit_signal.load() != 0 && give_up < 0) give_up = SteadyMs() + kExitSendMs;
    const int wait =
        give_up < 0 ? -1 : static_cast<int>(std::max<std::int64_t>(give_up - SteadyMs(), 0));
    // A terminal left non-blocking, or a full one, is waited for, together with the signals.
    pollfd fds[2] = {{STDOUT_FILENO, POLLOUT, 0}, {g_wake_read, POLLIN, 0}};
    const int ready = poll(fds, 2, wait);
    if (ready < 0 && errno != EINTR) return;
    if (ready == 0 && give_up >= 0) return;
    if ((fds[1].revents & POLLIN) != 0) DrainWakeups();
    // A terminal that went away is noticed by the input side.
    if ((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return;
    if ((fds[0].revents & POLLOUT) == 0) continue;
    const ssize_t n = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      continue;
    } else {
      return;
    }
  }
}

bool TerminalBackend::HandleSignals(bool render) {
  if (const int number = g_exit_signal.load(); number != 0) throw TerminalExit{number};
  bool changed = false;
  if (g_suspend.exchange(false)) {
    Suspend();
    changed = true;
  }
  const bool continued = g_continued.exchange(false);
  if (g_resized.exchange(false) || continued) {
    TakeNewSize();
    changed = true;
  }
  if (changed && render && has_model_) Render();
  return changed;
}

void TerminalBackend::Suspend() {
  g_taken = false;
  Send(writer_.Reset());
  endwin();
  std::fflush(stdout);
  struct sigaction standard {};
  struct sigaction ours {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(SIGTSTP, &standard, &ours);
  raise(SIGTSTP);
  // Here the shell has brought the program back.
  sigaction(SIGTSTP, &ours, nullptr);
  g_continued = false;
  g_taken = true;
  doupdate();
  curs_set(0);
  TakeNewSize();
}

void TerminalBackend::TakeNewSize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    lines_ = size.ws_row;
    columns_ = size.ws_col;
  } else if (lines_ == 0) {
    lines_ = LINES;
    columns_ = COLS;
  }
  writer_.Resize(lines_, columns_, false);
  shown_.clear();
  repaint_ = true;
}

ShownCell TerminalBackend::Blank() const {
  ShownCell blank;
  blank.look = LookOf(0x07, colour_mode_);
  return blank;
}

ShownCell TerminalBackend::CellFor(std::uint16_t cell) const {
  const CellLook look = LookOf(static_cast<std::uint8_t>(cell >> 8), colour_mode_);
  const Glyph& glyph = glyphs_[look.hidden ? ' ' : (cell & 0xFF)];
  ShownCell shown;
  shown.ch = glyph.ch;
  shown.acs = (glyph.attrs & A_ALTCHARSET) != 0;
  shown.look = look;
  return shown;
}

void TerminalBackend::PutMargins(int shown_rows) {
  // Only the model's own cells are tracked: the margins cost no memory however large they are.
  writer_.Track(layout_.top, layout_.left, shown_rows, kColumns);
  writer_.SetMargins(Blank());
}

void TerminalBackend::Render() {
  for (;;) {
    const Layout layout = PlanLayout(model_, lines_, columns_);
    if (layout.fits) {
      if (!(layout == layout_)) {
        layout_ = layout;
        shown_.clear();
      }
      break;
    }
    ShowTooSmall(layout);
    WaitForLargerTerminal();
  }
  const int shown_rows = layout_.dropped_row != 0 ? kRows - 1 : kRows;
  if (repaint_ || shown_.empty()) {
    // A clear first: the terminal may show anything after a resize or a resume.
    repaint_ = false;
    PutMargins(shown_rows);
    writer_.Clear(Blank());
    shown_.assign(static_cast<std::size_t>(shown_rows * kColumns), kNotShown);
  }
  for (int y = 0; y < shown_rows; ++y) {
    const int row = layout_.dropped_row != 0 && y + 1 >= layout_.dropped_row ? y + 2 : y + 1;
    for (int x = 0; x < kColumns; ++x) {
      const std::uint16_t cell = model_[static_cast<std::size_t>((row - 1) * kColumns + x)];
      auto& shown = shown_[static_cast<std::size_t>(y * kColumns + x)];
      if (shown == cell) continue;
      shown = cell;
      writer_.Put(layout_.top + y, layout_.left + x, CellFor(cell));
    }
  }
  Send(writer_.Flush());
}

void TerminalBackend::ShowTooSmall(const Layout& layout) {
  const ShownCell blank = Blank();
  const auto lines = TooSmallLines(kColumns, layout.need_rows, columns_, lines_);
  const int count = static_cast<int>(lines.size());
  const int top = std::max(0, (lines_ - count) / 2);
  int widest = 0;
  for (const auto& line : lines) widest = std::max(widest, static_cast<int>(line.size()));
  writer_.Track(top, std::max(0, (columns_ - widest) / 2), count, widest);
  writer_.Clear(blank);
  writer_.SetMargins(blank);
  for (int i = 0; i < count && top + i < lines_; ++i) {
    const auto& line = lines[static_cast<std::size_t>(i)];
    const int width = static_cast<int>(line.size());
    const int left = std::max(0, (columns_ - width) / 2);
    ShownCell cell = blank;
    for (int x = 0; x < width && left + x < columns_; ++x) {
      cell.ch = static_cast<wchar_t>(static_cast<unsigned char>(line[static_cast<std::size_t>(x)]));
      writer_.Put(top + i, left + x, cell);
    }
  }
  Send(writer_.Flush());
  shown_.clear();
  repaint_ = true;
}

void TerminalBackend::WaitForLargerTerminal() {
  // Keys typed while the message stands do not reach the game; a half-read sequence is
  // dropped with them so that its tail cannot turn into keys.
  decoder_.DropPartial();
  do {
    ReadInput(-1, false);
  } while (!HandleSignals(false));
}

void TerminalBackend::ReadInput(int wait_ms, bool keep) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {g_wake_read, POLLIN, 0}};
  if (poll(fds, 2, wait_ms) < 0) {
    if (errno == EINTR) return;
    throw TerminalExit{SIGHUP};
  }
  if ((fds[1].revents & POLLIN) != 0) DrainWakeups();
  if ((fds[0].revents & POLLIN) != 0) {
    char buffer[256];
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n > 0) {
      if (keep) decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), SteadyMs());
      return;
    }
    if (n == 0 || (errno != EINTR && errno != EAGAIN)) throw TerminalExit{SIGHUP};
  } else if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    // The terminal went away: end now rather than poll a dead line for ever.
    throw TerminalExit{SIGHUP};
  }
}

void TerminalBackend::DrainWakeups() {
  char buffer[64];
  while (read(g_wake_read, buffer, sizeof buffer) > 0) {
  }
}

void TerminalBackend::Present(const Screen& screen) {
  HandleSignals(true);
  if (!has_model_ || screen.Version() != version_) {
    model_ = screen.Cells();
    version_ = screen.Version();
    has_model_ = true;
  } else if (!repaint_) {
    return;
  }
  Render();
  if (!sound_begun_) {
    // Only now may the sound load its libraries: earlier, it would slow the first screen.
    sound_begun_ = true;
    tones_.Begin();
  }
}

std::string TerminalBackend::PollKey() {
  HandleSignals(true);
  if (!decoder_.HasKey()) {
    ReadInput(0);
    decoder_.Expire(SteadyMs());
  }
  return decoder_.NextKey();
}

void TerminalBackend::Wait(int ms, WaitKind kind) {
  HandleSignals(true);
  const std::int64_t deadline = SteadyMs() + std::max(ms, 0);
  for (;;) {
    std::int64_t now = SteadyMs();
    decoder_.Expire(now);
    if (kind == WaitKind::kKey && decoder_.HasKey()) return;
    if (now >= deadline) return;
    std::int64_t until = deadline;
    if (const auto settle = decoder_.Deadline()) until = std::min(until, *settle);
    ReadInput(static_cast<int>(std::max<std::int64_t>(until - now, 1)));
    HandleSignals(true);
  }
}

}  // namespace torvel
