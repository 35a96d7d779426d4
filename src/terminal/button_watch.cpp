/*
 * Runs the bytes through a small state machine whose state outlives the call, so that the final M
 * or m of a press or release report sets or clears held_.
 */
#include "terminal/button_watch.h"

namespace torvel {

void ButtonWatch::Feed(std::string_view bytes) {
  for (const char byte : bytes) {
    switch (state_) {
      case State::kGround:
        if (byte == '\x1b') state_ = State::kEscape;
        break;
      case State::kEscape:
        state_ = byte == '[' ? State::kCsi : byte == '\x1b' ? State::kEscape : State::kGround;
        break;
      case State::kCsi:
        state_ = byte == '<' ? State::kReport : State::kGround;
        first_number_ = true;
        button_ = 0;
        break;
      case State::kReport:
        if (byte >= '0' && byte <= '9') {
          // Growth stops at four digits, so an endless number cannot overflow button_.
          if (first_number_ && button_ < 1000) button_ = button_ * 10 + (byte - '0');
        } else if (byte == ';') {
          first_number_ = false;
        } else {
          // Codes from 32 up are motion, from 64 up the wheel: neither is followed by a release.
          const int kind = button_ & ~(4 | 8 | 16);
          // With the modifier bits masked out, code 16 gives 0 and counts as held, while 35 stays
          // 35 and does not.
          if (byte == 'M' && kind < 32) held_ = true;
          if (byte == 'm') held_ = false;
          state_ = byte == '\x1b' ? State::kEscape : State::kGround;
        }
        break;
    }
  }
}

}  // namespace torvel
