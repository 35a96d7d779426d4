// The suit window: choosing with the arrow keys, refusals, the abort, and what it leaves behind.
#include "human/suit_window.h"

#include <gtest/gtest.h>

#include "console/text.h"
#include "support/engine_fixture.h"
#include "table/game_screen.h"

namespace torvel::testing {
namespace {

// These tests run the suit dialog alone on a drawn table, with no hand dealt. Keys and checks are
// queued first and used up while the dialog waits, so a queued check sees the window as it stands
// at that moment and returns the next key, or no key to let time pass. Choose returns after Enter
// or a confirmed abort, and the result is read from SuitRequested. From left to right the places
// stand for suits 4, 3, 2 and 1, with diamonds selected at the start.
struct SuitWindow : EngineGame {
  SuitWindow() {
    DrawGameScreen(game);
    InstallPlayer();
  }
  void Choose() { ChooseSuitDialog(game); }
};

TEST(SuitWindow, KeysChooseTheSuit) {
  const Key kA = Key::Char('a'), k7 = Key::Char('7');
  struct Case {
    const char* what;
    std::vector<Key> keys;
    int suit;
    int clicks;
  } cases[] = {
      {"Enter at once: diamonds", {kKeyEnter}, 4, 0},
      {"one right: clubs", {kKeyRight, kKeyEnter}, 3, 0},
      {"two rights: hearts", {kKeyRight, kKeyRight, kKeyEnter}, 2, 0},
      {"three rights: spades", {kKeyRight, kKeyRight, kKeyRight, kKeyEnter}, 1, 0},
      {"a fourth right clicks", {kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyEnter}, 1, 1},
      {"left at the leftmost clicks", {kKeyLeft, kKeyEnter}, 4, 1},
      {"right then left", {kKeyRight, kKeyRight, kKeyLeft, kKeyEnter}, 3, 0},
      {"other keys click", {kKeyUp, kKeyDown, kA, k7, kKeySpace, kKeyEnter}, 4, 5},
      {"extended 0+109 is a right", {Key::Scan(109), kKeyEnter}, 3, 0},
  };
  // A fresh window for each case starts the selection and the click count anew. Two rights and a
  // left go 4, 3, 2, 3; a fourth right finds no place beyond spades, so it clicks and leaves suit
  // 1.
  for (const Case& c : cases) {
    SuitWindow w;
    for (const auto& key : c.keys) w.Press(key);
    w.Choose();
    EXPECT_EQ(w.s().SuitRequested, c.suit) << c.what;
    EXPECT_EQ(w.Clicks(), c.clicks) << c.what;
    EXPECT_EQ(w.s().AbortFlag, 0) << c.what;
  }
}

TEST(SuitWindow, ShowsTheFourSuitsInTheirColours) {
  SuitWindow w;
  w.Then([&] {
    EXPECT_EQ(w.Text(12, 16, 14), "┌────────────┐");
    EXPECT_EQ(w.Text(13, 16, 1), "│");
    EXPECT_EQ(w.Text(13, 29, 1), "│");
    EXPECT_EQ(w.Attr(12, 16), Attr(15, 0));
    EXPECT_EQ(w.Text(23, 29, 23), " Kies een nieuwe kleur ");
    // Character codes of the suit symbols from left to right: diamond, club, heart and spade. They
    // differ from the suit numbers 4, 3, 2 and 1 used in the game state.
    const int codes[] = {4, 5, 3, 6};
    const int colours[] = {4, 15, 4, 15};
    for (int k = 1; k <= 4; ++k) {
      // The places are three columns apart: k = 1 to 4 gives columns 18, 21, 24 and 27, inside the
      // edges at 16 and 29.
      EXPECT_EQ(w.con.CharAt(13, 3 * k + 15), codes[k - 1]) << k;
      EXPECT_EQ(w.Attr(13, 3 * k + 15), Attr(colours[k - 1], 0)) << k;
    }
    // The first look shows the marker under the selection at once.
    EXPECT_EQ(w.con.CharAt(14, 18), 24);
    EXPECT_EQ(w.Attr(14, 18), Attr(15, 0));
    return kKeyEnter;
  });
  w.Choose();
}

TEST(SuitWindow, SelectionBlinksWithItsMarker) {
  SuitWindow w;
  w.Press(kKeyRight);
  w.Press(kKeyRight);  // hearts, red, at column 24
  std::vector<int> symbol, marker;
  for (int i = 0; i < 16; ++i) {
    w.Then([&] {
      symbol.push_back(w.con.CharAt(13, 24));
      marker.push_back(w.con.CharAt(14, 24));
      // Checked in both looks: the blink blanks the character but leaves its colour.
      EXPECT_EQ(w.Attr(13, 24), Attr(4, 0));
      // The places the selection left show their symbols and a plain edge.
      EXPECT_EQ(w.con.CharAt(13, 18), 4);
      EXPECT_EQ(w.Text(14, 18, 1), "─");
      EXPECT_EQ(w.Text(14, 21, 1), "─");
      // No key lets the dialog go on blinking, so the 16 checks sample successive looks.
      return kNoKey;
    });
  }
  w.Press(kKeyEnter);
  w.Choose();
  int shown = 0, hidden = 0;
  for (std::size_t i = 0; i < symbol.size(); ++i) {
    // Symbol and marker change together: the heart comes with the arrow, code 24, and the blank
    // with the plain edge, code 196.
    if (symbol[i] == 3) {
      ++shown;
      EXPECT_EQ(marker[i], 24) << i;
    } else {
      ++hidden;
      EXPECT_EQ(symbol[i], ' ') << i;
      EXPECT_EQ(marker[i], 196) << i;
    }
  }
  // About two ticks of each look.
  EXPECT_GE(shown, 6);
  EXPECT_GE(hidden, 6);
  EXPECT_EQ(w.s().SuitRequested, 2);
}

TEST(SuitWindow, LeavesBareTableAndTheWholeBottomEdge) {
  SuitWindow w;
  w.Press(kKeyRight);
  w.Press(kKeyEnter);
  w.Choose();
  for (int row = 12; row <= 14; ++row) {
    EXPECT_EQ(w.Text(row, 16, 14), Repeat(" ", 14)) << row;
    // The colour is checked besides the blanks, since a cell cleared in the window's own black
    // would read as a space too.
    for (int c = 16; c <= 29; ++c) EXPECT_EQ(w.Attr(row, c), Attr(15, 2)) << row << "," << c;
  }
  // One corner, 76 dashes and one corner fill columns 2 to 79, so nothing of the prompt may
  // remain.
  EXPECT_EQ(w.Text(23, 2, 78), "└" + Repeat("─", 76) + "┘");
  EXPECT_EQ(w.s().SuitRequested, 3);
}

TEST(SuitWindow, EscRefusedKeepsTheSelection) {
  SuitWindow w;
  w.Press(kKeyRight);
  w.Press(kKeyEsc);
  w.Then([&] {
    EXPECT_TRUE(w.ConfirmShown());
    return Key::Char('n');
  });
  w.Then([&] {
    EXPECT_FALSE(w.ConfirmShown());
    EXPECT_TRUE(w.SuitWindowShown());
    EXPECT_EQ(w.Text(23, 29, 23), " Kies een nieuwe kleur ");
    return kKeyEnter;
  });
  w.Choose();
  EXPECT_EQ(w.s().AbortFlag, 0);
  // Clubs were selected before Esc. A dialog that started over after the refusal would give
  // diamonds, suit 4.
  EXPECT_EQ(w.s().SuitRequested, 3);
}

TEST(SuitWindow, ConfirmedAbortLeavesWindowAndWritesNothing) {
  SuitWindow w;
  w.s().SuitRequested = 0;
  // Moves off the starting place, so that the abort comes with a selection already changed and the
  // 0 below shows it was dropped.
  w.Press(kKeyRight);
  w.Press(kKeyEsc);
  w.Press(Key::Char('J'));
  w.Choose();
  EXPECT_EQ(w.s().AbortFlag, 1);
  EXPECT_EQ(w.s().SuitRequested, 0);
  // Unlike Enter, a confirmed abort does not clear the window or its prompt from the screen.
  EXPECT_TRUE(w.SuitWindowShown());
  EXPECT_EQ(w.Text(23, 29, 23), " Kies een nieuwe kleur ");
}

}  // namespace
}  // namespace torvel::testing
