/*
 * Draws cards on a headless console and reads the cells back, text and colours apart. The drawing
 * calls take no position: they start at the console's cursor, so a test sets the cursor again
 * before each one. What they show comes from the suit and rank passed in and from the suit colours
 * and table scheme in the game's record. The death test at the end has something to run only in a
 * checked build.
 */
#include "table/card_art.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/game_fixture.h"
#include "table/game_screen.h"

namespace torvel {
namespace {

using testing::Attr;
using testing::HeadlessGame;

// A picture is 7 columns by 5 rows, so here it covers rows 17 to 21 and columns 29 to 35. The
// neighbouring cells that the tests read, such as row 16 and column 36, are still inside the
// table.
constexpr int kRow = 17;
constexpr int kColumn = 29;

void At(HeadlessGame& t, int row, int column) {
  t.con.Locate(row, column);
}

// The five rows of a picture at (kRow, kColumn) as text.
std::vector<std::string> Picture(const HeadlessGame& t) {
  std::vector<std::string> rows;
  // The width counts cells, not bytes: a top edge of 7 cells comes back as 21 bytes of UTF-8.
  for (int r = kRow; r < kRow + 5; ++r) rows.push_back(t.Text(r, kColumn, 7));
  return rows;
}

TEST(DrawCardFace, EverySuitWithItsSymbolColourAndBottomEdge) {
  struct Case {
    int suit;
    int rank;
    const char* symbol;
    int colour;
    const char* label;
    const char* bottom;
  };
  // Number labels run one above the rank, so rank 1 reads 2 and rank 9 reads 10. Suit 3 alone has
  // a double line in its bottom edge.
  const std::vector<Case> cases = {
      {1, 11, "♠", 15, "  V  ", "└─────┘"}, {2, 9, "♥", 4, "  10 ", "└─────┘"},
      {3, 1, "♣", 15, "  2  ", "└═════┘"},  {4, 13, "♦", 4, "  A  ", "└─────┘"},
      {5, 14, "!", 14, "JOKER", "└─────┘"},
  };
  for (const auto& c : cases) {
    HeadlessGame t;
    DrawGameScreen(t.game);
    At(t, kRow, kColumn);
    DrawCardFace(t.game, c.suit, c.rank);
    const std::vector<std::string> expected = {"┌─────┐", std::string("│  ") + c.symbol + "  │",
                                               "│     │", std::string("│") + c.label + "│",
                                               c.bottom};
    EXPECT_EQ(Picture(t), expected) << "suit " << c.suit;
    for (int r = 0; r < 5; ++r) {
      for (int k = 0; k < 7; ++k) {
        // With the picture's corner as 0,0, the symbol is the middle cell of row 1 and the label
        // fills columns 1 to 5 of row 3. Only these take the suit's colour; the frame and the
        // other blanks are white on black.
        const bool symbol = r == 1 && k == 3;
        const bool label = r == 3 && k >= 1 && k <= 5;
        const int want = symbol || label ? Attr(c.colour, 0) : Attr(15, 0);
        EXPECT_EQ(t.Attr(kRow + r, kColumn + k), want)
            << "suit " << c.suit << " at " << r << "," << k;
      }
    }
    // Nothing around the picture is touched.
    EXPECT_EQ(t.Text(kRow - 1, kColumn - 1, 9), std::string(9, ' '));
    // The face has background 0 and the table background 2, so a face drawn one column too wide
    // would show in these attributes even where it wrote only blanks.
    EXPECT_EQ(t.Attr(kRow + 2, kColumn - 1), Attr(15, 2));
    EXPECT_EQ(t.Attr(kRow + 2, kColumn + 7), Attr(15, 2));
    EXPECT_EQ(t.Text(kRow + 5, kColumn, 7), std::string(7, ' '));
  }
}

TEST(DrawCardFace, EveryRankLabelFillsTheFiveInnerColumns) {
  const std::vector<std::string> labels = {"  2  ", "  3  ", "  4  ", "  5  ", "  6  ",
                                           "  7  ", "  8  ", "  9  ", "  10 ", "  B  ",
                                           "  V  ", "  H  ", "  A  ", "JOKER"};
  // The faces are drawn over each other on one table, so each label must also wipe the one before:
  // the B after the 10 has to blank the 0. Rank 14 reads JOKER under suit 2 too, since the label
  // goes by rank alone.
  HeadlessGame t;
  for (int rank = 1; rank <= 14; ++rank) {
    At(t, kRow, kColumn);
    DrawCardFace(t.game, 2, rank);
    EXPECT_EQ(t.Text(kRow + 3, kColumn, 7), "│" + labels[static_cast<std::size_t>(rank - 1)] + "│")
        << rank;
  }
}

TEST(DrawCardFace, ARankOutsideTheTableLeavesTheLabelRowBlank) {
  // 0 and 15 are the nearest ranks outside 1 to 14. An ace is drawn first at the same place, so
  // the blank row shows that the old label was overwritten and not just left undrawn.
  for (int rank : {0, 15, -1, 300}) {
    HeadlessGame t;
    At(t, kRow, kColumn);
    DrawCardFace(t.game, 4, 13);
    At(t, kRow, kColumn);
    DrawCardFace(t.game, 4, rank);
    EXPECT_EQ(t.Text(kRow + 3, kColumn, 7), "│     │") << rank;
    EXPECT_EQ(t.Text(kRow + 1, kColumn, 7), "│  ♦  │") << rank;
  }
}

// A face is made once and drawn from then on; once its suit's colour or symbol changes, it
// must be made again.
TEST(DrawCardFace, DrawnAgainAfterItsSuitChangedItShowsTheNewColourAndSymbol) {
  HeadlessGame t;
  DrawGameScreen(t.game);
  At(t, kRow, kColumn);
  DrawCardFace(t.game, 2, 5);
  EXPECT_EQ(t.Text(kRow + 1, kColumn + 3, 1), "♥");
  EXPECT_EQ(t.Attr(kRow + 3, kColumn + 3), Attr(4, 0));
  // The record is changed directly and no drawing call is told of it, so the next DrawCardFace has
  // to notice the new colour by itself.
  t.s().SuitColor(2) = 10;
  At(t, kRow, kColumn);
  DrawCardFace(t.game, 2, 5);
  EXPECT_EQ(t.Attr(kRow + 1, kColumn + 3), Attr(10, 0));
  EXPECT_EQ(t.Attr(kRow + 3, kColumn + 3), Attr(10, 0));
  t.s().SuitSymbol(2) = 'h';
  At(t, kRow, kColumn);
  DrawCardFace(t.game, 2, 5);
  EXPECT_EQ(t.Text(kRow + 1, kColumn + 3, 1), "h");
  EXPECT_EQ(t.Text(kRow + 3, kColumn + 1, 5), "  6  ");
  // Another game with the usual symbols shows them again.
  HeadlessGame other;
  // The first game still exists with its changed suit, so a face made for it must not turn up in
  // this one.
  DrawGameScreen(other.game);
  At(other, kRow, kColumn);
  DrawCardFace(other.game, 2, 5);
  EXPECT_EQ(other.Text(kRow + 1, kColumn + 3, 1), "♥");
  EXPECT_EQ(other.Attr(kRow + 1, kColumn + 3), Attr(4, 0));
}

TEST(DrawCardBack, DarkShadeInWhiteOnRedInBothModes) {
  for (bool mono : {false, true}) {
    HeadlessGame t(mono);
    DrawGameScreen(t.game);
    At(t, kRow, kColumn);
    DrawCardBack(t.game);
    // The back keeps 15 on 4 in mono as well, where the table itself changes to 0 on 7.
    for (int r = 0; r < 5; ++r) {
      EXPECT_EQ(t.Text(kRow + r, kColumn, 7), "▓▓▓▓▓▓▓") << mono;
      for (int k = 0; k < 7; ++k) EXPECT_EQ(t.Attr(kRow + r, kColumn + k), Attr(15, 4)) << mono;
    }
    EXPECT_EQ(t.Text(kRow + 5, kColumn, 7), std::string(7, ' '));
    EXPECT_EQ(t.Text(kRow, kColumn + 7, 1), " ");
  }
}

TEST(EraseCard, LeavesBareTableInBothModes) {
  for (bool mono : {false, true}) {
    HeadlessGame t(mono);
    DrawGameScreen(t.game);
    // The table's attribute is read from a cell away from the card, and the next line pins it for
    // each mode. An erase with one fixed colour would fail in one of the two.
    const int table = t.Attr(10, 40);
    EXPECT_EQ(table, mono ? Attr(0, 7) : Attr(15, 2));
    At(t, kRow, kColumn);
    DrawCardFace(t.game, 3, 5);
    At(t, kRow, kColumn);
    EraseCard(t.game);
    for (int r = 0; r < 5; ++r) {
      EXPECT_EQ(t.Text(kRow + r, kColumn, 7), std::string(7, ' '));
      for (int k = 0; k < 7; ++k) EXPECT_EQ(t.Attr(kRow + r, kColumn + k), table) << mono;
    }
  }
}

TEST(DrawSelectionFrame, DoubleFrameKeepsSymbolAndLabelAndAFaceRestoresIt) {
  HeadlessGame t;
  At(t, kRow, kColumn);
  DrawCardFace(t.game, 3, 12);
  At(t, kRow, kColumn);
  DrawSelectionFrame(t.game);
  // DrawSelectionFrame is given no suit or rank, so it can only replace the border and must leave
  // the inside as it finds it. The club's own bottom edge gives way to the frame's.
  const std::vector<std::string> framed = {"╔═════╗", "║  ♣  ║", "║     ║", "║  H  ║", "╚═════╝"};
  EXPECT_EQ(Picture(t), framed);
  EXPECT_EQ(t.Attr(kRow, kColumn), Attr(15, 0));
  EXPECT_EQ(t.Attr(kRow + 2, kColumn + 6), Attr(15, 0));
  EXPECT_EQ(t.Attr(kRow + 1, kColumn + 3), Attr(15, 0));  // the club's own colour

  // A red card: the frame is white, the inside keeps its red.
  At(t, kRow, kColumn);
  // Clubs have the same colour 15 as the frame, so only a suit of another colour can show that the
  // inside is not recoloured.
  DrawCardFace(t.game, 2, 10);
  At(t, kRow, kColumn);
  DrawSelectionFrame(t.game);
  EXPECT_EQ(t.Attr(kRow + 1, kColumn + 3), Attr(4, 0));
  EXPECT_EQ(t.Attr(kRow + 3, kColumn + 3), Attr(4, 0));
  EXPECT_EQ(t.Text(kRow + 3, kColumn, 7), "║  B  ║");

  // No call takes a frame away: drawing the face again over it does, and that has to bring back
  // the club's double bottom edge as well.
  At(t, kRow, kColumn);
  DrawCardFace(t.game, 3, 12);
  EXPECT_EQ(Picture(t),
            (std::vector<std::string>{"┌─────┐", "│  ♣  │", "│     │", "│  H  │", "└═════┘"}));
}

// A suit outside the encoding is a caller's fault: a checked build stops on it rather than read
// past the suit tables.
TEST(DrawCardFaceDeathTest, ASuitOutsideTheEncodingStopsACheckedBuild) {
#if defined(TORVEL_CHECKED) && GTEST_HAS_DEATH_TEST
  // 0 and 6 lie just outside the suits 1 to 5. The game is built inside the death statement, so it
  // lives only in the child process, and the pattern accepts only a stop by the check in arrays.h,
  // not some other crash.
  for (int suit : {0, 6, -3}) {
    EXPECT_DEATH(
        {
          HeadlessGame t;
          At(t, kRow, kColumn);
          DrawCardFace(t.game, suit, 1);
        },
        "arrays.h:[0-9]+: check failed")
        << suit;
  }
#else
  GTEST_SKIP() << "bounds checks are off in this build, or it cannot run death tests (node)";
#endif
}

}  // namespace
}  // namespace torvel
