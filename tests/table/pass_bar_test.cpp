// The pass bars: a blank line that steps down over the passing player's row of cards.
#include "table/pass_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/text.h"
#include "support/round_builder.h"
#include "table/hands.h"

namespace torvel::testing {
namespace {

// Seventy-six blanks, the width between the side columns: columns 3 to 78, with the marks in 2 and
// 79 left out.
const std::string kBar = Repeat(" ", 76);

// A human hand of `cards` cards with ScrollOffset `offset`, drawn as the match loop draws it,
// with the table's side columns marked so that a bar too wide would show.
void SetUpRows(Table& t, int cards, int offset, int computer_cards = 8) {
  // The two hands and the open card use numbers from different remainders of 3, so no number is
  // dealt twice: the human gets 3, 6, 9 and on, the computer 2, 5, 8 and on, and the open card is
  // 1.
  std::vector<Card> human;
  for (int n = 1; n <= cards; ++n) human.push_back(DecodeCard(3 * n));
  std::vector<Card> computer;
  for (int n = 1; n <= computer_cards; ++n) computer.push_back(DecodeCard(3 * n - 1));
  t.SetUp({.computer = computer, .open = DecodeCard(1), .human = human});
  t.s().ScrollOffset = static_cast<Int>(offset);
  DrawHands(t.game);
  // The marks go on after DrawHands, so they are the last thing written in columns 2 and 79 before
  // the sweep.
  for (int row = 1; row <= 24; ++row) {
    for (const int column : {2, 79}) {
      t.con.Locate(row, column);
      t.con.Print("║");
    }
  }
  // Frames presented during the set-up are thrown away, so that frames[0] is the first step of the
  // sweep that follows.
  t.backend.frames.clear();
}

// Takes the screen as an argument, so that it serves both a recorded frame and the live console.
void ExpectSideColumnsKept(const Screen& screen) {
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(Table::Text(screen, row, 2, 1), "║") << "row " << row;
    EXPECT_EQ(Table::Text(screen, row, 79, 1), "║") << "row " << row;
  }
}

TEST(HumanPassBar, RestoresTheFacesOfTheScrolledRowAndDropsTheArrows) {
  Table t;
  // With twelve cards from offset 4 the nine slots show cards 4 to 12. Cards 1 to 3 lie off to the
  // left, hence the "<", which must be there first for its absence later to mean something.
  SetUpRows(t, 12, 4);
  ASSERT_EQ(t.Text(19, 3, 1), "<");
  const auto ticks = t.con.Ticks();
  SweepPassBar(t.game, HUMAN);

  for (int slot = 1; slot <= 9; ++slot) {
    // Slot 1 holds card 4 and slot 9 holds card 12. Slots are 8 columns apart and start at 8 *
    // slot - 3, so slot 1 is at column 5 and slot 9 at column 69.
    const int i = 4 + slot - 1;
    EXPECT_EQ(Name(ShownFace(t.s(), t.con.screen(), 17, 8 * slot - 3)),
              Name({t.s().HandSuit(HUMAN, i), t.s().HandRank(HUMAN, i)}))
        << "slot " << slot;
  }
  EXPECT_EQ(t.Text(19, 3, 1), " ");
  ExpectSideColumnsKept(t.con.screen());
  ASSERT_EQ(t.backend.Tones().size(), 1U);
  EXPECT_EQ(t.backend.Tones()[0].hz, 80);
  EXPECT_EQ(t.backend.Tones()[0].ticks, 10);
  EXPECT_EQ(t.con.Ticks() - ticks, 10);  // five pauses of 0.1 s
}

// One frame per step: the swept line blank from column 3 to 78, the lines above it restored.
TEST(HumanPassBar, TheBlankLineStepsDownOverRows17To21) {
  Table t;
  SetUpRows(t, 5, 1);
  SweepPassBar(t.game, HUMAN);
  const auto& frames = t.backend.frames;
  // An assertion that stops the test, because the loop below indexes five frames.
  ASSERT_EQ(frames.size(), 5U);
  for (int step = 0; step < 5; ++step) {
    const Screen& frame = frames[static_cast<std::size_t>(step)];
    for (int row = 17; row <= 21; ++row) {
      const bool blank = Table::Text(frame, row, 3, 76) == kBar;
      // Compares both ways: at step 2 row 19 must be blank, and rows 17, 18, 20 and 21 must show
      // something of the cards.
      EXPECT_EQ(blank, row == 17 + step) << "step " << step << ", row " << row;
    }
    ExpectSideColumnsKept(frame);
  }
}

// Whatever covered the cards before the bar (another picture, a stray write) is gone from the
// first step on: after it, each step puts back only the line its bar covered.
TEST(PassBar, CardsCoveredBeforeTheSweepComeBackWhole) {
  for (const int player : {HUMAN, COMPUTER}) {
    Table t;
    // Five cards for the computer as well, so that the same slots are filled for both players.
    SetUpRows(t, 5, 1, 5);
    const int top = player == HUMAN ? 17 : 5;
    // The fourth line of the card in slot 2, read before it is overwritten below.
    const std::string slot2 = t.Text(top + 3, 13, 7);
    for (const int row : {top + 3, top + 4}) {
      t.con.Locate(row, 5);
      // Fifteen characters from column 5 reach column 19: slot 1, the gap in column 12 and slot 2.
      t.con.Print("xxxxxxxxxxxxxxx");
    }
    SweepPassBar(t.game, player);
    const auto& frames = t.backend.frames;
    ASSERT_EQ(frames.size(), 5U);
    // At frames[1] the bar is on top + 1 and has not reached top + 3, so that line can only be
    // right if the cards were redrawn beforehand. By frames[4] the bar has passed it and put it
    // back.
    EXPECT_EQ(Table::Text(frames[1], top + 3, 13, 7), slot2) << player;
    EXPECT_EQ(Table::Text(frames[4], top + 3, 13, 7), slot2) << player;
    for (int slot = 1; slot <= 5; ++slot) {
      for (int row = top; row < top + 5; ++row) {
        EXPECT_EQ(t.Text(row, 8 * slot - 3, 7).find('x'), std::string::npos)
            << player << " slot " << slot << " row " << row;
      }
      if (player == HUMAN) {
        EXPECT_EQ(Name(ShownFace(t.s(), t.con.screen(), 17, 8 * slot - 3)),
                  Name({t.s().HandSuit(HUMAN, slot), t.s().HandRank(HUMAN, slot)}));
      } else {
        // The bottom line of a back, one of the two lines that were overwritten and the last the
        // bar covers.
        EXPECT_EQ(t.Text(top + 4, 8 * slot - 3, 7), "▓▓▓▓▓▓▓") << slot;
      }
    }
  }
}

TEST(HumanPassBar, EmptySlotsStayBareTable) {
  Table t;
  SetUpRows(t, 3, 1);
  const int table = MakeAttribute(t.s().SchemeFg(2), t.s().SchemeBg(2));
  SweepPassBar(t.game, HUMAN);
  std::vector<Screen> screens = t.backend.frames;
  // The last frame still has the bar on row 21, so the screen after the sweep is checked too.
  screens.push_back(t.con.screen());
  for (const Screen& screen : screens) {
    for (int row = 17; row <= 21; ++row) {
      // Slots 4 to 9: slot 4 starts at column 29 and slot 9 ends at column 75, which makes 47
      // columns.
      EXPECT_EQ(Table::Text(screen, row, 29, 47), Repeat(" ", 47)) << "row " << row;
      // A blank in the wrong colour would pass the text check, so the attributes are compared as
      // well.
      for (int column = 29; column <= 75; ++column) EXPECT_EQ(screen.AttrAt(row, column), table);
    }
  }
  for (int slot = 1; slot <= 3; ++slot) {
    EXPECT_EQ(Name(ShownFace(t.s(), t.con.screen(), 17, 8 * slot - 3)),
              Name({t.s().HandSuit(HUMAN, slot), t.s().HandRank(HUMAN, slot)}));
  }
}

TEST(ComputerPassBar, RestoresNineBacksAndDropsTheArrowUntilTheNextDrawing) {
  Table t;
  // Eleven cards are two more than the nine slots hold, which brings up the ">" in column 77.
  SetUpRows(t, 5, 1, 11);
  ASSERT_EQ(t.Text(7, 77, 1), ">");
  SweepPassBar(t.game, COMPUTER);
  for (int slot = 1; slot <= 9; ++slot) {
    for (int row = 5; row <= 9; ++row) {
      EXPECT_EQ(t.Text(row, 8 * slot - 3, 7), "▓▓▓▓▓▓▓") << "slot " << slot << ", row " << row;
    }
  }
  EXPECT_EQ(t.Text(7, 77, 1), " ");
  ExpectSideColumnsKept(t.con.screen());
  EXPECT_EQ(t.ToneHz(), (std::vector<int>{80}));
  // The human's row is not touched.
  EXPECT_EQ(Name(ShownFace(t.s(), t.con.screen(), 17, 5)),
            Name({t.s().HandSuit(HUMAN, 1), t.s().HandRank(HUMAN, 1)}));

  // The sweep wipes the arrow from the screen only; drawing the hands again from the game state
  // brings it back.
  DrawHands(t.game);
  EXPECT_EQ(t.Text(7, 77, 1), ">");
}

TEST(ComputerPassBar, ASmallHandLeavesTheOtherSlotsBare) {
  Table t;
  SetUpRows(t, 5, 1, 2);
  SweepPassBar(t.game, COMPUTER);
  const auto& frames = t.backend.frames;
  ASSERT_EQ(frames.size(), 5U);
  for (int step = 0; step < 5; ++step) {
    const Screen& frame = frames[static_cast<std::size_t>(step)];
    // The bar spans the full width even where most of the row is bare table.
    EXPECT_EQ(Table::Text(frame, 5 + step, 3, 76), kBar) << "step " << step;
  }
  for (int row = 5; row <= 9; ++row) {
    // Two backs of seven with the gap in column 12 between them fill columns 5 to 19. The bare
    // part runs from slot 3 at column 21 to the end of slot 9 at column 75, 55 columns.
    EXPECT_EQ(t.Text(row, 5, 15), "▓▓▓▓▓▓▓ ▓▓▓▓▓▓▓");
    EXPECT_EQ(t.Text(row, 21, 55), Repeat(" ", 55));
  }
}

}  // namespace
}  // namespace torvel::testing
