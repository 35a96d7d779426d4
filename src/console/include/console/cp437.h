// Code page 437: the character set of the screen model.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace torvel {

// The glyph of every code, code 0 shown as a blank.
inline constexpr std::array<char32_t, 256> kCp437Glyphs = {
    U' ',     U'☺', U'☻',  U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○',  U'◙', U'♂', U'♀', U'♪', U'♫',
    U'☼',     U'►', U'◄',  U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑',  U'↓', U'→', U'←', U'∟', U'↔',
    U'▲',     U'▼', U' ',  U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',',
    U'-',     U'.', U'/',  U'0', U'1', U'2', U'3', U'4', U'5', U'6',  U'7', U'8', U'9', U':', U';',
    U'<',     U'=', U'>',  U'?', U'@', U'A', U'B', U'C', U'D', U'E',  U'F', U'G', U'H', U'I', U'J',
    U'K',     U'L', U'M',  U'N', U'O', U'P', U'Q', U'R', U'S', U'T',  U'U', U'V', U'W', U'X', U'Y',
    U'Z',     U'[', U'\\', U']', U'^', U'_', U'`', U'a', U'b', U'c',  U'd', U'e', U'f', U'g', U'h',
    U'i',     U'j', U'k',  U'l', U'm', U'n', U'o', U'p', U'q', U'r',  U's', U't', U'u', U'v', U'w',
    U'x',     U'y', U'z',  U'{', U'|', U'}', U'~', U'⌂', U'Ç', U'ü',  U'é', U'â', U'ä', U'à', U'å',
    U'ç',     U'ê', U'ë',  U'è', U'ï', U'î', U'ì', U'Ä', U'Å', U'É',  U'æ', U'Æ', U'ô', U'ö', U'ò',
    U'û',     U'ù', U'ÿ',  U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',  U'á', U'í', U'ó', U'ú', U'ñ',
    U'Ñ',     U'ª', U'º',  U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«',  U'»', U'░', U'▒', U'▓', U'│',
    U'┤',     U'╡', U'╢',  U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜',  U'╛', U'┐', U'└', U'┴', U'┬',
    U'├',     U'─', U'┼',  U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠',  U'═', U'╬', U'╧', U'╨', U'╤',
    U'╥',     U'╙', U'╘',  U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█',  U'▄', U'▌', U'▐', U'▀', U'α',
    U'ß',     U'Γ', U'π',  U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω',  U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡',     U'±', U'≥',  U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙',  U'·', U'√', U'ⁿ', U'²', U'■',
    U'\u00A0'};

// The Unicode code point that shows CP437 code `code`; code 0 shows as a blank.
char32_t Cp437ToUnicode(std::uint8_t code);

// The CP437 code of a Unicode code point; code points below 128 map to themselves (so the raw
// codes 3, 4, 5, 6 and 24 pass through), anything without a glyph in the set maps to '?'.
std::uint8_t UnicodeToCp437(char32_t cp);

// True when the code point has a CP437 code.
bool HasCp437(char32_t cp);

// Decodes UTF-8 text to CP437 codes, one per character; malformed bytes become '?'.
std::string Utf8ToCp437(std::string_view utf8);
// The same into `out` (cleared first), so a caller can keep one buffer.
void Utf8ToCp437(std::string_view utf8, std::string& out);

// Encodes one code point as UTF-8.
std::string EncodeUtf8(char32_t cp);

// A text constant turned into CP437 codes by the compiler, for the pictures the table redraws
// many times a second: `static constexpr Cp437Text kTop{"┌─────┐"};`, printed with PrintCodes.
// A glyph outside the set does not compile.
template <std::size_t N>
struct Cp437Text {
  consteval Cp437Text(const char (&utf8)[N]) {
    std::size_t i = 0;
    while (i + 1 < N) {  // the last byte is the terminating zero
      const auto b0 = static_cast<unsigned char>(utf8[i]);
      const int extra = b0 < 0x80 ? 0 : (b0 & 0xE0) == 0xC0 ? 1 : (b0 & 0xF0) == 0xE0 ? 2 : 3;
      char32_t cp = extra == 0 ? b0 : (b0 & (0x3F >> extra));
      for (int k = 1; k <= extra; ++k) {
        cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3F);
      }
      codes[length++] = static_cast<char>(CodeOf(cp));
      i += static_cast<std::size_t>(extra) + 1;
    }
  }
  constexpr std::string_view view() const { return {codes, length}; }

  char codes[N] = {};
  std::size_t length = 0;

 private:
  static consteval int CodeOf(char32_t cp) {
    if (cp < 128) return static_cast<int>(cp);
    for (int code = 128; code < 256; ++code) {
      if (kCp437Glyphs[static_cast<std::size_t>(code)] == cp) return code;
    }
    for (int code = 1; code < 32; ++code) {
      if (kCp437Glyphs[static_cast<std::size_t>(code)] == cp) return code;
    }
    if (cp == U'⌂') return 127;
    throw "no CP437 glyph";  // reached only at compile time: the constant does not compile
  }
};

// A row of `Columns` CP437 codes made by the compiler from three glyphs: `left`, then `middle`
// repeated, then `right`; for the frames and blanks the table redraws:
// `static constexpr Cp437Row<78> kTop{"┌", "─", "┐"};`, printed with PrintCodes.
template <std::size_t Columns>
struct Cp437Row {
  static_assert(Columns >= 2);
  template <std::size_t L, std::size_t M, std::size_t R>
  consteval Cp437Row(const char (&left)[L], const char (&middle)[M], const char (&right)[R]) {
    codes.fill(OneCode(Cp437Text<M>(middle)));
    codes.front() = OneCode(Cp437Text<L>(left));
    codes.back() = OneCode(Cp437Text<R>(right));
  }
  constexpr std::string_view view() const { return {codes.data(), Columns}; }

  std::array<char, Columns> codes{};

 private:
  template <std::size_t N>
  static consteval char OneCode(const Cp437Text<N>& glyph) {
    if (glyph.length != 1) throw "one glyph expected";
    return glyph.codes[0];
  }
};

}  // namespace torvel
