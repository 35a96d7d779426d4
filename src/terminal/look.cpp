#include "terminal/look.h"

#include <curses.h>

#include <array>
#include <cstddef>

namespace torvel {
namespace {

// PC colour numbers in curses order: PC 1 is blue, curses 1 is red.
constexpr std::array<int, 8> kPcToCurses = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                            COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// The PC's own 16 colours as 0xRRGGBB: the palette the game was made for, brown included.
constexpr std::array<int, 16> kPcRgb = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The red, green or blue of colour `index` of the 256-colour palette, for its fixed part (16-255:
// a 6x6x6 cube, then 24 greys); the first 16 are the terminal's to choose.
constexpr int PaletteChannel(int index, int channel) {
  if (index >= 232) return 8 + 10 * (index - 232);
  constexpr std::array<int, 6> kLevels = {0, 95, 135, 175, 215, 255};
  const int cube = index - 16;
  const int steps[3] = {cube / 36, cube / 6 % 6, cube % 6};
  return kLevels[static_cast<std::size_t>(steps[channel])];
}

constexpr int Channel(int rgb, int channel) {
  return (rgb >> (16 - 8 * channel)) & 0xFF;
}

// The fixed colour of the 256 nearest to `rgb`.
constexpr int NearestPaletteColour(int rgb) {
  int best = 16;
  int best_distance = 1 << 30;
  for (int index = 16; index < 256; ++index) {
    int distance = 0;
    for (int channel = 0; channel < 3; ++channel) {
      const int d = PaletteChannel(index, channel) - Channel(rgb, channel);
      distance += d * d;
    }
    if (distance < best_distance) {
      best_distance = distance;
      best = index;
    }
  }
  return best;
}

constexpr std::array<int, 16> kPcToPalette = [] {
  std::array<int, 16> palette{};
  for (std::size_t c = 0; c < palette.size(); ++c) palette[c] = NearestPaletteColour(kPcRgb[c]);
  return palette;
}();

}  // namespace

int TerminalColour(int pc_colour, ColourMode mode) {
  const auto c = static_cast<std::size_t>(pc_colour & 0x0F);
  switch (mode) {
    case ColourMode::kDirect:
      return kDirectColour | kPcRgb[c];
    case ColourMode::kPalette:
      return kPcToPalette[c];
    case ColourMode::kSixteen:
      return kPcToCurses[c & 7] + ((c & 8) != 0 ? 8 : 0);
    case ColourMode::kEight:
    case ColourMode::kMono:
      break;
  }
  return kPcToCurses[c & 7];
}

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
  look.background = TerminalColour(background, mode);
  look.foreground = TerminalColour(foreground, mode);
  look.bold = mode == ColourMode::kEight && (foreground & 8) != 0;
  look.hidden = look.foreground == look.background && !look.bold;
  look.blink = blink && !look.hidden;
  return look;
}

}  // namespace torvel
