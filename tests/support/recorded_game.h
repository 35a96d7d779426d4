// A headless game whose back end keeps a copy of every screen the player was shown while the
// program waited for a key, and can make a key repeat as if it were held down.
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
#include "record/cards.h"
#include "record/game_state.h"

namespace torvel::testing {

using Cells = std::array<std::uint16_t, kCells>;

class RecordingBackend : public HeadlessBackend {
 public:
  // Each time `key` is read, `repeats` more of it are typed at once, as a held key repeats
  // while the program is busy drawing.
  void HoldKey(const std::string& key, int repeats) {
    held_ = key;
    repeats_ = repeats;
  }

  // The first time `key` is read, `then` is typed at once: keys left over for whatever the
  // program does next.
  void AfterKey(const std::string& key, std::vector<std::string> then) {
    trigger_ = key;
    then_ = std::move(then);
  }

  // The screens shown, one entry per change seen at a present.
  const std::vector<Cells>& Shown() const { return shown_; }

  void Present(const Screen& screen) override {
    HeadlessBackend::Present(screen);
    if (shown_.empty() || shown_.back() != screen.Cells()) shown_.push_back(screen.Cells());
  }

  std::string PollKey() override {
    std::string key = HeadlessBackend::PollKey();
    if (!key.empty() && key == trigger_) {
      for (const auto& next : then_) Type(next);
      trigger_.clear();
    }
    if (!key.empty() && key == held_) {
      if (pending_ > 0) {
        --pending_;
      } else {
        for (int i = 0; i < repeats_; ++i) Type(key);
        pending_ = repeats_;
      }
    }
    return key;
  }

 private:
  std::vector<Cells> shown_;
  std::string trigger_;
  std::vector<std::string> then_;
  std::string held_;
  int repeats_ = 0;
  int pending_ = 0;
};

struct RecordedGame {
  explicit RecordedGame(bool monochrome = false)
      : con(backend), game(con, StartOptions{monochrome, 1}) {
    InitDisplay(game);
    InitCardSymbols(game.s);
    backend.ClearTones();
  }
  GameState& s() { return game.s; }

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

  RecordingBackend backend;
  Console con;
  Game game;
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
