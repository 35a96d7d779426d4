// Small text helpers for the drawing code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace torvel {

// `piece` written `count` times: Repeat("─", 50).
std::string Repeat(std::string_view piece, int count);
// `value` right-aligned in `width` columns, as a "####" print pattern shows it.
std::string FormatNumber(std::int64_t value, int width);
// `text` made safe to print on a terminal: every control character (C0, DEL, and C1 whether raw
// or encoded in UTF-8) and every byte that is not part of a valid UTF-8 character shows as '?'.
std::string Printable(std::string_view text);
// Printable(text) cut to what a message line can hold, at a character's start, with "..." where
// it was cut: a name the user gave (an option, the terminal type) may be any length.
std::string ShownInMessage(std::string_view text);

}  // namespace torvel
