// Mouse reports in the bytes a terminal sends: the left presses and wheel steps the game uses
// become mouse events at the terminal's cell, every other report nothing, whole or in pieces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/key_print.h"
#include "terminal/key_decoder.h"

namespace torvel {
namespace {

using Keys = std::vector<Key>;

constexpr Key C(char c) {
  return Key::Char(static_cast<std::uint8_t>(c));
}

Key Press(int row, int column) {
  return Key::Mouse({MouseKind::kLeftPress, row, column});
}
Key Wheel(MouseKind kind, int row, int column) {
  return Key::Mouse({kind, row, column});
}

// A report fed in pieces: each piece arrives `gap_ms` after the one before, and between them
// the decoder is asked for keys and told the time, as the terminal's key poll does.
struct MouseCase {
  const char* name;
  std::vector<std::string> pieces;
  Keys keys;
  std::int64_t gap_ms = 0;
};

TEST(MouseReport, LeftPressesAndWheelStepsBecomeEventsAtTheTerminalsCell) {
  using enum MouseKind;
  const std::vector<MouseCase> cases = {
      {"SGR left press, then its release", {"\x1b[<0;12;5M\x1b[<0;12;5m"}, {Press(5, 12)}},
      {"SGR release alone", {"\x1b[<0;12;5mb"}, {C('b')}},
      {"SGR press with Shift, Alt or Ctrl is still a press",
       {"\x1b[<4;1;2M\x1b[<8;3;4M\x1b[<16;5;6M"},
       {Press(2, 1), Press(4, 3), Press(6, 5)}},
      {"SGR wheel up and down",
       {"\x1b[<64;40;13M\x1b[<65;41;14M"},
       {Wheel(kWheelUp, 13, 40), Wheel(kWheelDown, 14, 41)}},
      {"SGR coordinates beyond 223", {"\x1b[<0;300;1000M"}, {Press(1000, 300)}},
      {"SGR middle and right buttons, wheel sideways",
       {"\x1b[<1;2;2M\x1b[<2;2;2M\x1b[<66;2;2M\x1b[<67;2;2M\x1b[<128;2;2M"},
       {}},
      {"SGR drag and motion", {"\x1b[<32;5;5M\x1b[<35;6;5M\x1b[<64;5;5mx"}, {C('x')}},
      {"SGR malformed: too few, too many, empty, signed, zero, too large",
       {"\x1b[<0;5M\x1b[<0;5;5;5M\x1b[<0;;5M\x1b[<;5;5M\x1b[<0;-5;5M\x1b[<0;0;5M"
        "\x1b[<0;5;0M\x1b[<0;99999999999;5M\x1b[<0;65536;5Mz"},
       {C('z')}},
      {"SGR other final byte", {"\x1b[<0;5;5Xz"}, {C('z')}},
      {"legacy left press, release", {"\x1b[M !!\x1b[M#!!a"}, {Press(1, 1), C('a')}},
      {"legacy wheel, at column 200",
       {"\x1b[M`\xe8\x25\x1b[Ma\x21\x21"},
       {Wheel(kWheelUp, 5, 200), Wheel(kWheelDown, 1, 1)}},
      {"legacy middle button, drag, coordinate 0", {"\x1b[M!!!\x1b[M@!!\x1b[M  !k"}, {C('k')}},
      {"legacy bytes are raw, never keys", {"\x1b[M \x1b\x1bq"}, {C('q')}},
      {"SGR split across reads",
       {"\x1b", "[<", "0;1", "2;", "5", "M"},
       {Press(5, 12)},
       kEscTimeoutMs - 1},
      {"legacy split across reads",
       {"\x1b[", "M", " ", "!", "!"},
       {Press(1, 1)},
       kEscTimeoutMs - 1},
      {"SGR cut short stays silent, the next key counts",
       {"\x1b[<0;12", "q"},
       {C('q')},
       kSequenceTimeoutMs},
      {"SGR overlong stays silent",
       {"\x1b[<0;" + std::string(kMaxSequenceBytes, '1') + "Mq"},
       {C('q')}},
      {"legacy cut short stays silent", {"\x1b[M ", "q"}, {C('q')}, kSequenceTimeoutMs},
      {"between keys", {"a\x1b[<0;3;4Mb"}, {C('a'), Press(4, 3), C('b')}},
  };
  for (const auto& c : cases) {
    KeyDecoder decoder;
    Keys keys;
    std::int64_t now = 1000;
    for (const auto& piece : c.pieces) {
      decoder.Expire(now);
      decoder.Feed(piece, now);
      while (decoder.HasKey()) keys.push_back(decoder.NextKey());
      now += c.gap_ms;
    }
    decoder.Expire(now + kSequenceTimeoutMs);
    while (decoder.HasKey()) keys.push_back(decoder.NextKey());
    EXPECT_EQ(keys, c.keys) << c.name;
  }
}

}  // namespace
}  // namespace torvel
