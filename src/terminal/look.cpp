#include "terminal/look.h"

#include <curses.h>

#include <array>
#include <cstddef>

namespace torvel {
namespace {

// PC colour numbers in curses order: PC 1 is blue, curses 1 is red.
constexpr std::array<int, 8> kPcToCurses = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                            COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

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

}  // namespace torvel
