/*
 * Checks the fixed parts of the game screen cell by cell: title row, table with its frame, and
 * status bar with the score fields. It also covers what is drawn over them later, since ClearTable
 * has to restore the table rows alone and a prompt overwrites part of the table's bottom edge in
 * row 23. Expected colours mostly come from the scheme in the game's record, so the same checks
 * hold in colour and in mono. DrawGameScreen comes first in the tests, because the other calls
 * work on the screen it leaves.
 */
#include "table/game_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/text.h"
#include "support/game_fixture.h"
#include "support/screen_diff.h"
#include "table/card_art.h"

namespace torvel {
namespace {

using testing::Attr;
using testing::HeadlessGame;
using testing::SameScreen;

// Each string is 78 cells, a corner or side at both ends of 76, and so fills columns 2 to 79.
const std::string kTopEdge = "┌" + Repeat("─", 76) + "┐";
const std::string kSide = "│" + Repeat(" ", 76) + "│";
const std::string kBottomEdge = "└" + Repeat("─", 76) + "┘";

// Both first and last are included; `what` names the part of the screen in a failure.
void ExpectAttrs(const HeadlessGame& t, int row, int first, int last, int attr, const char* what) {
  for (int c = first; c <= last; ++c) EXPECT_EQ(t.Attr(row, c), attr) << what << " col " << c;
}

TEST(DrawGameScreen, TitleBarCaptionAndTable) {
  for (bool mono : {false, true}) {
    HeadlessGame t(mono);
    DrawGameScreen(t.game);
    // Scheme 1 colours the title bar, 2 the table and 3 the title and the caption. The three parts
    // of row 1 are 18, 44 and 18 cells, which together make the full 80.
    const auto scheme = [&](int k) { return Attr(t.s().SchemeFg(k), t.s().SchemeBg(k)); };
    EXPECT_EQ(t.Text(1, 1, 18), "      Torvel      ");
    ExpectAttrs(t, 1, 1, 18, scheme(3), "title");
    EXPECT_EQ(t.Text(1, 19, 44), std::string(44, ' '));
    ExpectAttrs(t, 1, 19, 62, scheme(1), "title bar");
    ExpectAttrs(t, 1, 63, 80, scheme(3), "caption");
    EXPECT_EQ(t.Text(1, 63, 18), "   Kaartspel      ");

    EXPECT_EQ(t.Text(3, 2, 78), kTopEdge);
    for (int row = 4; row <= 22; ++row) EXPECT_EQ(t.Text(row, 2, 78), kSide) << row;
    EXPECT_EQ(t.Text(23, 2, 78), kBottomEdge);
    for (int row = 3; row <= 23; ++row) {
      ExpectAttrs(t, row, 2, 79, scheme(2), "table");
      // Column 1 and 80 beside the table are left blank.
      EXPECT_EQ(t.Text(row, 1, 1) + t.Text(row, 80, 1), "  ") << row;
    }
  }
}

TEST(DrawGameScreen, EmptyRowsAndCornersOfTheStatusBarStayBlackBlank) {
  for (bool mono : {false, true}) {
    HeadlessGame t(mono);
    // Leftovers of the title screen.
    t.con.SetColor(14, 3);
    // The leftovers differ from a black blank in character and in colour, so both must be reset.
    // Row 25 gets 79 of them, which leaves its last cell unwritten.
    for (int row : {2, 24, 25}) {
      t.con.Locate(row, 1);
      t.con.Print(Repeat("x", row == 25 ? 79 : 80));
    }
    DrawGameScreen(t.game);
    for (int row : {2, 24}) {
      EXPECT_EQ(t.Text(row, 1, 80), std::string(80, ' ')) << row;
      ExpectAttrs(t, row, 1, 80, Attr(15, 0), "empty row");
    }
    EXPECT_EQ(t.Text(25, 1, 2) + t.Text(25, 79, 2), "    ");
    ExpectAttrs(t, 25, 1, 2, Attr(15, 0), "row 25 left");
    ExpectAttrs(t, 25, 79, 80, Attr(15, 0), "row 25 right");
  }
}

TEST(DrawGameScreen, ScoreFieldsInTheStatusBar) {
  struct Case {
    bool mono;
    int bar;    // attribute of the status bar
    int field;  // attribute of both score fields
  };
  // In mono the fields and the bar share one attribute, so only the colour case can show where a
  // field ends.
  const std::vector<Case> cases = {{false, Attr(15, 4), Attr(15, 1)},
                                   {true, Attr(0, 7), Attr(0, 7)}};
  for (const auto& c : cases) {
    HeadlessGame t(c.mono);
    DrawGameScreen(t.game);
    // The 76 cells run from column 3 to 78: 16 up to the human's score, 40 blanks and 20 for the
    // computer's part. That puts SPELER in column 7 and COMPUTER in column 3 + 56 + 3 = 62.
    EXPECT_EQ(t.Text(25, 3, 76),
              "    SPELER :   0" + std::string(40, ' ') + "   COMPUTER :   0   ");
    EXPECT_EQ(t.Text(25, 7, 12), "SPELER :   0");
    EXPECT_EQ(t.Text(25, 62, 14), "COMPUTER :   0");
    ExpectAttrs(t, 25, 3, 21, c.field, "human field");
    ExpectAttrs(t, 25, 22, 58, c.bar, "status bar");
    ExpectAttrs(t, 25, 59, 78, c.field, "computer field");
  }
}

TEST(ClearTable, EmptiesTheTableAndLeavesTheRestAlone) {
  HeadlessGame t;
  DrawGameScreen(t.game);
  // This copy is what the table rows must return to; the one taken after the drawing below is what
  // the other rows must keep.
  const Screen fresh = t.con.screen();
  // A round's worth of drawing, and a changed score.
  t.con.SetColor(15, 1);
  t.con.Locate(25, 7);
  t.con.Print("SPELER :   3");
  // Columns 5, 13 and so on to 69 are the nine card slots, seven cells wide with one between them.
  for (int column = 5; column <= 69; column += 8) {
    t.con.Locate(5, column);
    DrawCardBack(t.game);
    t.con.Locate(17, column);
    DrawCardFace(t.game, 3, 4);
  }
  // The prompt lands in row 23, so ClearTable has to mend the bottom edge and not just empty the
  // inside.
  ShowPrompt(t.game, " Kies een kaart ([Spatie] = Kaart kopen) ");
  const Screen played = t.con.screen();
  ClearTable(t.game);
  for (int row = 1; row <= 25; ++row) {
    // Row 25 of `fresh` still shows a score of 0. Comparing that row with `played` proves that the
    // status bar is not painted anew.
    const Screen& want = row >= 3 && row <= 23 ? fresh : played;
    for (int c = 1; c <= 80; ++c) {
      EXPECT_EQ(t.con.CharAt(row, c), want.CharAt(row, c)) << row << "," << c;
      EXPECT_EQ(t.con.AttrAt(row, c), want.AttrAt(row, c)) << row << "," << c;
    }
  }
  EXPECT_EQ(t.Text(25, 7, 12), "SPELER :   3");
}

// A literal of codes lands where ShowPrompt puts the same text, odd length or even, with the
// same colours and cursor.
TEST(ShowPromptCodes, ALiteralLandsWhereShowPromptPutsIt) {
  // Taking the literal by reference keeps it an array with its length in its type; a plain pointer
  // parameter would lose that.
  const auto same = [](const auto& literal) {
    HeadlessGame codes;
    HeadlessGame text;
    DrawGameScreen(codes.game);
    DrawGameScreen(text.game);
    ShowPromptCodes(codes.game, literal);
    ShowPrompt(text.game, literal);
    EXPECT_TRUE(SameScreen(codes.con.screen().Cells(), text.con.screen().Cells())) << literal;
    EXPECT_EQ(codes.con.CursorColumn(), text.con.CursorColumn()) << literal;
    EXPECT_EQ(codes.con.screen().Attribute(), text.con.screen().Attribute()) << literal;
  };
  // This literal has 44 codes and the next one 41, so an even and an odd length are both tried.
  same(" Kies een kaart ([Spatie] = Kaarten pakken) ");
  same(" Kies een kaart ([Spatie] = Kaart kopen) ");
}

TEST(ShowPrompt, CentredOnColumnFortyAndErasedBackToTheEdge) {
  struct Case {
    std::string text;
    int first_column;
    std::string eraser;
  };
  // The first column is 40 less half the length, rounded down: 44 cells start at 18 and 23 cells
  // at 29. An eraser must span its prompt: 50 dashes cover columns 15 to 64, enough for the 49
  // cells from 16 to 64.
  const std::vector<Case> cases = {
      {" Kies een kaart ([Spatie] = Kaarten pakken) ", 18, Repeat("─", 50)},
      {" Kies een kaart ([Spatie] = Kaart kopen) ", 20, Repeat("─", 50)},
      {" Kies een kaart ([Spatie] = Geen kaart opgooien) ", 16, Repeat("─", 50)},
      {" Kies een nieuwe kleur ", 29, Repeat("─", 23)},
      {Repeat("─", 50), 15, Repeat("─", 50)},
  };
  for (bool mono : {false, true}) {
    for (const auto& c : cases) {
      HeadlessGame t(mono);
      DrawGameScreen(t.game);
      const int table = Attr(t.s().SchemeFg(2), t.s().SchemeBg(2));
      ShowPrompt(t.game, c.text);
      // The length is counted in CP437 codes, one per cell; the 50 dashes would be 150 bytes in
      // UTF-8.
      const int length = static_cast<int>(Utf8ToCp437(c.text).size());
      EXPECT_EQ(t.Text(23, c.first_column, length), c.text);
      EXPECT_EQ(t.Text(23, c.first_column - 1, 1), "─") << c.text;
      EXPECT_EQ(t.Text(23, c.first_column + length, 1), "─") << c.text;
      ExpectAttrs(t, 23, c.first_column, c.first_column + length - 1, table, "prompt");
      EXPECT_EQ(t.con.CursorRow(), 23);
      EXPECT_EQ(t.con.CursorColumn(), c.first_column + length);
      ShowPrompt(t.game, c.eraser);
      EXPECT_EQ(t.Text(23, 1, 80), " " + kBottomEdge + " ") << c.text;
      ExpectAttrs(t, 23, 2, 79, table, "bottom edge");
      // ErasePrompt of the eraser's width does the same, and leaves the cursor as it does.
      const int width = static_cast<int>(Utf8ToCp437(c.eraser).size());
      ShowPrompt(t.game, c.text);
      // Black on black is set so that ErasePrompt has to choose the table's colours itself; dashes
      // in the current colour would fail the next checks.
      t.con.SetColor(0, 0);
      ErasePrompt(t.game, width);
      EXPECT_EQ(t.Text(23, 1, 80), " " + kBottomEdge + " ") << c.text;
      ExpectAttrs(t, 23, 2, 79, table, "bottom edge");
      EXPECT_EQ(t.con.CursorRow(), 23);
      // The cursor ends just past the erased stretch: a width of 23 gives 40 - 11 + 23 = 52, and
      // 50 gives 65.
      EXPECT_EQ(t.con.CursorColumn(), 40 - width / 2 + width) << c.text;
    }
  }
}

}  // namespace
}  // namespace torvel
