// A confirmed abort leaves the match for the title screen, whose menu then works as before.
#include <gtest/gtest.h>

#include "shell/menu.h"
#include "support/engine_fixture.h"

namespace torvel::testing {
namespace {

const std::string kMenuLine = "1. Torvel spelen";

TEST(AbortToTitle, EveryPlaceReturnsToAWorkingMenu) {
  struct Case {
    const char* what;
    StackedDeal deal;
    std::vector<Key> keys;  // after the menu's "1", up to the confirmation's "J"
  };
  StackedDeal plain;
  plain.human = {Heart(5), Spade(3)};
  plain.open = Heart(kRank9);
  StackedDeal jack = plain;
  jack.human = {Club(kRankJack), Spade(3)};
  StackedDeal last = plain;
  last.human = {Heart(5)};
  const Case cases[] = {
      {"the human's turn", plain, {kKeyEsc, Key::Char('J')}},
      {"the suit window", jack, {kKeyEnter, kKeyEsc, Key::Char('J')}},
      {"the round end", last, {kKeyEnter, kKeyEsc, Key::Char('J')}},
  };
  for (const Case& c : cases) {
    EngineGame m;
    m.StackFirstDeal(c.deal);
    int matches = 0;
    m.game.on_move_start = [&](const GameState&) {
      if (m.stacked_pending) {
        ApplyDeal(m.game.s, m.stacked);
        m.stacked_pending = false;
      }
      ++matches;
    };
    m.Press(Key::Char('1'));
    for (const auto& key : c.keys) m.Press(key);
    // Back on the title screen the menu starts a fresh match, and 9 ends the program.
    m.Then([&] {
      EXPECT_EQ(m.Text(15, 31, 16), kMenuLine) << c.what;
      EXPECT_EQ(m.s().AbortFlag, 0) << c.what;
      return Key::Char('1');
    });
    m.Then([&] {
      EXPECT_EQ(m.s().HumanScore, 0) << c.what;
      EXPECT_EQ(m.s().HandCount(HUMAN), 8) << c.what;
      return kKeyEsc;
    });
    m.Press(Key::Char('J'));
    m.Then([&] {
      EXPECT_EQ(m.Text(15, 31, 16), kMenuLine) << c.what;
      return Key::Char('9');
    });
    m.InstallPlayer();
    ProgramEntry(m.game);
    EXPECT_EQ(m.s().QuitFlag, 1) << c.what;
    EXPECT_TRUE(m.steps.empty()) << c.what;
    EXPECT_GE(matches, 2) << c.what;
  }
}

}  // namespace
}  // namespace torvel::testing
