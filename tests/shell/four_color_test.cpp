// --four-color: the suits' colours wherever a card face shows, as the program sets them up, in
// colour and in the monochrome look.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>

#include "console/keys.h"
#include "record/cards.h"
#include "shell/menu.h"
#include "support/recorded_game.h"

namespace torvel::testing {
namespace {

// Plays into the first move of a match and ends the program: every screen the player saw.
std::vector<Cells> FirstMove(bool four_color, bool monochrome) {
  RecordingBackend backend;
  Console con(backend);
  StartOptions options{monochrome, 5};
  options.four_color = four_color;
  Game game(con, options);
  for (const Key& key : {Key::Char('1'), kKeyEsc, Key::Char('J'), Key::Char('9')})
    backend.TypeWhenWaiting(key);
  ProgramEntry(game);
  return backend.Shown();
}

// The foreground of every suit symbol on the faces of the human's row (symbols on row 18, at
// the fourth column of each slot), by symbol.
std::map<int, std::set<int>> SymbolColours(const std::vector<Cells>& shown) {
  std::map<int, std::set<int>> colours;
  for (const Cells& cells : shown) {
    for (int slot = 1; slot <= 9; ++slot) {
      const int column = 8 * slot - 3 + 3;
      if (TextOf(cells, 17, column - 3, 1) != "┌") continue;
      colours[CodeOf(cells, 18, column)].insert(AttrOf(cells, 18, column) & 0x0F);
    }
  }
  return colours;
}

TEST(FourColor, EachSuitInItsOwnColourOnTheCards) {
  struct Case {
    bool four_color;
    std::map<int, int> colour;  // by suit symbol: spade 6, heart 3, club 5, diamond 4
  };
  const Case cases[] = {
      {false, {{6, 15}, {3, 4}, {5, 15}, {4, 4}, {'!', 14}}},
      {true, {{6, 15}, {3, 4}, {5, 3}, {4, 9}, {'!', 14}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.four_color ? "four colours" : "two colours");
    const auto seen = SymbolColours(FirstMove(c.four_color, false));
    EXPECT_GE(seen.size(), 3U) << "the hand shows too few suits to tell";
    for (const auto& [symbol, colours] : seen) {
      ASSERT_TRUE(c.colour.contains(symbol)) << "symbol " << symbol;
      EXPECT_EQ(colours, std::set<int>{c.colour.at(symbol)}) << "symbol " << symbol;
    }
  }
}

// The same match with and without the option differs only in the foreground of clubs (white to
// cyan) and diamonds (red to light blue): frames, glyphs and every other colour stay.
TEST(FourColor, EverythingElseKeepsItsColour) {
  const auto plain = FirstMove(false, false);
  const auto four = FirstMove(true, false);
  ASSERT_EQ(plain.size(), four.size());
  int changed = 0;
  for (std::size_t f = 0; f < plain.size(); ++f) {
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const int a = AttrOf(plain[f], row, column);
        const int b = AttrOf(four[f], row, column);
        ASSERT_EQ(CodeOf(plain[f], row, column), CodeOf(four[f], row, column));
        if (a == b) continue;
        ++changed;
        ASSERT_EQ(a & 0xF0, b & 0xF0) << "row " << row << " column " << column;
        const std::pair<int, int> change{a & 0x0F, b & 0x0F};
        EXPECT_TRUE(change == std::make_pair(15, 3) || change == std::make_pair(4, 9))
            << "row " << row << " column " << column << ": " << change.first << " to "
            << change.second;
      }
    }
  }
  EXPECT_GT(changed, 0);
}

TEST(FourColor, TheMonochromeLookIsUnchanged) {
  const auto plain = FirstMove(false, true);
  const auto four = FirstMove(true, true);
  ASSERT_GT(plain.size(), 2U);
  EXPECT_TRUE(plain == four);
}

}  // namespace
}  // namespace torvel::testing
