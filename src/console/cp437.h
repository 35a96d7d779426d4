// Code page 437: the character set of the screen model.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace torvel {

// The Unicode code point that shows CP437 code `code`; code 0 shows as a blank.
char32_t Cp437ToUnicode(std::uint8_t code);

// The CP437 code of a Unicode code point; code points below 128 map to themselves (so the raw
// codes 3, 4, 5, 6 and 24 pass through), anything without a glyph in the set maps to '?'.
std::uint8_t UnicodeToCp437(char32_t cp);

// True when the code point has a CP437 code.
bool HasCp437(char32_t cp);

// Decodes UTF-8 text to CP437 codes, one per character; malformed bytes become '?'.
std::string Utf8ToCp437(std::string_view utf8);

// Encodes one code point as UTF-8.
std::string EncodeUtf8(char32_t cp);

}  // namespace torvel
