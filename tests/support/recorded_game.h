// A headless game on the recording back end, with readers for the screens it kept.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"
#include "console/headless.h"
#include "display/display.h"
#include "display/game.h"
#include "record/cards.h"
#include "support/game_fixture.h"
#include "support/recording_backend.h"

namespace torvel::testing {

struct RecordedGame : GameOn<RecordingBackend> {
  explicit RecordedGame(bool monochrome = false) : GameOn(monochrome, 1) {}

  // Number of clicks (200 Hz, 2 ticks) in the tone log; any other tone fails the test.
  int Clicks() const {
    int clicks = 0;
    for (const auto& tone : backend.Tones()) {
      EXPECT_EQ(tone.hz, 200);
      EXPECT_EQ(tone.ticks, 2);
      ++clicks;
    }
    return clicks;
  }
};

inline std::uint8_t CodeOf(const Cells& cells, int row, int column) {
  return static_cast<std::uint8_t>(
      cells[static_cast<std::size_t>((row - 1) * kColumns + column - 1)] & 0xFF);
}
inline int AttrOf(const Cells& cells, int row, int column) {
  return cells[static_cast<std::size_t>((row - 1) * kColumns + column - 1)] >> 8;
}
// Columns `column` to `column + length - 1` of `row` as UTF-8.
inline std::string TextOf(const Cells& cells, int row, int column, int length) {
  std::string out;
  for (int c = column; c < column + length; ++c)
    out += EncodeUtf8(Cp437ToUnicode(CodeOf(cells, row, c)));
  return out;
}
inline Cells CellsOf(const Console& con) {
  return con.screen().Cells();
}
inline int AttrPair(int foreground, int background) {
  return background * 16 + foreground;
}

}  // namespace torvel::testing
