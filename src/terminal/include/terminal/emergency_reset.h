// What gives the terminal back when the program dies without its orderly exit: a handler can
// only send bytes prepared beforehand, into a buffer of fixed size.
#pragma once

#include <cstddef>
#include <string>

namespace torvel {

// Bytes the signal handlers keep for the give-back.
inline constexpr std::size_t kEmergencyResetCapacity = 512;

// The terminal's own strings the give-back is made of ("" where the terminal has none).
struct ResetStrings {
  std::string leave_alternate;  // rmcup
  std::string show_cursor;      // cnorm
  std::string mouse_off;        // empty when the mouse was never asked for
  std::string pen;              // the screen writer's reset: sgr0 and what else ends a look
  std::string keypad_off;       // rmkx
  std::string margins;          // the whole terminal scrolling again
};

// The give-back in the order that matters: a cancel of a half-sent sequence, then what leaves
// the shell unusable when missing (the normal screen, the cursor, the mouse), then the rest.
// A part that does not fit in `capacity` is left out whole, never cut inside a sequence.
std::string EmergencyResetBytes(const ResetStrings& strings,
                                std::size_t capacity = kEmergencyResetCapacity);

}  // namespace torvel
