// Whether a mouse button is down, as the terminal's SGR mouse reports tell it: the game reads
// only presses, but at the exit a release still to come must not reach the shell.
#pragma once

#include <cstdint>
#include <string_view>

namespace torvel {

class ButtonWatch {
 public:
  // Bytes as they came from the terminal, in order; a report may be split between calls.
  void Feed(std::string_view bytes);
  // A button was pressed and its release has not come yet.
  bool Held() const { return held_; }

 private:
  enum class State : std::uint8_t { kGround, kEscape, kCsi, kReport };
  State state_ = State::kGround;
  bool first_number_ = true;  // still reading the button code, the report's first number
  int button_ = 0;
  bool held_ = false;
};

}  // namespace torvel
