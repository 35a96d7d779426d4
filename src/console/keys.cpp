/*
 * Packs mouse events into key strings and reads them back, so that clicks and wheel turns travel
 * the same road as typed keys. MouseKey and AsMouse must agree on the seven bytes: NUL, scan code,
 * kind, then row and column, each high byte first.
 */
#include "console/keys.h"

namespace torvel {

namespace {

constexpr std::size_t kMouseKeySize = 7;

int TwoBytes(std::string_view key, std::size_t at) {
  return static_cast<std::uint8_t>(key[at]) << 8 | static_cast<std::uint8_t>(key[at + 1]);
}

void AppendTwoBytes(std::string& out, int value) {
  out += static_cast<char>((value >> 8) & 0xFF);
  out += static_cast<char>(value & 0xFF);
}

}  // namespace

std::string UpperKey(const std::string& key) {
  // A mouse key's position bytes may equal letters: column 97 holds the byte 'a', and upper-casing
  // it would move the click to column 65.
  if (AsMouse(key)) return key;
  std::string out = key;
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string MouseKey(const MouseEvent& event) {
  std::string key = ExtendedKey(kScanMouse);
  key += static_cast<char>(event.kind);
  AppendTwoBytes(key, event.row);
  AppendTwoBytes(key, event.column);
  return key;
}

std::optional<MouseEvent> AsMouse(std::string_view key) {
  if (key.size() != kMouseKeySize || key[0] != '\0' ||
      static_cast<std::uint8_t>(key[1]) != kScanMouse)
    return std::nullopt;
  const auto kind = static_cast<MouseKind>(key[2]);
  if (kind != MouseKind::kLeftPress && kind != MouseKind::kWheelUp && kind != MouseKind::kWheelDown)
    return std::nullopt;
  MouseEvent event{kind, TwoBytes(key, 3), TwoBytes(key, 5)};
  if (event.row < 1 || event.column < 1) return std::nullopt;
  return event;
}

}  // namespace torvel
