// The input's bytes as the player's keys: see program_keys.h.
#include "program_keys.h"

#include <cstddef>
#include <cstdint>

#include "console/keys.h"

namespace torvel {
namespace {

// The keys of the program, the meaningful ones often; a few bytes stand for any other key or a
// mouse event.
Key KeyFor(std::uint8_t selector, const std::uint8_t*& next, const std::uint8_t* end) {
  auto operand = [&]() -> std::uint8_t { return next < end ? *next++ : 0; };
  switch (selector % 32) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
      return kKeyRight;
    case 6:
    case 7:
    case 8:
      return kKeyLeft;
    case 9:
    case 10:
    case 11:
    case 12:
      return kKeyEnter;
    case 13:
    case 14:
    case 15:
      return kKeySpace;
    case 16:
    case 17:
      return kKeyEsc;
    case 18:
      return Key::Char('J');
    case 19:
      return Key::Char('j');
    case 20:
      return Key::Char('N');
    case 21:
      return Key::Char('n');
    case 22:
    case 23:
      return Key::Char('1');
    case 24:
      return Key::Char('2');
    case 25:
      return Key::Char('9');
    case 26:
      return kKeyPgDn;
    case 27:
      return kKeyPgUp;
    case 28:
      return Key::Scan(operand());
    case 29: {
      const std::uint8_t c = operand();
      return c == 0 ? kKeyUp : Key::Char(c);
    }
    case 30:
      return kKeyHome;
    default: {
      // A click or a wheel step anywhere on the screen.
      const auto kind = static_cast<MouseKind>(operand() % 3 + 1);
      const int row = operand() % kRows + 1;
      const int column = operand() % kColumns + 1;
      return Key::Mouse({kind, row, column});
    }
  }
}

}  // namespace

ProgramStart TypeProgramKeys(const std::uint8_t* data, std::size_t size, HeadlessBackend& backend) {
  const std::uint8_t* next = data;
  const std::uint8_t* const end = data + size;
  // The first two bytes choose the deal and, by their top bit, the monochrome screens.
  ProgramStart start;
  if (size >= 2) {
    start.seed = static_cast<std::uint64_t>(data[0] | ((data[1] & 0x7F) << 8));
    start.monochrome = (data[1] & 0x80) != 0;
    next += 2;
  }
  // Each byte is a key; its top three bits are how long the player thinks before pressing it.
  while (next < end) {
    const std::uint8_t selector = *next++;
    const Key key = KeyFor(selector, next, end);
    backend.TypeWhenWaiting(key, (selector >> 5) * 45);
  }
  return start;
}

}  // namespace torvel
