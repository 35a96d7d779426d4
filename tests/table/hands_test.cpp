/*
 * Fills the game record with a known round, lets DrawHands draw it and reads the screen back. The
 * fixture paints the table first and offers helpers that recognise a bare place, a card back and a
 * human card's label. Many tests change the record and draw again on the same screen, so they also
 * check that old cards, boxes and arrows go away. Two of them compare such a repeated drawing with
 * a first drawing of the same record on a new game, which is the rule to keep when DrawHands skips
 * places that are already right.
 */
#include "table/hands.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "console/screen.h"
#include "record/cards.h"
#include "support/game_fixture.h"
#include "support/screen_diff.h"
#include "table/card_art.h"
#include "table/game_screen.h"

namespace torvel {
namespace {

using testing::Attr;
using testing::HeadlessGame;
using testing::SameScreen;

// Indexed by rank - 1. For the first cards of the pack, all spades, the rank equals the position
// in the hand, so position 3 must show the 4.
const std::vector<std::string> kLabels = {"  2  ", "  3  ", "  4  ", "  5  ", "  6  ",
                                          "  7  ", "  8  ", "  9  ", "  10 ", "  B  ",
                                          "  V  ", "  H  ", "  A  ", "JOKER"};

// A change between two drawings of the hands, by name.
struct ChangeCase {
  // The name goes into the failure messages, as all cases share the same checks.
  const char* name;
  std::function<void(HeadlessGame&)> change;
};

// A change that writes an "x" over the cell at (row, column).
std::function<void(HeadlessGame&)> PrintXAt(int row, int column) {
  // Row and column are captured by value, because the parameters are gone by the time the change
  // runs. The x is printed in whatever colour the last drawing left.
  return [row, column](HeadlessGame& g) {
    g.con.Locate(row, column);
    g.con.Print("x");
  };
}

// A pot counts as empty here when every entry has suit 0 and rank 0, so the whole array is cleared
// and not just its first card.
void EmptyPot(GameState& s) {
  for (int k = 1; k <= kPackSize; ++k) s.PotSuit(k) = s.PotRank(k) = 0;
}

// A table with a round on it: the hands hold cards 1.. of the pack (spades from the 2 up),
// so every position of the human's hand shows its own label.
class DrawHandsTest : public ::testing::Test {
 protected:
  explicit DrawHandsTest(bool mono = false) : t(mono) {
    DrawGameScreen(t.game);
    auto& s = t.s();
    // Eight cards leave the ninth slot of each row empty and need no arrows.
    SetHand(COMPUTER, 8);
    SetHand(HUMAN, 8);
    s.OpenSuit = 2;
    s.OpenRank = 6;
    for (int k = 1; k <= kPackSize; ++k) {
      s.PotSuit(k) = k <= 20 ? 4 : 0;
      s.PotRank(k) = k <= 20 ? 3 : 0;
    }
    // The offset is the hand position shown in slot 1, counted from 1, so 1 means not scrolled.
    s.ScrollOffset = 1;
    s.CursorSlot = 1;
  }
  // Cards beyond `count` stay in the arrays: after a hand of 12, SetHand with 3 leaves positions 4
  // to 12 filled. A drawing must therefore go by HandCount and not by what the arrays hold.
  void SetHand(int p, int count) {
    auto& s = t.s();
    s.HandCount(p) = static_cast<Int>(count);
    for (int i = 1; i <= count; ++i) {
      const Card c = DecodeCard(i);
      s.HandSuit(p, i) = c.suit;
      s.HandRank(p, i) = c.rank;
    }
  }
  // Both hands of `g` hold cards 1.. of the pack, `count` of them (the human's count is set
  // again by the caller).
  static void SetHandsOf(HeadlessGame& g, int count) {
    for (int p = 1; p <= 2; ++p) {
      g.s().HandCount(p) = static_cast<Int>(count);
      for (int i = 1; i <= count; ++i) {
        const Card c = DecodeCard(i);
        g.s().HandSuit(p, i) = c.suit;
        g.s().HandRank(p, i) = c.rank;
      }
    }
  }
  // Worked out from the record on each call, so it follows the mode and any change of scheme.
  int Table() const { return Attr(t.game.s.SchemeFg(2), t.game.s.SchemeBg(2)); }
  // A blank in another colour is not bare: black cells left behind by a card would fail here.
  bool IsBare(int row, int column, int width, int height) const {
    for (int r = row; r < row + height; ++r) {
      for (int c = column; c < column + width; ++c) {
        if (t.con.CharAt(r, c) != ' ' || t.Attr(r, c) != Table()) return false;
      }
    }
    return true;
  }
  bool IsBack(int row, int column) const {
    for (int r = row; r < row + 5; ++r) {
      if (t.Text(r, column, 7) != "▓▓▓▓▓▓▓" || t.Attr(r, column) != Attr(15, 4)) return false;
    }
    return true;
  }
  // The label on the face in slot `slot` of the human's row, or "" when none is there.
  std::string HumanLabel(int slot) const {
    // Slots are 8 columns apart, so slot 1 starts at column 5 and slot 9 at 69. The label is in
    // the fourth row of the face, 17 + 3. A card in a selection frame has a double top edge and
    // would count as none.
    const int column = 8 * slot - 3;
    if (t.Text(17, column, 7) != "┌─────┐") return "";
    return t.Text(20, column + 1, 5);
  }
  HeadlessGame t;
};

TEST_F(DrawHandsTest, HumanRowScrollsAndItsArrowsFollow) {
  struct Case {
    int count;
    int offset;
    bool left_arrow;
    bool right_arrow;
  };
  // The left arrow shows when the offset is above 1, the right one when cards remain after slot 9.
  // With 12 cards, offset 2 shows 2 to 10 and needs both; offset 4 shows 4 to 12 and needs only
  // the left. The cases share one screen, so the step from 12 cards to 3 also has to clear six
  // slots.
  const std::vector<Case> cases = {{9, 1, false, false}, {12, 1, false, true}, {12, 2, true, true},
                                   {12, 4, true, false}, {3, 1, false, false}, {10, 2, true, false},
                                   {10, 1, false, true}};
  for (const auto& c : cases) {
    SetHand(HUMAN, c.count);
    t.s().ScrollOffset = static_cast<Int>(c.offset);
    DrawHands(t.game);
    const std::string name = std::to_string(c.count) + " cards from " + std::to_string(c.offset);
    for (int slot = 1; slot <= 9; ++slot) {
      const int position = c.offset + slot - 1;
      if (position <= c.count) {
        EXPECT_EQ(HumanLabel(slot), kLabels[static_cast<std::size_t>(position - 1)])
            << name << ", slot " << slot;
        // The symbol sits three columns into the face, and 8 * slot - 3 + 3 is 8 * slot.
        EXPECT_EQ(t.Text(18, 8 * slot, 1), "♠") << name << ", slot " << slot;
      } else {
        EXPECT_TRUE(IsBare(17, 8 * slot - 3, 7, 5)) << name << ", slot " << slot;
      }
    }
    // The arrows stand in columns 3 and 77, outside the slots, which cover columns 5 to 75.
    EXPECT_EQ(t.Text(19, 3, 1), c.left_arrow ? "<" : " ") << name;
    EXPECT_EQ(t.Text(19, 77, 1), c.right_arrow ? ">" : " ") << name;
    EXPECT_EQ(t.Attr(19, 3), Table()) << name;
    EXPECT_EQ(t.Attr(19, 77), Table()) << name;
    // One column of table between neighbouring slots.
    for (int slot = 1; slot < 9; ++slot) EXPECT_TRUE(IsBare(17, 8 * slot + 4, 1, 5)) << name;
  }
}

// The hands are drawn before every move, and a place (a slot, a box, an arrow) that still shows
// what belongs there is left alone: whatever changed on the screen or in the record since the
// last drawing, every place must come out as a first drawing of the same record shows it.
TEST_F(DrawHandsTest, DrawnAgainTheSlotsShowWhatAFirstDrawingShows) {
  // The cells written on lie inside the places they name: column 14 is in the human's slot 2, row
  // 9 column 61 is the lower left corner of the computer's slot 8, and row 21 column 75 the lower
  // right corner of the human's empty slot 9. A test of a place's first cell alone would miss some
  // of them.
  const std::vector<ChangeCase> cases = {
      {"a human card written on", PrintXAt(19, 14)},
      {"a computer back written on", PrintXAt(9, 61)},
      {"an empty slot written on", PrintXAt(21, 75)},
      {"the whole screen restored from a copy older than the last drawing",
       [](HeadlessGame& g) {
         // The copy still shows the old third card while the latest drawing showed the new one. A
         // drawing that trusts its memory of what it drew last, without looking at the screen,
         // would leave the old card there.
         ScreenCells before;
         g.con.CopyScreenOut(before);
         g.s().HandRank(HUMAN, 3) = 9;
         DrawHands(g.game);
         g.con.CopyScreenIn(before);
       }},
      {"a card of the hand changed", [](HeadlessGame& g) { g.s().HandRank(HUMAN, 3) = 9; }},
      {"the hand scrolled",
       [](HeadlessGame& g) {
         // Positions 9 to 12 were filled by SetHandsOf, so raising the count is enough. From
         // offset 3 the slots show 3 to 11, and both arrows appear.
         g.s().HandCount(HUMAN) = 12;
         g.s().ScrollOffset = 3;
       }},
      {"a suit's colour changed", [](HeadlessGame& g) { g.s().SuitColor(1) = 12; }},
      {"a suit's symbol changed", [](HeadlessGame& g) { g.s().SuitSymbol(1) = 'S'; }},
      {"the table's colours changed", [](HeadlessGame& g) { g.s().SchemeBg(2) = 3; }},
      {"the computer's hand shrank", [](HeadlessGame& g) { g.s().HandCount(COMPUTER) = 5; }},
      {"the table's colours changed under the computer's empty slots",
       [](HeadlessGame& g) {
         // The extra drawing makes slots 6 to 9 bare in the old colours first; only then does the
         // change of scheme test that empty slots are painted again.
         g.s().HandCount(COMPUTER) = 5;
         DrawHands(g.game);
         g.s().SchemeBg(2) = 3;
       }},
      {"a suit requested", [](HeadlessGame& g) { g.s().SuitRequested = 3; }},
      {"a penalty pending", [](HeadlessGame& g) { g.s().PenaltyCount = 4; }},
      {"the suit box written on", PrintXAt(13, 27)},
      {"the penalty box written on", PrintXAt(13, 55)},
      {"an arrow written on", PrintXAt(19, 3)},
  };
  // Each drawn place, as (row, column, width, height).
  std::vector<std::array<int, 4>> places = {
      {12, 25, 5, 3}, {13, 52, 10, 1}, {7, 77, 1, 1}, {19, 3, 1, 1}, {19, 77, 1, 1}};
  // Rows 5 and 17 are the tops of the computer's and the human's cards. The open card and the pot
  // are left out here and have a test of their own.
  for (const int row : {5, 17}) {
    for (int slot = 1; slot <= 9; ++slot) places.push_back({row, 8 * slot - 3, 7, 5});
  }
  for (const auto& c : cases) {
    HeadlessGame shown;
    shown.s() = t.s();
    // Twelve cards are stored for both, then the human's count drops to 8. The computer starts
    // with nine backs and an arrow, and the human with an empty slot.
    SetHandsOf(shown, 12);
    DrawGameScreen(shown.game);
    shown.s().HandCount(HUMAN) = 8;
    DrawHands(shown.game);
    c.change(shown);
    DrawHands(shown.game);

    HeadlessGame first;
    // The record is copied before the screen is drawn, so this table is painted in the changed
    // colours. The other screen keeps its old colours between the places, which is why only the
    // places are compared and not whole screens.
    first.s() = shown.s();
    DrawGameScreen(first.game);
    DrawHands(first.game);
    for (const auto& [row, column, width, height] : places) {
      for (int r = row; r < row + height; ++r) {
        EXPECT_EQ(shown.Text(r, column, width), first.Text(r, column, width))
            << c.name << ", row " << r << ", column " << column;
        for (int k = column; k < column + width; ++k) {
          EXPECT_EQ(shown.Attr(r, k), first.Attr(r, k))
              << c.name << ", row " << r << ", column " << k;
        }
      }
    }
  }
}

TEST_F(DrawHandsTest, ComputerRowShowsBacksAndOnlyARightArrow) {
  struct Case {
    int count;
    bool arrow;
  };
  // Nine cards just fill the row, so the arrow starts at ten. The counts go down on one screen,
  // and each step must clear the backs that are no longer held.
  for (const auto& c : std::vector<Case>{{11, true}, {9, false}, {3, false}, {0, false}}) {
    SetHand(COMPUTER, c.count);
    t.s().ScrollOffset = 1;
    DrawHands(t.game);
    for (int slot = 1; slot <= 9; ++slot) {
      if (slot <= c.count) {
        EXPECT_TRUE(IsBack(5, 8 * slot - 3)) << c.count << ", slot " << slot;
      } else {
        EXPECT_TRUE(IsBare(5, 8 * slot - 3, 7, 5)) << c.count << ", slot " << slot;
      }
    }
    EXPECT_EQ(t.Text(7, 77, 1), c.arrow ? ">" : " ") << c.count;
    // The left arrow's place in this row must stay bare for every count.
    EXPECT_TRUE(IsBare(7, 3, 1, 1)) << c.count;
  }
}

TEST_F(DrawHandsTest, TheComputerRowIgnoresTheHumansScrollOffset) {
  SetHand(COMPUTER, 3);
  SetHand(HUMAN, 12);
  // If the computer's row began at position 4 too, its three cards would all fall before slot 1
  // and no back would show.
  t.s().ScrollOffset = 4;
  DrawHands(t.game);
  for (int slot = 1; slot <= 3; ++slot) EXPECT_TRUE(IsBack(5, 8 * slot - 3)) << slot;
  EXPECT_TRUE(IsBare(5, 29, 7, 5));
}

TEST_F(DrawHandsTest, OpenCardAndPot) {
  DrawHands(t.game);
  // The open card's corner is at row 11, column 32, and the pot's at column 42 of the same row.
  // Rank 6 reads 7 and suit 2 is red.
  EXPECT_EQ(t.Text(11, 32, 7), "┌─────┐");
  EXPECT_EQ(t.Text(12, 35, 1), "♥");
  EXPECT_EQ(t.Text(14, 33, 5), "  7  ");
  EXPECT_EQ(t.Attr(14, 35), Attr(4, 0));
  EXPECT_TRUE(IsBack(11, 42));

  t.s().OpenSuit = 3;
  t.s().OpenRank = 2;
  // An empty pot must leave bare table where the back was, not a black gap.
  EmptyPot(t.s());
  DrawHands(t.game);
  EXPECT_EQ(t.Text(15, 32, 7), "└═════┘");
  EXPECT_EQ(t.Text(14, 33, 5), "  3  ");
  EXPECT_TRUE(IsBare(11, 42, 7, 5));
}

// The open card and the pot are left alone while they still show what belongs there; drawn
// or not, the pot leaves the colour and the cursor where a drawing of it does.
TEST_F(DrawHandsTest, OpenCardAndPotDrawnAgainShowAndLeaveWhatAFirstDrawingDoes) {
  const auto empty_pot = [](HeadlessGame& g) { EmptyPot(g.s()); };
  // Column 38 is the right edge of the open card and column 42 the left edge of the pot, so damage
  // at either side has to be noticed.
  const std::vector<ChangeCase> cases = {
      {"nothing changed", [](HeadlessGame&) {}},
      {"the open card written on", PrintXAt(14, 38)},
      {"the pot written on", PrintXAt(11, 42)},
      {"another card laid open", [](HeadlessGame& g) { g.s().OpenRank = 7; }},
      {"the open card's suit coloured anew", [](HeadlessGame& g) { g.s().SuitColor(2) = 12; }},
      {"the pot emptied", empty_pot},
      {"the pot emptied, then the table's colours changed",
       [&](HeadlessGame& g) {
         empty_pot(g);
         DrawHands(g.game);
         g.s().SchemeBg(2) = 3;
       }},
      {"the pot emptied and filled again",
       [&](HeadlessGame& g) {
         // This is a copy of the whole record. Putting it back after the empty pot was drawn gives
         // a screen without the back and a record that wants one again.
         const GameState before = g.s();
         empty_pot(g);
         DrawHands(g.game);
         g.s() = before;
       }},
  };
  for (const auto& c : cases) {
    HeadlessGame shown;
    shown.s() = t.s();
    DrawGameScreen(shown.game);
    DrawHands(shown.game);
    c.change(shown);
    DrawHands(shown.game);

    HeadlessGame first;
    first.s() = shown.s();
    DrawGameScreen(first.game);
    DrawHands(first.game);
    for (const int column : {32, 42}) {
      for (int r = 11; r < 16; ++r) {
        EXPECT_EQ(shown.Text(r, column, 7), first.Text(r, column, 7))
            << c.name << ", row " << r << ", column " << column;
        for (int k = column; k < column + 7; ++k) {
          EXPECT_EQ(shown.Attr(r, k), first.Attr(r, k)) << c.name << ", row " << r << ", " << k;
        }
      }
    }
    // These hold in the case where nothing changed too: skipping the pot must still set the colour
    // and move the cursor, or text printed next would come out elsewhere or in another colour.
    EXPECT_EQ(shown.con.screen().Attribute(), first.con.screen().Attribute()) << c.name;
    EXPECT_EQ(shown.con.CursorRow(), first.con.CursorRow()) << c.name;
    EXPECT_EQ(shown.con.CursorColumn(), first.con.CursorColumn()) << c.name;
  }
}

TEST_F(DrawHandsTest, PenaltyBox) {
  struct Case {
    int count;
    int taking;
    const char* text;
    int attr;
  };
  // The count is set right in two cells and " pakken " fills the other eight, so the box is 10
  // wide, columns 52 to 61. TakingPenalty changes only the foreground, from 15 to 31, which
  // blinks. An attribute of -1 means the table's own: with a count of 0 nothing is shown, even
  // while a penalty is being taken.
  const std::vector<Case> cases = {
      {7, 0, " 7 pakken ", Attr(15, 4)},
      {12, 0, "12 pakken ", Attr(15, 4)},
      {7, 1, " 7 pakken ", MakeAttribute(31, 4)},
      {12, 1, "12 pakken ", MakeAttribute(31, 4)},
      {1, 0, " 1 pakken ", Attr(15, 4)},
      {10, 0, "10 pakken ", Attr(15, 4)},
      {99, 1, "99 pakken ", MakeAttribute(31, 4)},
      {0, 0, "          ", -1},
      {0, 1, "          ", -1},
  };
  for (const auto& c : cases) {
    t.s().PenaltyCount = static_cast<Int>(c.count);
    t.s().TakingPenalty = static_cast<Int>(c.taking);
    DrawHands(t.game);
    EXPECT_EQ(t.Text(13, 52, 10), c.text) << c.count << "/" << c.taking;
    for (int col = 52; col <= 61; ++col) {
      EXPECT_EQ(t.Attr(13, col), c.attr < 0 ? Table() : c.attr) << c.count << "/" << c.taking;
    }
    EXPECT_TRUE(IsBare(13, 51, 1, 1));
    EXPECT_TRUE(IsBare(13, 62, 1, 1));
  }
  EXPECT_NE(MakeAttribute(31, 4), Attr(15, 4));  // blinking is its own attribute
}

TEST_F(DrawHandsTest, SuitIndicatorBox) {
  t.s().SuitRequested = 2;
  t.s().ActiveSuit = 2;
  DrawHands(t.game);
  EXPECT_EQ(t.Text(12, 25, 5), "┌───┐");
  EXPECT_EQ(t.Text(13, 25, 5), "│ ♥ │");
  EXPECT_EQ(t.Text(14, 25, 5), "└───┘");
  // Only the middle cell takes the suit's colour; the frame and the blanks beside the symbol are
  // white on black.
  for (int r = 12; r <= 14; ++r) {
    for (int c = 25; c <= 29; ++c) {
      EXPECT_EQ(t.Attr(r, c), r == 13 && c == 27 ? Attr(4, 0) : Attr(15, 0)) << r << "," << c;
    }
  }
  // ActiveSuit stays at 2, so the club shows that the box follows SuitRequested.
  t.s().SuitRequested = 3;
  DrawHands(t.game);
  EXPECT_EQ(t.Text(13, 25, 5), "│ ♣ │");
  EXPECT_EQ(t.Attr(13, 27), Attr(15, 0));

  t.s().SuitRequested = 0;
  DrawHands(t.game);
  EXPECT_TRUE(IsBare(12, 25, 5, 3));
}

// Drawing the same round twice changes nothing, and the drawing of a smaller hand leaves no
// trace of the larger one.
TEST_F(DrawHandsTest, EveryCallRepaintsTheWholeRound) {
  // The first round fills all that can be drawn: nine cards in each row, both of the human's
  // arrows, the computer's arrow and both boxes. The second needs far less, so anything not wiped
  // would differ from the fresh screen below.
  SetHand(HUMAN, 12);
  SetHand(COMPUTER, 11);
  t.s().PenaltyCount = 5;
  t.s().SuitRequested = 1;
  t.s().ScrollOffset = 2;
  DrawHands(t.game);
  SetHand(HUMAN, 3);
  SetHand(COMPUTER, 2);
  t.s().PenaltyCount = 0;
  t.s().SuitRequested = 0;
  t.s().ScrollOffset = 1;
  DrawHands(t.game);
  const Screen once = t.con.screen();
  DrawHands(t.game);
  EXPECT_TRUE(SameScreen(once.Cells(), t.con.screen().Cells()));

  HeadlessGame fresh;
  DrawGameScreen(fresh.game);
  // The record is copied after the screen is drawn, which is fine here because the scheme is the
  // same in both games. Whole screens can then be compared, title and status bar included.
  fresh.game.s = t.s();
  DrawHands(fresh.game);
  EXPECT_TRUE(SameScreen(fresh.con.screen().Cells(), t.con.screen().Cells()));
}

// A scroll offset that points outside the hand arrays is the caller's fault; a checked build
// stops on it rather than read outside them.
TEST_F(DrawHandsTest, AnOffsetOutsideTheHandStopsACheckedBuild) {
#if defined(TORVEL_CHECKED) && GTEST_HAS_DEATH_TEST
  struct Case {
    int count;
    int offset;
  };
  // Offset 0 asks for position 0, just before the first card. With a count of 60 and offset 50 the
  // slots want positions 50 to 58, and the count does not hold them back, so the array check must.
  for (const auto& c : std::vector<Case>{{8, 0}, {60, 50}}) {
    // The statement runs in a child process, so its changes to the hand do not carry over to the
    // next case.
    EXPECT_DEATH(
        {
          SetHand(HUMAN, kPackSize);
          t.s().HandCount(HUMAN) = static_cast<Int>(c.count);
          t.s().ScrollOffset = static_cast<Int>(c.offset);
          DrawHands(t.game);
        },
        "arrays.h:[0-9]+: check failed")
        << c.offset;
  }
#else
  GTEST_SKIP() << "bounds checks are off in this build, or it cannot run death tests (node)";
#endif
}

// The same round on a mono screen: the fixture's constructor paints the table, so the mode has to
// be passed to it and cannot be set later.
class DrawHandsMonoTest : public DrawHandsTest {
 protected:
  DrawHandsMonoTest() : DrawHandsTest(true) {}
};

TEST_F(DrawHandsMonoTest, EmptyPlacesMatchTheTableAndBacksStayWhiteOnRed) {
  SetHand(HUMAN, 2);
  SetHand(COMPUTER, 2);
  DrawHands(t.game);
  EXPECT_EQ(Table(), Attr(0, 7));
  // With two cards in each hand, column 21 is the human's slot 3 and column 69 the computer's slot
  // 9, both empty, while column 13 is slot 2 and still holds a back.
  EXPECT_TRUE(IsBare(17, 21, 7, 5));
  EXPECT_TRUE(IsBare(5, 69, 7, 5));
  EXPECT_TRUE(IsBack(5, 13));
  EXPECT_TRUE(IsBare(13, 52, 10, 1));
}

}  // namespace
}  // namespace torvel
