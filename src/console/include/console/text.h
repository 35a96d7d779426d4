// Small text helpers for the drawing code.
#pragma once

#include <string>
#include <string_view>

namespace torvel {

// `piece` written `count` times: Repeat("─", 50).
std::string Repeat(std::string_view piece, int count);
// `value` right-aligned in `width` columns, as a "####" print pattern shows it.
std::string FormatNumber(int value, int width);

}  // namespace torvel
