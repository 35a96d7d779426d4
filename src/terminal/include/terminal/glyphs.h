// What the terminal shows for each CP437 code of the screen model, in the locale it runs in.
#pragma once

#include <array>
#include <cstdint>

namespace torvel {

// One code's glyph: a character of the locale, or with `acs` a character of the terminal's
// line-drawing set.
struct Glyph {
  wchar_t ch = L' ';
  bool acs = false;
};

// Whether a code shows as a blank.
bool IsBlankGlyph(std::uint8_t code);

// The glyph of every code: the real one where the locale can show it, else the terminal's
// line-drawing character for it where its entry maps one (acsc) and can enter the set (smacs),
// else a plain stand-in. Needs the terminal's entry current.
std::array<Glyph, 256> TerminalGlyphs();

}  // namespace torvel
