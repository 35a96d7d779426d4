#include "glyphs.h"

#include <curses.h>

#include <climits>
#include <cstddef>
#include <cwchar>

#include "console/cp437.h"

namespace torvel {
namespace {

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

}  // namespace

bool IsBlankGlyph(std::uint8_t code) {
  return code == 0 || code == ' ' || code == 255;
}

std::array<Glyph, 256> TerminalGlyphs() {
  std::array<Glyph, 256> glyphs{};
  for (int code = 0; code < 256; ++code) {
    auto& glyph = glyphs[static_cast<std::size_t>(code)];
    const auto byte = static_cast<std::uint8_t>(code);
    const char32_t cp = IsBlankGlyph(byte) ? U' ' : Cp437ToUnicode(byte);
    glyph = {static_cast<wchar_t>(cp), false};
    if (Showable(cp)) continue;
    glyph = {static_cast<wchar_t>(StandIn(byte)), false};
    if (const char acs = AcsFor(byte); acs != 0) {
      wchar_t text[CCHARW_MAX + 1] = {};
      attr_t attrs = A_NORMAL;
      short pair = 0;
      if (getcchar(NCURSES_WACS(acs), text, &attrs, &pair, nullptr) == OK && text[0] != 0)
        glyph = {text[0], (attrs & A_ALTCHARSET) != 0};
    }
  }
  return glyphs;
}

}  // namespace torvel
