// A fresh game on the headless console (or a back end made from it), set up as the program sets
// itself up: the one game fixture of the tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/cp437.h"
#include "console/headless.h"
#include "display/display.h"
#include "display/game.h"
#include "record/cards.h"

namespace torvel::testing {

// The text of row `row`, columns `column` to `column + length - 1`, as UTF-8.
inline std::string ScreenText(const Console& con, int row, int column, int length) {
  std::string out;
  for (int c = column; c < column + length; ++c) {
    out += EncodeUtf8(Cp437ToUnicode(con.CharAt(row, c)));
  }
  return out;
}

template <typename Backend = HeadlessBackend>
struct GameOn {
  explicit GameOn(bool monochrome = false, std::uint64_t seed = 1)
      : con(backend), game(con, StartOptions{monochrome, seed}) {
    InitDisplay(game);
    InitCardSymbols(game.s);
    backend.ClearTones();
  }
  GameState& s() { return game.s; }

  std::string Text(int row, int column, int length) const {
    return ScreenText(con, row, column, length);
  }
  int Attr(int row, int column) const { return con.AttrAt(row, column); }

  Backend backend;
  Console con;
  Game game;
};

using HeadlessGame = GameOn<>;

// Attribute byte of foreground on background.
inline int Attr(int foreground, int background) {
  return background * 16 + foreground;
}

}  // namespace torvel::testing
