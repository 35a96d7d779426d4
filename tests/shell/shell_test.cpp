/*
 * Runs the title screen, the main menu and the program entry on a recorded game and compares what
 * they showed and left in the state with what is expected. The keys are queued before the call,
 * because the code under test reads them while it runs and the test gets control back only when it
 * returns. After that the checks read the captured screens, the click count and the state fields.
 * ExpectTitleScreen and ExpectMenu split the panel between them, so a screen with the menu on it
 * needs both, with 11 as the last title row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"
#include "shell/menu.h"
#include "support/recorded_game.h"
#include "support/screen_diff.h"
#include "title/title.h"

namespace torvel::testing {
namespace {

// A string and not a char, since the glyph takes more than one byte in UTF-8.
constexpr const char* kShade = "░";

// What the title screen shows in a cell outside the panel, or "" for a panel cell.
std::string FrameGlyph(int row, int column) {
  // The shades are tested first, so the border rows below only have to deal with columns 4 to 76.
  // Row 25 and column 80 are not known here: (25, 40) gives "" like a panel cell and (5, 80) gives
  // a shade, so the caller must sort those out beforehand.
  if (row == 1 || row == 24) return kShade;
  if (column <= 3 || column >= 77) return kShade;
  if (row == 2) return column == 4 ? "╔" : column == 76 ? "╗" : "═";
  if (row == 23) return column == 4 ? "╚" : column == 76 ? "╝" : "═";
  if (column == 4 || column == 76) return "║";
  return "";
}

bool IsBannerGlyph(const std::string& glyph) {
  return glyph == "█" || glyph == "▐" || glyph == "▌" || glyph == " ";
}

// The title screen cell for cell: frame, shades, panel, banner, caption, and the untouched
// column 80 and row 25. Rows `panel_last`+1 to 22 of the panel are left to the caller.
void ExpectTitleScreen(const Cells& shown, bool monochrome, int panel_last) {
  // In monochrome all three attributes are equal, so there only the glyphs tell the frame from the
  // panel.
  const int frame = monochrome ? AttrPair(15, 0) : AttrPair(15, 4);
  const int panel = monochrome ? AttrPair(15, 0) : AttrPair(15, 2);
  const int black = AttrPair(15, 0);
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(column));
      const std::string glyph = TextOf(shown, row, column, 1);
      // The order of the branches matters: FrameGlyph would claim column 80, and also the caption
      // cells of row 24, as shade.
      if (row == 25 || column == 80) {
        EXPECT_EQ(glyph, " ");
        EXPECT_EQ(AttrOf(shown, row, column), black);
      } else if (row == 24 && column >= 27 && column <= 52) {
        // Only the colour is checked per cell here; the caption text is compared in one piece at
        // the end.
        EXPECT_EQ(AttrOf(shown, row, column), black);
      } else if (!FrameGlyph(row, column).empty()) {
        EXPECT_EQ(glyph, FrameGlyph(row, column));
        EXPECT_EQ(AttrOf(shown, row, column), frame);
      } else if (row <= panel_last) {
        EXPECT_EQ(AttrOf(shown, row, column), panel);
        // Six letters of 7 columns with five gaps of 2 make 52 columns, 14 to 65.
        const bool banner = row >= 5 && row <= 9 && column >= 14 && column <= 65;
        // Two blank columns between the 7-column letters.
        const bool gap = banner && (column - 14) % 9 >= 7;
        // Column 21 gives (21 - 14) % 9 = 7 and is a gap, which must be blank; column 23 gives 0
        // and starts the second letter.
        if (banner && !gap) {
          EXPECT_TRUE(IsBannerGlyph(glyph)) << glyph;
        } else {
          EXPECT_EQ(glyph, " ");
        }
      }
    }
  }
  // Every letter has ink in it, and the caption reads as it should, framed by blanks.
  for (int letter = 0; letter < 6; ++letter) {
    // A letter box has 7 by 5 = 35 cells. The glyph check above accepts blanks too, so without
    // this count a banner that was not drawn at all would pass.
    int ink = 0;
    for (int row = 5; row <= 9; ++row)
      for (int column = 14 + 9 * letter; column < 21 + 9 * letter; ++column)
        ink += TextOf(shown, row, column, 1) != " ";
    EXPECT_GT(ink, 8) << "letter " << letter + 1;
  }
  EXPECT_EQ(TextOf(shown, 24, 27, 26), " Speel tegen de computer! ");
}

struct MenuLine {
  int row;
  int column;
  std::string text;
};
// Rows and columns count from 1. The texts must stay plain ASCII, because ExpectMenu takes their
// size in bytes as their width on the screen.
const std::vector<MenuLine> kMenu = {{15, 31, "1. Torvel spelen"},
                                     {16, 31, "2. Instrukties"},
                                     {17, 31, "9. Einde programma"},
                                     {20, 30, "Kies een mogelijkheid"}};

// Rows 12 to 22 of the panel: the menu texts on blanks, all in the menu colour.
void ExpectMenu(const Cells& shown, bool monochrome) {
  const int colour = monochrome ? AttrPair(15, 0) : AttrPair(15, 2);
  for (int row = 12; row <= 22; ++row) {
    // The 71 characters stand for columns 5 to 75, between the side borders, so column 31 is index
    // 26. Each text replaces as many blanks as it is long, which keeps the width at 71; a row
    // without a menu line stays blank.
    std::string expected(71, ' ');
    for (const auto& line : kMenu)
      if (line.row == row)
        expected.replace(static_cast<std::size_t>(line.column - 5), line.text.size(), line.text);
    EXPECT_EQ(TextOf(shown, row, 5, 71), expected) << "row " << row;
    for (int column = 5; column <= 75; ++column)
      EXPECT_EQ(AttrOf(shown, row, column), colour) << "row " << row << " column " << column;
  }
}

TEST(TitleScreen, DrawnCellForCellInColourAndMonochrome) {
  for (const bool monochrome : {false, true}) {
    SCOPED_TRACE(monochrome ? "monochrome" : "colour");
    RecordedGame t(monochrome);
    // Leftovers everywhere, row 25 and column 80 included, must not show through.
    t.con.SetColor(14, 5);
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column) {
        // Placing the cursor for each cell keeps the fill independent of where it goes after
        // column 80.
        t.con.Locate(row, column);
        t.con.Print("x");
      }
    ShowTitleScreen(t.game);
    // No menu is drawn in this test, so the panel must be blank down to its last row, 22.
    ExpectTitleScreen(CellsOf(t.con), monochrome, 22);
  }
}

TEST(MainMenu, ShowsTheChoicesOnTheTitleScreen) {
  for (const bool monochrome : {false, true}) {
    SCOPED_TRACE(monochrome ? "monochrome" : "colour");
    RecordedGame t(monochrome);
    t.backend.TypeWhenWaiting(Key::Char('9'));
    ProgramEntry(t.game);
    // An ASSERT, because the lines below index the first screen.
    ASSERT_EQ(t.backend.Shown().size(), 2u);  // the menu, then the cleared screen
    ExpectTitleScreen(t.backend.Shown()[0], monochrome, 11);
    ExpectMenu(t.backend.Shown()[0], monochrome);
  }
}

TEST(MainMenu, KeysWithoutMeaningClick) {
  const std::vector<Key> others = {
      Key::Char('a'), Key::Char('Z'), Key::Char('0'), Key::Char('3'),
      Key::Char('8'), kKeyEnter,      kKeySpace,      kKeyLeft,
      kKeyRight,      kKeyUp,         kKeyDown,       kKeyPgUp,
      kKeyPgDn,       kKeyHome,       kKeyEnd,        Key::Scan(kScanF1)};
  RecordedGame t;
  for (const auto& key : others) t.backend.TypeWhenWaiting(key);
  // A valid choice has to come last, or MainMenu would still be waiting for a key.
  t.backend.TypeWhenWaiting(Key::Char('2'));
  MainMenu(t.game);
  // One click for each key in the list and none for the closing 2.
  EXPECT_EQ(t.Clicks(), static_cast<int>(others.size()));
  EXPECT_EQ(t.s().MenuChoice, 2);
  EXPECT_EQ(t.s().AbortFlag, 0);
  EXPECT_EQ(t.backend.KeysLeft(), 0u);
}

TEST(MainMenu, AcceptsEachChoice) {
  for (const int choice : {1, 2, 9}) {
    RecordedGame t;
    t.backend.TypeWhenWaiting(Key::Char(static_cast<std::uint8_t>('0' + choice)));
    MainMenu(t.game);
    EXPECT_EQ(t.s().MenuChoice, choice);
    EXPECT_EQ(t.Clicks(), 0);
  }
}

TEST(MainMenu, KeysTypedBeforeTheMenuAreDropped) {
  RecordedGame t;
  // Each of these keys would leave a trace if it were read: the 1 as the choice, Esc as the abort
  // flag, the x as a click.
  t.backend.Type(Key::Char('1'));
  t.backend.Type(kKeyEsc);
  t.backend.Type(Key::Char('x'));
  t.backend.TypeWhenWaiting(Key::Char('9'));
  MainMenu(t.game);
  EXPECT_EQ(t.s().MenuChoice, 9);
  EXPECT_EQ(t.s().AbortFlag, 0);
  EXPECT_EQ(t.Clicks(), 0);
}

TEST(MainMenu, EscSetsTheFlagAndKeepsTheChoice) {
  RecordedGame t;
  // A value set beforehand shows whether Esc leaves the choice alone.
  t.s().MenuChoice = 2;
  t.backend.TypeWhenWaiting(kKeyEsc);
  MainMenu(t.game);
  EXPECT_EQ(t.s().AbortFlag, 1);
  EXPECT_EQ(t.s().MenuChoice, 2);
}

TEST(ProgramEntry, NineLeavesAClearedGreyScreen) {
  RecordedGame t;
  t.backend.TypeWhenWaiting(Key::Char('9'));
  ProgramEntry(t.game);
  EXPECT_EQ(t.s().QuitFlag, 1);
  EXPECT_EQ(t.s().MenuChoice, 9);
  const Cells last = CellsOf(t.con);
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      // ASSERT stops at the first wrong cell instead of reporting up to 2000 of them.
      ASSERT_EQ(CodeOf(last, row, column), ' ');
      ASSERT_EQ(AttrOf(last, row, column), AttrPair(7, 0));
    }
  EXPECT_EQ(t.con.screen().Attribute(), MakeAttribute(7, 0));
  // What the player saw last is the cleared screen too.
  EXPECT_TRUE(SameScreen(last, t.backend.Shown().back()));
}

TEST(ProgramEntry, EscInTheMenuStartsNothingAndShowsTitleAndMenuAgain) {
  RecordedGame t;
  // A choice left over from before: Esc must not start it.
  t.s().MenuChoice = 2;
  // Esc leaves the first menu, the x clicks in the second and the 9 ends the program.
  t.backend.TypeWhenWaiting(kKeyEsc);
  t.backend.TypeWhenWaiting(Key::Char('x'));
  t.backend.TypeWhenWaiting(Key::Char('9'));
  ProgramEntry(t.game);
  // The menu ran again (it clicked for the x) and took the 9 with the flag cleared.
  EXPECT_EQ(t.Clicks(), 1);
  EXPECT_EQ(t.s().QuitFlag, 1);
  EXPECT_EQ(t.backend.KeysLeft(), 0u);
  for (const Cells& shown : t.backend.Shown()) {
    // The last screen is the cleared one, with no title or menu to check.
    if (shown == t.backend.Shown().back()) break;
    ExpectTitleScreen(shown, false, 11);
    ExpectMenu(shown, false);
  }
}

TEST(ProgramEntry, ClearsAnAbortFlagLeftSet) {
  RecordedGame t;
  t.s().AbortFlag = 1;
  t.backend.TypeWhenWaiting(Key::Char('9'));
  ProgramEntry(t.game);
  EXPECT_EQ(t.s().QuitFlag, 1);
  // No Esc is typed here, so a 1 would be the flag set above.
  EXPECT_EQ(t.s().AbortFlag, 0);
}

// Searches row by row, so a text that runs on into the next row is not found.
bool ShowsText(const Cells& shown, const std::string& text) {
  for (int row = 1; row <= 25; ++row)
    if (TextOf(shown, row, 1, 80).find(text) != std::string::npos) return true;
  return false;
}

TEST(ProgramEntry, InstructionsReturnToTheTitleScreen) {
  RecordedGame t;
  t.backend.TypeWhenWaiting(Key::Char('2'));
  t.backend.TypeWhenWaiting(kKeyPgDn);
  t.backend.TypeWhenWaiting(kKeyEsc);
  t.backend.TypeWhenWaiting(Key::Char('9'));
  ProgramEntry(t.game);
  const auto& shown = t.backend.Shown();
  ASSERT_EQ(shown.size(), 5u);  // menu, page 1, page 2, menu, cleared
  EXPECT_TRUE(ShowsText(shown[1], "INSTRUKTIES TORVEL"));
  EXPECT_TRUE(ShowsText(shown[1], "ALGEMEEN"));
  EXPECT_TRUE(ShowsText(shown[2], "SPELREGELS"));
  ExpectTitleScreen(shown[3], false, 11);
  ExpectMenu(shown[3], false);
  EXPECT_EQ(t.Clicks(), 0);
}

TEST(ProgramEntry, KeysLeftOverFromTheInstructionsStartNothing) {
  RecordedGame t;
  t.backend.TypeWhenWaiting(Key::Char('2'));
  t.backend.TypeWhenWaiting(kKeyEsc);
  // Typed right behind the Esc, before the menu is back.
  t.backend.AfterKey(kKeyEsc, {Key::Char('1'), Key::Char('x'), kKeyEsc});
  t.backend.TypeWhenWaiting(Key::Char('9'));
  int moves = 0;
  t.game.on_move_start = [&moves](const GameState&) { ++moves; };
  ProgramEntry(t.game);
  // A leftover 1 would start a match and raise this count; a leftover x would click.
  EXPECT_EQ(moves, 0);
  EXPECT_EQ(t.Clicks(), 0);
  EXPECT_EQ(t.s().QuitFlag, 1);
  EXPECT_EQ(t.backend.KeysLeft(), 0u);
}

TEST(ProgramEntry, ChoiceOnePlaysAMatchUntilTheAbortIsConfirmed) {
  RecordedGame t;
  int moves = 0;
  t.game.on_move_start = [&moves](const GameState&) { ++moves; };
  t.backend.TypeWhenWaiting(Key::Char('1'));
  t.backend.TypeWhenWaiting(kKeyEsc, 5000);
  // Answers the question that Esc brings up, after which the menu is back to take the 9.
  t.backend.TypeWhenWaiting(Key::Char('j'));
  t.backend.TypeWhenWaiting(Key::Char('9'));
  ProgramEntry(t.game);
  EXPECT_GT(moves, 0);
  EXPECT_EQ(t.s().QuitFlag, 1);
  EXPECT_EQ(t.s().AbortFlag, 0);
  EXPECT_EQ(t.backend.KeysLeft(), 0u);
  const auto& shown = t.backend.Shown();
  // The number of screens in a match is not fixed, so the menu is found from the end: the last
  // screen is the cleared one and the one before it the menu.
  ASSERT_GE(shown.size(), 4u);
  bool asked = false;
  for (const Cells& screen : shown) asked = asked || ShowsText(screen, "Spel afbreken? (J/N)");
  EXPECT_TRUE(asked);
  // After the abort the title screen and the menu come back, and nothing of the match shows.
  ExpectTitleScreen(shown[shown.size() - 2], false, 11);
  ExpectMenu(shown[shown.size() - 2], false);
}

}  // namespace
}  // namespace torvel::testing
