#include "terminal/terminfo.h"

#include <curses.h>
#include <fcntl.h>
#include <term.h>
#include <unistd.h>
// The terminfo header names every capability as a macro; these two clash with ordinary words.
#undef columns
#undef lines

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "console/keys.h"
#include "console/text.h"

namespace torvel {
namespace {

// No terminfo name is longer; a longer TERM is an unknown type, whatever the lookup says.
constexpr std::size_t kLongestTermName = 128;

}  // namespace

std::string ShownTerm(const char* term) {
  return ShownInMessage(term);
}

std::string CheckTerminal() {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    return "torvel: de invoer en de uitvoer moeten een terminal zijn; start het spel in een "
           "terminalvenster.";
  }
  // A terminal opened the wrong way round would let the game play blind or hang up at the first
  // key.
  if ((fcntl(STDIN_FILENO, F_GETFL) & O_ACCMODE) == O_WRONLY) {
    return "torvel: de invoer is een terminal die alleen voor schrijven is geopend, dus het spel "
           "kan geen toetsen lezen.";
  }
  if ((fcntl(STDOUT_FILENO, F_GETFL) & O_ACCMODE) == O_RDONLY) {
    return "torvel: de uitvoer is een terminal die alleen voor lezen is geopend, dus het spel kan "
           "niets laten zien.";
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || term[0] == '\0')
    return "torvel: de omgevingsvariabele TERM is niet gezet, dus het terminaltype is onbekend.";
  if (std::strlen(term) > kLongestTermName) return UnknownTerm(term);
  return {};
}

std::string UnknownTerm(const char* term) {
  return "torvel: het terminaltype '" + ShownTerm(term) + "' is onbekend.";
}

std::string FailureMessage(std::string_view what, int error) {
  std::string message = "torvel: ";
  message += what;
  message += " is mislukt: ";
  if (error == EMFILE || error == ENFILE) {
    message += "er zijn te weinig bestandsdescriptors vrij (ulimit -n).";
  } else {
    message += std::strerror(error);
    message += '.';
  }
  return message;
}

std::string LookUpError(const char* term) {
  // The entry could not even be opened when no descriptor is left for it; ncurses then calls the
  // type unknown.
  const int probe = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
  if (probe < 0 && (errno == EMFILE || errno == ENFILE)) {
    return FailureMessage("het lezen van de terminfo-beschrijving van '" + ShownTerm(term) + "'",
                          errno);
  }
  if (probe >= 0) close(probe);
  // Only a failed set-up comes here, so reading the entry once more costs the start nothing; the
  // lookup's own status tells a missing database from an unknown type.
  int status = 0;
  if (setupterm(term, STDOUT_FILENO, &status) == OK) {
    // An entry that cannot move the cursor may be what failed the set-up (it gives no size).
    std::string error = AddressError(term);
    if (error.empty())
      error = "torvel: de terminal '" + ShownTerm(term) + "' is niet te gebruiken.";
    del_curterm(cur_term);
    return error;
  }
  return status == -1 ? "torvel: de terminfo-database is niet te vinden." : UnknownTerm(term);
}

std::string AddressError(const char* term) {
  const char* cup = tigetstr("cup");
  const bool can_address =
      cup != nullptr && cup != reinterpret_cast<const char*>(-1) && tigetflag("hc") <= 0;
  if (can_address) return {};
  return "torvel: het terminaltype '" + ShownTerm(term) +
         "' kan de cursor niet verplaatsen; het spel heeft een volledig scherm nodig.";
}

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
  t.cud1 = Capability("cud1");
  t.cuu1 = Capability("cuu1");
  t.cub1 = Capability("cub1");
  t.cr = Capability("cr");
  t.cud = Capability("cud");
  t.cuu = Capability("cuu");
  t.cub = Capability("cub");
  t.vpa = Capability("vpa");
  t.rep = Capability("rep");
  t.bce = tigetflag("bce") > 0;
  t.am = tigetflag("am") > 0;
  t.xenl = tigetflag("xenl") > 0;
  t.msgr = tigetflag("msgr") > 0;
  return t;
}

EntrySize EntryLinesAndColumns() {
  return {std::max(tigetnum("lines"), 0), std::max(tigetnum("cols"), 0)};
}

void KeepUntranslatedMoves(TermStrings& strings, tcflag_t output_modes) {
  if ((output_modes & OPOST) == 0) return;
  if ((output_modes & ONLCR) != 0 && strings.cud1.find('\n') != std::string::npos)
    strings.cud1.clear();
  // A carriage return the driver turns into a newline, or drops where it believes the cursor
  // in the first column already (it counts escape sequences as text).
  if ((output_modes & (OCRNL | ONOCR)) != 0) strings.cr.clear();
}

std::string Param(const std::string& cap, int a, int b) {
  if (cap.empty()) return {};
  const char* text = tiparm(cap.c_str(), a, b);
  return text != nullptr ? std::string(text) : std::string();
}

std::array<std::uint8_t, 128> EscapeKeyScans() {
  struct EntryKey {
    const char* name;
    int scan;
  };
  static constexpr std::array<EntryKey, 20> kKeys = {{
      {"kcuu1", kScanUp},     {"kcud1", kScanDown},   {"kcuf1", kScanRight}, {"kcub1", kScanLeft},
      {"khome", kScanHome},   {"kend", kScanEnd},     {"kpp", kScanPgUp},    {"knp", kScanPgDn},
      {"kich1", kScanInsert}, {"kdch1", kScanDelete}, {"kf1", kScanF1},      {"kf2", kScanF1 + 1},
      {"kf3", kScanF1 + 2},   {"kf4", kScanF1 + 3},   {"kf5", kScanF1 + 4},  {"kf6", kScanF1 + 5},
      {"kf7", kScanF1 + 6},   {"kf8", kScanF1 + 7},   {"kf9", kScanF1 + 8},  {"kf10", kScanF1 + 9},
  }};
  std::array<std::uint8_t, 128> scans{};
  for (const auto& key : kKeys) {
    const std::string text = Capability(key.name);
    if (text.size() != 2 || text[0] != '\x1b') continue;
    const auto byte = static_cast<unsigned char>(text[1]);
    if (byte >= 0x20 && byte < scans.size()) scans[byte] = static_cast<std::uint8_t>(key.scan);
  }
  return scans;
}

namespace {

// Whether the terminal says it takes 24-bit colours: by COLORTERM, as terminal emulators set it,
// or by its entry's RGB (ncurses) or Tc (tmux) extension.
bool SaysDirectColour() {
  const char* colorterm = std::getenv("COLORTERM");
  if (colorterm != nullptr &&
      (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0))
    return true;
  const char* rgb = tigetstr("RGB");
  const bool rgb_string = rgb != nullptr && rgb != reinterpret_cast<const char*>(-1);
  return tigetflag("RGB") > 0 || tigetnum("RGB") > 0 || rgb_string || tigetflag("Tc") > 0;
}

}  // namespace

ColourMode TerminalColours(bool terminal_palette) {
  // Colours are sent only with the cells that use them, so a monochrome run sends none at all.
  if (Capability("setaf").empty() || Capability("setab").empty()) return ColourMode::kMono;
  const int colours = tigetnum("colors");
  const int pairs = tigetnum("pairs");
  ColourMode own = ColourMode::kMono;
  if (colours >= 16 && pairs >= 129) {
    own = ColourMode::kSixteen;
  } else if (colours >= 8 && pairs >= 64) {
    own = ColourMode::kEight;
  }
  // The PC's own colours where the terminal can show them: its palette's basic 16 are its own
  // choice, and white on a yellowish "brown" or a light green cannot be read.
  if (own == ColourMode::kMono || terminal_palette) return own;
  // A 24-bit colour goes as an ECMA-48 sequence of its own, which only such a terminal knows.
  if (SaysDirectColour() && Capability("setaf").starts_with("\x1b[")) return ColourMode::kDirect;
  if (colours >= 256) return ColourMode::kPalette;
  return own;
}

bool CanReportMouse(const char* term) {
  if (!Capability("kmous").empty() || !Capability("XM").empty()) return true;
  if (term == nullptr) return false;
  const std::string_view name(term);
  static constexpr std::array<std::string_view, 5> kFamilies = {"xterm", "tmux", "screen", "rxvt",
                                                                "kitty"};
  for (const auto family : kFamilies) {
    if (name.starts_with(family)) return true;
  }
  return false;
}

}  // namespace torvel
