#include "mouse_report.h"

#include <array>
#include <charconv>
#include <cstdint>

namespace torvel {
namespace {

// What a button code of a press report means to the game: the left button or a wheel step,
// with or without Shift, Alt or Ctrl. Drags, other buttons and (in the old form, code 3)
// releases mean nothing.
std::optional<MouseKind> PressKind(int button) {
  constexpr int kModifiers = 4 | 8 | 16;
  switch (button & ~kModifiers) {
    case 0:
      return MouseKind::kLeftPress;
    case 64:
      return MouseKind::kWheelUp;
    case 65:
      return MouseKind::kWheelDown;
    default:
      return std::nullopt;
  }
}

// The decimal numbers of "b;x;y", exactly three of them, or nothing.
std::optional<std::array<int, 3>> ThreeNumbers(std::string_view text) {
  std::array<int, 3> numbers{};
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const auto end = i + 1 < numbers.size() ? text.find(';') : text.size();
    // Digits only: no sign, no empty number.
    if (end == std::string_view::npos || end == 0 || text[0] < '0' || text[0] > '9')
      return std::nullopt;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + end, numbers[i]);
    if (ec != std::errc() || ptr != text.data() + end) return std::nullopt;
    text.remove_prefix(i + 1 < numbers.size() ? end + 1 : end);
  }
  return numbers;
}

// The event of a press at terminal column `x`, row `y`, if the game has a use for it.
std::optional<MouseEvent> PressAt(int button, int x, int y) {
  const auto kind = PressKind(button);
  if (!kind || x < 1 || y < 1 || x > kMaxMouseCell || y > kMaxMouseCell) return std::nullopt;
  return MouseEvent{*kind, y, x};
}

}  // namespace

std::optional<MouseEvent> LegacyMouseReport(std::string_view bytes) {
  if (bytes.size() != 3) return std::nullopt;
  auto value = [bytes](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]) - 32; };
  return PressAt(value(0), value(1), value(2));
}

std::optional<MouseEvent> SgrMouseReport(std::string_view params, char final_byte) {
  // A release means nothing.
  if (final_byte != 'M' || params.empty() || params[0] != '<') return std::nullopt;
  const auto numbers = ThreeNumbers(params.substr(1));
  if (!numbers) return std::nullopt;
  return PressAt((*numbers)[0], (*numbers)[1], (*numbers)[2]);
}

}  // namespace torvel
