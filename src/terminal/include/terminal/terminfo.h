// What the terminal's terminfo entry says: the strings the screen writer sends, how many colours
// it has, and whether the terminal can be taken over at all.
#pragma once

#include <termios.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "terminal/look.h"

namespace torvel {

// The terminal's own strings for what the screen writer sends, as terminfo gives them (an empty
// string: the terminal has no such string), and the flags that shape how it may move.
struct TermStrings {
  std::string cup, hpa, cuf, cuf1, clear, sgr0, op, bold, blink, rev, setaf, setab, smacs, rmacs;
  // The relative moves: one step down, up, left, to the first column, and n steps.
  std::string cud1, cuu1, cub1, cr, cud, cuu, cub, vpa;
  std::string rep;   // the glyph just written, repeated
  bool bce = false;  // an erase fills with the current background
  bool am = true;    // writing the last column wraps
  bool xenl = true;  // ... but only at the next glyph
  bool msgr = true;  // the cursor may move while bold, blinking or reverse is on
};

// The reason the terminal on standard input and output cannot be taken over, as far as it shows
// without reading the terminfo entry, or "" when nothing stands in the way yet. Touches nothing.
// The entry itself is read once, by the set-up; these two name what that found wrong:
std::string CheckTerminal();
// ... the set-up failed: the terminal type is unknown, the database missing, or the set-up itself
// failed (reads the entry again, which only a failed start pays for);
std::string LookUpError(const char* term);
// ... the entry now current cannot move the cursor ("" when it can).
std::string AddressError(const char* term);
// "torvel: <what> is mislukt: " and why, in Dutch where descriptors ran out (errno `error`).
std::string FailureMessage(std::string_view what, int error);
// The message for a terminal type terminfo does not know.
std::string UnknownTerm(const char* term);
// The terminal type as a message shows it: cleaned of control characters, which would act on the
// terminal, and cut to what a line can hold.
std::string ShownTerm(const char* term);

// The rest needs the terminal set up (its terminfo entry current).

// A terminfo string without its padding (delays mean nothing to a terminal emulator), or "".
std::string Capability(const char* name);
// A terminfo string with its parameters filled in.
std::string Param(const std::string& cap, int a, int b = 0);
TermStrings TerminfoStrings();
// The size the entry gives (lines#, cols#); 0 where it gives none.
struct EntrySize {
  int lines = 0;
  int columns = 0;
};
EntrySize EntryLinesAndColumns();
// Leaves out the moves that the terminal's output modes would turn into something else: a
// newline the driver sends as carriage return and newline goes to the first column, not down.
void KeepUntranslatedMoves(TermStrings& strings, tcflag_t output_modes);
// The keys the entry names as Esc and one more byte (kcuf1=\EC on a VT52), for
// KeyDecoder::SetEscapeKeys: the scan code of each such key by that byte, 0 for none.
std::array<std::uint8_t, 128> EscapeKeyScans();
// How the terminal shows the 16 text colours: the PC's own where it has 256 colours or says it
// has 24-bit ones, unless `terminal_palette` keeps the terminal's own 16 (or 8).
ColourMode TerminalColours(bool terminal_palette);

// Whether a terminal of type `term` reports the mouse: its entry names a mouse report (kmous)
// or the switch for one (XM), or it belongs to a family known to report it however its entry
// reads (xterm, tmux, screen, rxvt, kitty).
bool CanReportMouse(const char* term);

}  // namespace torvel
