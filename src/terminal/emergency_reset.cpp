/*
 * Joins the reset strings, most needed first, into one run of at most `capacity` bytes.
 */
#include "terminal/emergency_reset.h"

#include <array>
#include <string_view>

namespace torvel {

std::string EmergencyResetBytes(const ResetStrings& strings, std::size_t capacity) {
  const std::array<std::string_view, 7> parts = {
      "\x18",      strings.leave_alternate, strings.show_cursor, strings.mouse_off,
      strings.pen, strings.keypad_off,      strings.margins,
  };
  std::string bytes;
  for (const std::string_view part : parts) {
    // The loop goes on past a part that is too long, as a shorter later one may still fit.
    if (bytes.size() + part.size() <= capacity) bytes.append(part);
  }
  return bytes;
}

}  // namespace torvel
