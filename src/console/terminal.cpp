/*
 * Shows the game's screen on a curses terminal and passes typed bytes to the key decoder. Open
 * checks the terminal, installs the signal handlers and starts curses, in that order. Present
 * keeps a copy of the cells, and Render draws those that differ from shown_, or shows a message
 * and waits while the window is too small. Handlers only set flags and write to a pipe that wakes
 * the input wait; HandleSignals acts on the flags later, in ordinary code. An ending signal or a
 * lost terminal leaves as a TerminalExit exception, and Restore gives the terminal and the old
 * handlers back.
 */
#include "console/terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>
// The terminfo header names every capability as a macro; these two clash with ordinary words.
#undef columns
#undef lines

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>

#include "console/clock.h"
#include "console/cp437.h"

namespace torvel {

// What is printed for one character code; attrs holds A_ALTCHARSET when ch comes from the
// line-drawing set.
struct TerminalBackend::Glyph {
  wchar_t ch;
  attr_t attrs;
};

namespace {

// PC colour numbers in curses order: PC 1 is blue, curses 1 is red.
constexpr std::array<int, 8> kPcToCurses = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                            COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Wider than any 16-bit cell, so it equals none and the comparison in Render draws the cell.
constexpr std::uint32_t kNotShown = 0xFFFFFFFF;

// Signal handlers can reach only process-wide state: these flags, the write end of the pipe
// that wakes the idle wait, and the handlers that were in place before the terminal was taken.
volatile std::sig_atomic_t g_exit_signal = 0;
volatile std::sig_atomic_t g_resized = 0;
volatile std::sig_atomic_t g_suspend = 0;
volatile std::sig_atomic_t g_continued = 0;
int g_wake_read = -1;
int g_wake_write = -1;

constexpr std::array<int, 7> kHandledSignals = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,
                                                SIGTSTP, SIGCONT, SIGWINCH};
// Both arrays run parallel to kHandledSignals: the same index means the same signal.
std::array<struct sigaction, kHandledSignals.size()> g_previous{};
std::array<bool, kHandledSignals.size()> g_installed{};

extern "C" void OnSignal(int signal_number) {
  // The handler may run between a failed call and the test of its errno, so the value is put back
  // at the end.
  const int saved_errno = errno;
  switch (signal_number) {
    case SIGWINCH:
      g_resized = 1;
      break;
    case SIGTSTP:
      g_suspend = 1;
      break;
    case SIGCONT:
      g_continued = 1;
      break;
    default:
      // The first ending signal wins: SIGINT followed by SIGTERM is still reported as SIGINT.
      if (g_exit_signal == 0) g_exit_signal = signal_number;
      break;
  }
  if (g_wake_write >= 0) {
    const char byte = 0;
    if (write(g_wake_write, &byte, 1) < 0) {
      // A full pipe already holds a wake-up.
    }
  }
  errno = saved_errno;
}

bool InstallSignals() {
  int fds[2];
  // Non-blocking at both ends: the handler cannot stall on a full pipe, and DrainWakeups stops
  // when the pipe is empty. On failure errno is left for Open to report.
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return false;
  g_wake_read = fds[0];
  g_wake_write = fds[1];
  g_exit_signal = 0;
  g_resized = 0;
  g_suspend = 0;
  g_continued = 0;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted reads and writes resume by themselves; poll does not, and ReadInput handles its
  // EINTR.
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kHandledSignals.size(); ++i) {
    const int number = kHandledSignals[i];
    sigaction(number, nullptr, &g_previous[i]);
    // A signal ignored from the start (a run under nohup, a shell without job control) stays
    // ignored.
    g_installed[i] = g_previous[i].sa_handler != SIG_IGN;
    if (g_installed[i]) sigaction(number, &action, nullptr);
  }
  return true;
}

// The handlers go before the pipe is closed, so that OnSignal cannot write to a descriptor that is
// closed or used again for something else.
void RestoreSignals() {
  for (std::size_t i = 0; i < kHandledSignals.size(); ++i) {
    if (g_installed[i]) sigaction(kHandledSignals[i], &g_previous[i], nullptr);
    g_installed[i] = false;
  }
  close(g_wake_read);
  close(g_wake_write);
  g_wake_read = g_wake_write = -1;
}

// Milliseconds since local midnight as the wall clock reads: 01:02:03.004 gives ((1 * 60 + 2) * 60
// + 3) * 1000 + 4 = 3723004.
std::int64_t LocalDayMs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  return ((local.tm_hour * 60LL + local.tm_min) * 60 + local.tm_sec) * 1000 + now.tv_nsec / 1000000;
}

// The VT100 line-drawing character that stands for a CP437 code, or 0. Double lines become
// single ones: the line-drawing set has no others.
char AcsFor(std::uint8_t code) {
  switch (code) {
    case 0xC4:
    case 0xCD:
    case 0x16:
      return 'q';
    case 0xB3:
    case 0xBA:
      return 'x';
    case 0xDA:
    case 0xC9:
    case 0xD5:
    case 0xD6:
      return 'l';
    case 0xBF:
    case 0xBB:
    case 0xB8:
    case 0xB7:
      return 'k';
    case 0xC0:
    case 0xC8:
    case 0xD4:
    case 0xD3:
    case 0x1C:
      return 'm';
    case 0xD9:
    case 0xBC:
    case 0xBE:
    case 0xBD:
      return 'j';
    case 0xC3:
    case 0xCC:
    case 0xC6:
    case 0xC7:
      return 't';
    case 0xB4:
    case 0xB9:
    case 0xB5:
    case 0xB6:
      return 'u';
    case 0xC2:
    case 0xCB:
    case 0xD1:
    case 0xD2:
      return 'w';
    case 0xC1:
    case 0xCA:
    case 0xCF:
    case 0xD0:
      return 'v';
    case 0xC5:
    case 0xCE:
    case 0xD8:
    case 0xD7:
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
// the upper-case rank letters.
char StandIn(std::uint8_t code) {
  static constexpr char kLow[] = " oOhrks.#oomfdd*><|!PS-|^v><L-^v";
  static constexpr char kHigh[] =
      "CueaaaaceeeiiiAA"
      "EaAooouuyOUcLYPf"
      "aiounNao?--?"
      "?!<>"
      "###|++++++|+++++"
      "++++-++++++++=++"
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
  // A character of zero or two columns would shift the rest of its row, so being encodable is not
  // enough.
  return std::wcrtomb(buffer, wc, &state) != static_cast<std::size_t>(-1) && wcwidth(wc) == 1;
}

bool IsBlankGlyph(std::uint8_t code) {
  return code == 0 || code == ' ' || code == 255;
}

// Greedy word wrap; a word longer than the line is cut.
std::vector<std::string> Wrap(const std::string& text, int width) {
  // At least 1, or the cutting loop below would remove nothing from the word and never end.
  const auto limit = static_cast<std::size_t>(std::max(width, 1));
  std::vector<std::string> lines;
  std::string line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(start, end - start);
    start = end + 1;
    // With a limit of 4, "abcdefghij" gives the lines "abcd" and "efgh", and "ij" goes on as an
    // ordinary word. The line begun before it is stored first to keep the order.
    while (word.size() > limit) {
      if (!line.empty()) lines.push_back(std::move(line));
      line.clear();
      lines.push_back(word.substr(0, limit));
      word.erase(0, limit);
    }
    // Neighbouring spaces give empty words; skipping them makes a run of spaces count as one.
    if (word.empty()) continue;
    // The extra 1 is the space that would join the word to the line.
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

}  // namespace

// Splits a PC attribute into curses terms: bits 0-2 are the foreground, bit 3 makes it bright,
// bits 4-6 are the background and bit 7 blinks. For 0x1E the background 1 becomes curses blue, 4,
// and the foreground 6 becomes yellow, 3, which is bold with eight colours and colour 11 with
// sixteen.
CellLook LookOf(std::uint8_t attribute, ColourMode mode) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  const bool blink = (attribute & 0x80) != 0;
  CellLook look;
  if (mode == ColourMode::kMono) {
    // As a monochrome adapter shows it: a dark foreground is invisible on black and reverse on
    // light grey; any other foreground is normal or bright text on black.
    look.foreground = look.background = -1;
    // The mask takes in 8 as well as 0: 0x70 and 0x78 are reverse, while 0x00 and 0x08 are hidden.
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
  // Bright on the same base colour stays visible: 0x7F is 15 on 7 with sixteen colours and bold 7
  // on 7 with eight. 0x77 has no such difference and is hidden.
  look.hidden = look.foreground == look.background && !look.bold;
  look.blink = blink && !look.hidden;
  return look;
}

// Gives each pair of colours its own curses number, and SetUpColours must fill the pairs by the
// same formula. Yellow, 3, on blue, 4, is 4 * 8 + 3 = 35 with eight colours.
int PairOf(const CellLook& look, ColourMode mode) {
  switch (mode) {
    case ColourMode::kMono:
      return 0;
    case ColourMode::kEight:
      // All 64 pairs are needed (bold makes 15 on 7 differ from 7 on 7) and the terminal has
      // 64: pair 0 is made black on black for it.
      return look.background * 8 + look.foreground;
    case ColourMode::kSixteen:
      // Pair 0 is left alone here, so the numbers run from 1 to 1 + 7 * 16 + 15 = 128, which takes
      // 129 pairs in all.
      return 1 + look.background * 16 + look.foreground;
  }
  return 0;
}

// Blank means that the row can be left out unseen: only blank glyphs on one background. Foreground
// and blink do not count, since they do not show on a blank.
bool RowIsBlank(const std::array<std::uint16_t, kCells>& cells, int row) {
  const auto first = static_cast<std::size_t>((row - 1) * kColumns);
  const int background = (cells[first] >> 12) & 7;
  for (std::size_t i = first; i < first + kColumns; ++i) {
    if (!IsBlankGlyph(static_cast<std::uint8_t>(cells[i] & 0xFF))) return false;
    if (((cells[i] >> 12) & 7) != background) return false;
  }
  return true;
}

// Centres the screen and, in a window one line short, leaves out a blank row: the bottom one if it
// is blank, else the one above it. With kRows + 5 lines nothing is dropped and top is 5 / 2 = 2.
Layout PlanLayout(const std::array<std::uint16_t, kCells>& cells, int lines, int columns) {
  Layout layout;
  int dropped = 0;
  if (RowIsBlank(cells, kRows)) {
    dropped = kRows;
  } else if (RowIsBlank(cells, kRows - 1)) {
    dropped = kRows - 1;
  }
  // Filled in even when the screen does not fit, because ShowTooSmall prints it.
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
                           std::to_string(columns) + "x" + std::to_string(lines) + ".";
  return Wrap(text, width);
}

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
  if (setupterm(term, STDOUT_FILENO, &status) != OK) {
    // setupterm sets status to -1 when it finds no terminfo database at all; other failures are
    // put down to the type.
    return status == -1 ? "torvel: de terminfo-database is niet te vinden."
                        : "torvel: het terminaltype '" + std::string(term) + "' is onbekend.";
  }
  // tigetstr gives null for a capability the terminal lacks and -1 for a name that is no string
  // capability, so both are ruled out. The flag "hc" marks a printing terminal, which cannot go
  // back over its text.
  const char* cup = tigetstr("cup");
  const bool can_address =
      cup != nullptr && cup != reinterpret_cast<const char*>(-1) && tigetflag("hc") <= 0;
  // Frees the description loaded for this check; newterm loads its own.
  del_curterm(cur_term);
  if (!can_address) {
    return "torvel: het terminaltype '" + std::string(term) +
           "' kan de cursor niet verplaatsen; het spel heeft een volledig scherm nodig.";
  }
  return {};
}

// Returns null with a message in error, or the backend with error empty. The locale must be set
// before the call, because nl_langinfo and the glyph tests in the constructor follow it.
std::unique_ptr<TerminalBackend> TerminalBackend::Open(ToneSink& tones, std::string& error) {
  error = CheckTerminal();
  if (!error.empty()) return nullptr;
  const char* term = std::getenv("TERM");
  // Comes before newterm, because ncurses installs its own handlers only for signals that still
  // have the default action.
  if (!InstallSignals()) {
    error = "torvel: " + std::string(std::strerror(errno));
    return nullptr;
  }
  // Has to precede newterm; it lets the size reported by the system win over old LINES and COLUMNS
  // variables.
  use_tioctl(TRUE);
  SCREEN* screen = newterm(term, stdout, stdin);
  if (screen == nullptr) {
    // No backend exists yet whose destructor could undo the handlers.
    RestoreSignals();
    error = "torvel: de terminal '" + std::string(term) + "' is niet te gebruiken.";
    return nullptr;
  }
  const char* codeset = nl_langinfo(CODESET);
  const bool utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  return std::unique_ptr<TerminalBackend>(new TerminalBackend(tones, screen, utf8));
}

TerminalBackend::TerminalBackend(ToneSink& tones, void* screen, bool utf8)
    : tones_(tones), screen_(screen), decoder_(utf8) {
  set_term(static_cast<SCREEN*>(screen_));
  // Keys arrive without waiting for Enter, yet Ctrl-C and Ctrl-Z still raise their signals, unlike
  // in raw mode.
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  leaveok(stdscr, TRUE);
  // Otherwise curses may break off a refresh when it sees typed input waiting.
  typeahead(-1);
  curs_set(0);
  // Flow control would freeze the screen on Ctrl-S, and literal-next would swallow a key.
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
    modes.c_lflag &= ~static_cast<tcflag_t>(IEXTEN);
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    // Records the changed modes as the program's own, so that they come back when curses resumes
    // after endwin.
    def_prog_mode();
  }
  // Colours are switched on only when first drawn, so a monochrome run sends none at all.
  if (has_colors()) {
    const int colours = tigetnum("colors");
    const int pairs = tigetnum("pairs");
    // The limits follow from PairOf: 8 * 16 + 1 = 129 pairs and 8 * 8 = 64. A terminal with 256
    // colours but 64 pairs therefore runs with eight.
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
    // The plain character goes in first and stays if no line-drawing character can be had.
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

// Safe to repeat: active_ is cleared first, so the destructor does nothing after an earlier call.
// The signal handlers go last, so a Ctrl-C on the way out cannot end the program with the terminal
// half restored.
void TerminalBackend::Restore() {
  if (!active_) return;
  active_ = false;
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

// The time of day is read once at the start and carried on by the steady clock, so a later change
// of the system clock does not make it jump. It wraps at midnight: 86399500 + 700 ms gives 200.
std::int64_t TerminalBackend::NowMs() {
  return (start_day_ms_ + SteadyMs()) % kMsPerDay;
}

// Draws nothing itself: the next Present sees repaint_ and draws even if the screen's version has
// not changed.
void TerminalBackend::SetMonochrome(bool monochrome) {
  colour_mode_ = monochrome ? ColourMode::kMono : terminal_colours_;
  colours_ready_ = false;
  repaint_ = true;
}

void TerminalBackend::SetUpColours() {
  if (colours_ready_) return;
  colours_ready_ = true;
  if (colour_mode_ == ColourMode::kMono) return;
  // COLOR_PAIRS has a value only after start_color. On failure terminal_colours_ falls to mono
  // too, so SetMonochrome(false) will not ask for colours again.
  if (start_color() != OK || COLOR_PAIRS < (colour_mode_ == ColourMode::kSixteen ? 129 : 64)) {
    colour_mode_ = terminal_colours_ = ColourMode::kMono;
    return;
  }
  const int foregrounds = colour_mode_ == ColourMode::kSixteen ? 16 : 8;
  if (colour_mode_ == ColourMode::kEight) assume_default_colors(COLOR_BLACK, COLOR_BLACK);
  for (int background = 0; background < 8; ++background) {
    for (int foreground = 0; foreground < foregrounds; ++foreground) {
      CellLook look;
      look.foreground = foreground;
      look.background = background;
      const int pair = PairOf(look, colour_mode_);
      // init_pair cannot set pair 0; assume_default_colors has already made it black on black.
      if (pair != 0)
        init_pair(static_cast<short>(pair), static_cast<short>(foreground),
                  static_cast<short>(background));
    }
  }
}

// Returns whether the program was stopped or continued, or the window resized.
// WaitForLargerTerminal passes false for render, because it already runs inside Render and would
// otherwise enter it again.
bool TerminalBackend::HandleSignals(bool render) {
  if (g_exit_signal != 0) throw TerminalExit{g_exit_signal};
  bool changed = false;
  if (g_suspend != 0) {
    // Cleared before the work, so a signal that arrives meanwhile sets the flag again and is not
    // lost.
    g_suspend = 0;
    Suspend();
    changed = true;
  }
  if (g_continued != 0 || g_resized != 0) {
    g_continued = 0;
    g_resized = 0;
    TakeNewSize();
    changed = true;
  }
  if (changed && render && has_model_) Render();
  return changed;
}

// Stops the program as the shell expects: the terminal goes back to its normal state first, then
// SIGTSTP is raised with its default action. The call returns from raise once the program is
// continued.
void TerminalBackend::Suspend() {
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
  // The SIGCONT that woke the program has set this flag, and the rest of this method already does
  // its work.
  g_continued = 0;
  // After endwin the next update puts curses back in charge; endwin also showed the cursor, so it
  // is hidden again.
  doupdate();
  curs_set(0);
  TakeNewSize();
}

// A failed call or a size of zero keeps the old size, but the repaint is asked for in any case.
void TerminalBackend::TakeNewSize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    resize_term(size.ws_row, size.ws_col);
  repaint_ = true;
}

// Blanks the whole window, so the margins around a centred screen match light grey on black.
void TerminalBackend::FillBackground() {
  const CellLook look = LookOf(0x07, colour_mode_);
  const wchar_t blank[] = {L' ', 0};
  cchar_t cell;
  setcchar(&cell, blank, A_NORMAL, static_cast<short>(PairOf(look, colour_mode_)), nullptr);
  for (int y = 0; y < LINES; ++y) mvhline_set(y, 0, &cell, COLS);
}

void TerminalBackend::Render() {
  SetUpColours();
  for (;;) {
    const Layout layout = PlanLayout(model_, LINES, COLS);
    if (layout.fits) {
      // A different layout moves the cells, so what shown_ holds no longer belongs to its place.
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
  bool changed = false;
  if (repaint_ || shown_.empty()) {
    // Makes curses redraw the whole terminal instead of trusting its own record of what is there.
    if (repaint_) clearok(curscr, TRUE);
    repaint_ = false;
    FillBackground();
    shown_.assign(static_cast<std::size_t>(shown_rows * kColumns), kNotShown);
    changed = true;
  }
  for (int y = 0; y < shown_rows; ++y) {
    // Steps over the dropped row. If that is kRows - 1, the last line, y = kRows - 2, shows row
    // kRows; if it is kRows, y + 1 never reaches it and nothing shifts.
    const int row = layout_.dropped_row != 0 && y + 1 >= layout_.dropped_row ? y + 2 : y + 1;
    for (int x = 0; x < kColumns; ++x) {
      const std::uint16_t cell = model_[static_cast<std::size_t>((row - 1) * kColumns + x)];
      auto& shown = shown_[static_cast<std::size_t>(y * kColumns + x)];
      if (shown == cell) continue;
      shown = cell;
      DrawCell(layout_.top + y, layout_.left + x, cell);
      changed = true;
    }
  }
  if (changed) refresh();
}

void TerminalBackend::DrawCell(int y, int x, std::uint16_t cell) {
  const CellLook look = LookOf(static_cast<std::uint8_t>(cell >> 8), colour_mode_);
  // A hidden cell is drawn as a space, so its background still shows.
  const Glyph& glyph = glyphs_[look.hidden ? ' ' : (cell & 0xFF)];
  attr_t attrs = glyph.attrs;
  if (look.bold) attrs |= A_BOLD;
  if (look.blink) attrs |= A_BLINK;
  if (look.reverse) attrs |= A_REVERSE;
  const wchar_t text[] = {glyph.ch, 0};
  cchar_t shown;
  setcchar(&shown, text, attrs, static_cast<short>(PairOf(look, colour_mode_)), nullptr);
  mvadd_wch(y, x, &shown);
}

void TerminalBackend::ShowTooSmall(const Layout& layout) {
  FillBackground();
  const auto lines = TooSmallMessage(kColumns, layout.need_rows, COLS, LINES, COLS);
  const int count = static_cast<int>(lines.size());
  const int top = std::max(0, (LINES - count) / 2);
  const int pair = PairOf(LookOf(0x07, colour_mode_), colour_mode_);
  attr_set(A_NORMAL, static_cast<short>(pair), nullptr);
  for (int i = 0; i < count && top + i < LINES; ++i) {
    const auto& line = lines[static_cast<std::size_t>(i)];
    const int width = static_cast<int>(line.size());
    mvaddnstr(top + i, std::max(0, (COLS - width) / 2), line.c_str(), COLS);
  }
  attr_set(A_NORMAL, 0, nullptr);
  // The message has overwritten the cells, so Render must draw them all again even if the old
  // layout returns.
  shown_.clear();
  refresh();
}

void TerminalBackend::WaitForLargerTerminal() {
  // Keys typed while the message stands do not reach the game; a half-read sequence is
  // dropped with them so that its tail cannot turn into keys.
  decoder_.DropPartial();
  // Waits without a time limit and throws typed bytes away until a signal reports a change; Render
  // then measures again. An ending signal leaves through the exception in HandleSignals.
  do {
    ReadInput(-1, false);
  } while (!HandleSignals(false));
}

// Waits up to wait_ms for input or a signal, -1 meaning no limit, and makes one read at most.
// Callers run HandleSignals afterwards, since a wake-up only empties the pipe here.
void TerminalBackend::ReadInput(int wait_ms, bool keep) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {g_wake_read, POLLIN, 0}};
  if (poll(fds, 2, wait_ms) < 0) {
    if (errno == EINTR) return;
    throw TerminalExit{SIGHUP};
  }
  // Emptied before the caller looks at the flags: a signal that comes later writes a new byte and
  // ends the next wait.
  if ((fds[1].revents & POLLIN) != 0) DrainWakeups();
  // Tested before the hang-up, so bytes typed just before the terminal went away are still read.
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

// Keeps its own copy of the cells, so a resize during a wait can redraw without the Screen.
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
}

// Reads only when no key is queued. Waiting bytes are fed before Expire runs, so the rest of a
// split sequence can still join its start.
std::string TerminalBackend::PollKey() {
  HandleSignals(true);
  if (!decoder_.HasKey()) {
    ReadInput(0);
    decoder_.Expire(SteadyMs());
  }
  return decoder_.NextKey();
}

// Returns at the deadline or, for kKey, as soon as a key is ready. With another kind, typed keys
// stay in the decoder for later.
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
    // The wait ends at the nearer of the two times: 500 ms to go with the decoder due in 40 gives
    // 40. At least 1, because a negative value would make poll wait for ever.
    ReadInput(static_cast<int>(std::max<std::int64_t>(until - now, 1)));
    HandleSignals(true);
  }
}

}  // namespace torvel
