/*
 * Runs the abort question, the screen save and restore around it, and the key drain that can raise
 * it, on a recorded game fed with scripted keys. Answers are queued before the call, because the
 * question stays up until J or N arrives. The picture is then checked twice: the last screen the
 * backend recorded must hold the window, and the console must match the cells copied beforehand.
 * Clicks and keys left over tell which keys were taken, refused or dropped.
 */
#include "confirm/confirm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"
#include "console/screen.h"
#include "support/recorded_game.h"
#include "support/screen_diff.h"

namespace torvel::testing {
namespace {

const std::vector<std::string> kWindow = {
    "╔════════════════════════╗", "║                        ║", "║  Spel afbreken? (J/N)  ║",
    "║                        ║", "╚════════════════════════╝"};

// A screen full of different characters and colours, blinking ones among them, row 25
// included; the cursor and colour left somewhere particular.
void PaintBusyScreen(Console& con) {
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      // Foregrounds 16 to 31 blink: row 1, column 15 gives 16 on background 7.
      con.SetColor((row + column) % 32, column % 8);
      con.Locate(row, column);
      // Codes run from 33 to 232, so no cell holds a blank (32) and a cell wiped by mistake shows
      // up. Row 1, column 1 gets 33 + 81 = 114.
      con.PrintCode(static_cast<std::uint8_t>(33 + (row * 80 + column) % 200));
    }
  }
  // ExpectRestored looks for exactly this colour and cursor position, so change them together.
  con.SetColor(14, 1);
  con.Locate(7, 33);
}

// The screen after the window, compared with the one before: equal but for row 25, column 79,
// which the save leaves a grey blank.
void ExpectRestored(const Cells& before, const Console& con) {
  Cells expected = before;
  // Index 24 * 80 + 78 = 1998 counts from zero; the attribute sits in the high byte, the character
  // in the low one.
  expected[static_cast<std::size_t>(24 * kColumns + 78)] =
      static_cast<std::uint16_t>(AttrPair(7, 0) << 8 | ' ');
  EXPECT_TRUE(SameScreen(expected, CellsOf(con)));
  EXPECT_EQ(con.CursorRow(), 7);
  EXPECT_EQ(con.CursorColumn(), 33);
  EXPECT_EQ(con.screen().Attribute(), MakeAttribute(14, 1));
}

// The window covers rows 11 to 15 and columns 28 to 53, both ends included. Colour is checked cell
// by cell, since the text alone would not show a wrong one.
void ExpectWindow(const Cells& shown, int attribute) {
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(TextOf(shown, 11 + i, 28, 26), kWindow[static_cast<std::size_t>(i)]);
    for (int column = 28; column <= 53; ++column)
      EXPECT_EQ(AttrOf(shown, 11 + i, column), attribute) << "row " << 11 + i;
  }
}

struct Answer {
  char key;
  int abort;
};

TEST(ConfirmAbort, AnswersInEitherCaseAndTheScreenComesBack) {
  for (const Answer& answer : {Answer{'J', 1}, Answer{'j', 1}, Answer{'N', 0}, Answer{'n', 0}}) {
    SCOPED_TRACE(std::string("key ") + answer.key);
    RecordedGame t;
    PaintBusyScreen(t.con);
    const Cells before = CellsOf(t.con);
    t.backend.TypeWhenWaiting(Key::Char(answer.key));
    ConfirmAbort(t.game);
    EXPECT_EQ(t.s().AbortFlag, answer.abort);
    // Taking back() of an empty list is undefined, so the test has to stop here if nothing was
    // shown.
    ASSERT_FALSE(t.backend.Shown().empty());
    ExpectWindow(t.backend.Shown().back(), AttrPair(15, 6));
    // Outside the window the table stays as it was while the question is asked.
    EXPECT_EQ(t.backend.Shown().back()[0], before[0]);
    ExpectRestored(before, t.con);
    EXPECT_EQ(t.Clicks(), 0);
  }
}

TEST(ConfirmAbort, MonochromeWindowIsWhiteOnGrey) {
  RecordedGame t(true);
  PaintBusyScreen(t.con);
  const Cells before = CellsOf(t.con);
  t.backend.TypeWhenWaiting(Key::Char('n'));
  ConfirmAbort(t.game);
  ASSERT_FALSE(t.backend.Shown().empty());
  ExpectWindow(t.backend.Shown().back(), AttrPair(15, 7));
  ExpectRestored(before, t.con);
}

TEST(ConfirmAbort, OtherKeysClickAndTheWindowStays) {
  RecordedGame t;
  PaintBusyScreen(t.con);
  const Cells before = CellsOf(t.con);
  const std::vector<Key> others = {kKeyEsc, kKeyEnter, kKeySpace, kKeyLeft,       kKeyRight,
                                   kKeyUp,  kKeyDown,  kKeyPgDn,  Key::Char('x'), Key::Char('1')};
  for (const auto& key : others) t.backend.TypeWhenWaiting(key);
  t.backend.TypeWhenWaiting(Key::Char('N'));
  ConfirmAbort(t.game);
  // One click for each of the ten wrong keys and none for the final N.
  EXPECT_EQ(t.Clicks(), static_cast<int>(others.size()));
  EXPECT_EQ(t.s().AbortFlag, 0);
  EXPECT_EQ(t.backend.KeysLeft(), 0u);
  ExpectWindow(t.backend.Shown().back(), AttrPair(15, 6));
  ExpectRestored(before, t.con);
}

TEST(ConfirmAbort, KeysTypedBeforeTheWindowAreDropped) {
  RecordedGame t;
  // Had this J counted, the flag would be 1; had the x reached the question, it would have
  // clicked.
  t.backend.Type(Key::Char('J'));
  t.backend.Type(Key::Char('x'));
  t.backend.TypeWhenWaiting(Key::Char('n'));
  ConfirmAbort(t.game);
  EXPECT_EQ(t.s().AbortFlag, 0);
  EXPECT_EQ(t.Clicks(), 0);
  EXPECT_EQ(t.backend.KeysLeft(), 0u);
}

TEST(ConfirmAbort, NeverClearsTheFlag) {
  RecordedGame t;
  // Set beforehand, so a refusal that wrote 0 instead of leaving the flag alone would show.
  t.s().AbortFlag = 1;
  t.backend.TypeWhenWaiting(Key::Char('N'));
  ConfirmAbort(t.game);
  EXPECT_EQ(t.s().AbortFlag, 1);
}

TEST(SaveScreen, HandsBackCursorAndColourAndBlanksTheProbeCell) {
  RecordedGame t;
  t.con.SetColor(12, 3);
  t.con.Locate(18, 61);
  Int row = 0, column = 0, background = 0, foreground = 0;
  // The background comes before the foreground here, the reverse of SetColor.
  SaveScreen(t.game, row, column, background, foreground);
  EXPECT_EQ(row, 18);
  EXPECT_EQ(column, 61);
  EXPECT_EQ(foreground, 12);
  EXPECT_EQ(background, 3);
  // 7 on 0 stays in effect, and the probe cell is saved as a grey blank.
  EXPECT_EQ(t.con.screen().Attribute(), MakeAttribute(7, 0));
  EXPECT_EQ(t.s().ScreenBuffer[24 * 80 + 78], (AttrPair(7, 0) << 8) | ' ');
}

TEST(SaveScreen, BlinkingColourIsRestoredAsItWas) {
  RecordedGame t;
  PaintBusyScreen(t.con);
  t.con.SetColor(20, 1);  // red blinking on blue
  const auto blinking = t.con.screen().Attribute();
  Int row = 0, column = 0, background = 0, foreground = 0;
  SaveScreen(t.game, row, column, background, foreground);
  // The blink moves from foreground to background: 20 - 16 = 4, and 1 + 8 = 9. RestoreScreen must
  // turn this pair back into the same attribute.
  EXPECT_EQ(foreground, 4);
  EXPECT_EQ(background, 9);
  t.con.SetColor(7, 0);
  t.con.ClearScreen();
  RestoreScreen(t.game, row, column, background, foreground);
  EXPECT_EQ(t.con.screen().Attribute(), blinking);
  EXPECT_EQ(t.con.CursorRow(), 7);
  EXPECT_EQ(t.con.CursorColumn(), 33);
}

TEST(DrainKeys, EscAmongWaitingKeysAsksAndAConfirmedAbortStopsTheDrain) {
  RecordedGame t;
  t.backend.Type(Key::Char('a'));
  t.backend.Type(kKeyEsc);
  // Already waiting when Esc opens the window, so it is dropped there; as an answer it would have
  // clicked.
  t.backend.Type(Key::Char('b'));
  t.backend.TypeWhenWaiting(Key::Char('j'));
  DrainKeys(t.game);
  EXPECT_EQ(t.s().AbortFlag, 1);
  EXPECT_EQ(t.backend.KeysLeft(), 0u);
  EXPECT_EQ(t.Clicks(), 0);
}

TEST(DrainKeys, RefusedAbortGoesOnDraining) {
  RecordedGame t;
  t.backend.Type(kKeyEsc);
  t.backend.TypeWhenWaiting(Key::Char('n'));
  t.backend.TypeAt(10'000, Key::Char('z'));  // arrives long after the window is gone
  DrainKeys(t.game);
  EXPECT_EQ(t.s().AbortFlag, 0);
  // The late key remains: the drain takes what is waiting and does not wait for more.
  EXPECT_EQ(t.backend.KeysLeft(), 1u);
}

}  // namespace
}  // namespace torvel::testing
