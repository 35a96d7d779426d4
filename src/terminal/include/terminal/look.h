// How an attribute byte of the screen model shows on a terminal with its colours.
#pragma once

#include <cstdint>

namespace torvel {

// How the terminal can show the 16 text colours.
enum class ColourMode {
  kMono,     // no colour at all: normal, bright, reverse and blinking only
  kEight,    // 8 colours of the terminal's palette: the bright foregrounds as bold
  kSixteen,  // the terminal's own 16 colours
  kPalette,  // the PC's 16 colours as the nearest of a 256-colour terminal's fixed ones
  kDirect,   // the PC's 16 colours exactly, as 24-bit values
};

// A colour at or above this is a 24-bit value (0xRRGGBB in its low bits), not a colour number.
inline constexpr int kDirectColour = 1 << 24;

// How one attribute byte shows. Colours are curses colour numbers (0-255), a 24-bit value with
// kDirectColour, or -1 for the terminal's own.
struct CellLook {
  int foreground = 7;
  int background = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool hidden = false;  // foreground and background alike: the glyph cannot be seen
  bool operator==(const CellLook&) const = default;
};

CellLook LookOf(std::uint8_t attribute, ColourMode mode);

// The colour a PC colour number (0-15) is sent as in `mode` (not kMono; in kEight the bright
// ones as their dark halves, which LookOf shows bold).
int TerminalColour(int pc_colour, ColourMode mode);

}  // namespace torvel
