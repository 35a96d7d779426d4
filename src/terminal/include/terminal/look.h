// How an attribute byte of the screen model shows on a terminal with its colours.
#pragma once

#include <cstdint>

namespace torvel {

// How the terminal can show the 16 text colours.
enum class ColourMode {
  kMono,     // no colour at all: normal, bright, reverse and blinking only
  kEight,    // 8 colours: the bright foregrounds as bold
  kSixteen,  // 16 colours
};

// How one attribute byte shows. Colours are curses colour numbers.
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

}  // namespace torvel
