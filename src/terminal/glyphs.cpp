#include "terminal/glyphs.h"

#include <curses.h>
#include <term.h>
// The terminfo header names every capability as a macro; these two clash with ordinary words.
#undef columns
#undef lines

#include <climits>
#include <cstddef>
#include <cwchar>

#include "console/cp437.h"

namespace torvel {
namespace {

// Where the locale cannot show a code's glyph, the terminal's line-drawing set (VT100's, named by
// the letters terminfo's acsc maps it with) stands in where it has a like glyph and the terminal's
// entry maps it, else a plain character.
// The set has single lines only, so a code with a double line in it gets a plain character: the
// selected card's double frame must not look like the single frame of a plain card, or nothing
// would blink. Double lines are "=" and "|" with "#" at their corners and joins, apart from the
// single lines ("-", "|", "+") and from the line-drawing set. The suits become the lower-case
// initials of their Dutch names (harten, ruiten, klaveren, schoppen), so they stay apart from the
// upper-case rank letters.
struct GlyphRow {
  const char* stand_in;      // the plain character of each code of the row
  const char* line_drawing;  // its line-drawing character, or ' ' for none
};

// One row for every 16 codes; the comment shows the glyphs of a locale that has them all.
constexpr std::array<GlyphRow, 16> kGlyphRows = {{
    {" oOhrks.#oomfdd*", "       ~0       "},  // 00-0F   ☺☻♥♦♣♠•◘○◙♂♀♪♫☼
    {"><|!PS-|^v><L-^v", "+,    q -.+,m -."},  // 10-1F  ►◄↕‼¶§▬↨↑↓→←∟↔▲▼
    {" !\"#$%&'()*+,-./", "                "},  // 20-2F   !"#$%&'()*+,-./
    {"0123456789:;<=>?", "                "},   // 30-3F  0123456789:;<=>?
    {"@ABCDEFGHIJKLMNO", "                "},   // 40-4F  @ABCDEFGHIJKLMNO
    {"PQRSTUVWXYZ[\\]^_", "                "},  // 50-5F  PQRSTUVWXYZ[\]^_
    {"`abcdefghijklmno", "                "},   // 60-6F  `abcdefghijklmno
    {"pqrstuvwxyz{|}~^", "                "},   // 70-7F  pqrstuvwxyz{|}~⌂
    {"CueaaaaceeeiiiAA", "                "},   // 80-8F  ÇüéâäàåçêëèïîìÄÅ
    {"EaAooouuyOUcLYPf", "            }   "},   // 90-9F  ÉæÆôöòûùÿÖÜ¢£¥₧ƒ
    {"aiounNao?--?\?!<>", "                "},  // A0-AF  áíóúñÑªº¿⌐¬½¼¡«»
    {"###|+++++#|##+++", "aaaxu          k"},  // B0-BF  ░▒▓│┤╡╢╖╕╣║╗╝╜╛┐
    {"++++-+++#####=#+", "mvwtqn          "},  // C0-CF  └┴┬├─┼╞╟╚╔╩╦╠═╬╧
    {"+++++++++++#####", "         jl00000"},  // D0-DF  ╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀
    {"aBGpSsutFOOd8fen", "   {            "},  // E0-EF  αßΓπΣσµτΦΘΩδ∞φε∩
    {"=+><||/~o..vn2# ", " gzy    f~~   0 "},  // F0-FF  ≡±≥≤⌠⌡÷≈°∙·√ⁿ²■
}};

char StandIn(std::uint8_t code) {
  return kGlyphRows[code >> 4].stand_in[code & 15];
}

// The line-drawing character for a code, or 0.
char LineDrawing(std::uint8_t code) {
  const char c = kGlyphRows[code >> 4].line_drawing[code & 15];
  return c == ' ' ? 0 : c;
}

// Whether the locale can encode the code point and it takes one column.
bool Showable(char32_t cp) {
  if (cp < 0x80) return true;
  char buffer[MB_LEN_MAX];
  std::mbstate_t state{};
  const auto wc = static_cast<wchar_t>(cp);
  return std::wcrtomb(buffer, wc, &state) != static_cast<std::size_t>(-1) && wcwidth(wc) == 1;
}

bool Present(const char* capability) {
  return capability != nullptr && capability != reinterpret_cast<const char*>(-1) &&
         capability[0] != '\0';
}

// The terminal's own character for each VT100 line-drawing letter its entry's acsc maps, 0 for
// every other; all 0 where the entry has no way into the set. The letters are only VT100's names:
// sent as they are, a terminal that has no such glyph shows the letter.
std::array<char, 128> LineDrawingSet() {
  std::array<char, 128> set{};
  const char* acsc = tigetstr("acsc");
  if (!Present(acsc) || !Present(tigetstr("smacs"))) return set;
  for (const char* pair = acsc; pair[0] != '\0' && pair[1] != '\0'; pair += 2) {
    const auto letter = static_cast<unsigned char>(pair[0]);
    if (letter < set.size()) set[letter] = pair[1];
  }
  return set;
}

}  // namespace

bool IsBlankGlyph(std::uint8_t code) {
  return code == 0 || code == ' ' || code == 255;
}

std::array<Glyph, 256> TerminalGlyphs() {
  const std::array<char, 128> line_drawing = LineDrawingSet();
  std::array<Glyph, 256> glyphs{};
  for (int code = 0; code < 256; ++code) {
    auto& glyph = glyphs[static_cast<std::size_t>(code)];
    const auto byte = static_cast<std::uint8_t>(code);
    const char32_t cp = IsBlankGlyph(byte) ? U' ' : Cp437ToUnicode(byte);
    glyph = {static_cast<wchar_t>(cp), false};
    if (Showable(cp)) continue;
    glyph = {static_cast<wchar_t>(StandIn(byte)), false};
    const char letter = LineDrawing(byte);
    const char mapped = letter != 0 ? line_drawing[static_cast<unsigned char>(letter)] : '\0';
    if (mapped != '\0') glyph = {static_cast<wchar_t>(static_cast<unsigned char>(mapped)), true};
  }
  return glyphs;
}

}  // namespace torvel
