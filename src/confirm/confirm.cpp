/*
 * Lays a yes-or-no window over the screen and puts the old picture back once it is answered.
 * DrainKeys opens the question on Esc; ConfirmAbort saves the screen, waits for J or N by key or
 * mouse, and reports a J through AbortFlag. The picture is kept in the game's one ScreenBuffer, so
 * a second save before the restore would overwrite the first.
 */
#include "confirm/confirm.h"

#include "console/keys.h"
#include "display/display.h"

namespace torvel {

void CopyScreenOut(Game& g) {
  // One copy of the model, whichever adapter the record names.
  g.con.CopyScreenOut(g.s.ScreenBuffer);
}

void CopyScreenIn(Game& g) {
  g.con.CopyScreenIn(g.s.ScreenBuffer);
}

void SaveScreen(Game& g, Int& row, Int& column, Int& background, Int& foreground) {
  auto& con = g.con;
  // The cursor is read first, because the steps below move it.
  row = static_cast<Int>(con.CursorRow());
  column = static_cast<Int>(con.CursorColumn());
  con.Locate(25, 79);
  con.HideCursor();
  con.Print(" ");
  // The space just printed carries the colour in effect, which is read back from its cell:
  // attribute 30 gives foreground 14 and background 1.
  const int attribute = con.AttrAt(25, 79);
  foreground = static_cast<Int>(attribute % 16);
  background = static_cast<Int>((attribute - foreground) / 16);
  con.SetColor(7, 0);
  con.Locate(25, 79);
  con.HideCursor();
  con.Print(" ");
  CopyScreenOut(g);
}

void RestoreScreen(Game& g, Int row, Int column, Int background, Int foreground) {
  CopyScreenIn(g);
  g.con.Locate(row, column);
  g.con.HideCursor();
  g.con.SetColor(foreground, background);
}

namespace {

// The J and the N of "(J/N)" in the window's middle line, row 13 from column 28.
constexpr int kQuestionRow = 13;
// The frame stands in column 28 and the opening bracket in 46, which puts J in 47 and N in 49;
// moving the window or changing its text moves these too.
constexpr int kYesColumn = 47;
constexpr int kNoColumn = 49;

constexpr Key kYes = Key::Char('J');
constexpr Key kNo = Key::Char('N');

// A click on the J or the N is that key.
MouseAction ConfirmMouse(const MouseEvent& event) {
  static const MouseTarget kAnswers[] = {
      {{kQuestionRow, kYesColumn, kQuestionRow, kYesColumn}, {kYes}},
      {{kQuestionRow, kNoColumn, kQuestionRow, kNoColumn}, {kNo}}};
  return ActionForMouse(event, kAnswers);
}

Key ReadAnswerKey(Game& g) {
  return ReadKeyOrMouse(g, ConfirmMouse).key.Upper();
}

}  // namespace

void ConfirmAbort(Game& g) {
  auto& con = g.con;
  Int row = 0, column = 0, background = 0, foreground = 0;
  SaveScreen(g, row, column, background, foreground);
  con.SetColor(15, g.s.SchemeBg(6));
  constexpr const char* kWindow[] = {"╔════════════════════════╗", "║                        ║",
                                     "║  Spel afbreken? (J/N)  ║", "║                        ║",
                                     "╚════════════════════════╝"};
  for (int i = 0; i < 5; ++i) {
    con.Locate(11 + i, 28);
    con.HideCursor();
    con.PrintLine(kWindow[i]);
  }
  // Keys typed before the window appeared must not answer it.
  con.FlushKeys();
  Key key = ReadAnswerKey(g);
  while (key != kYes && key != kNo) {
    // The question stands still: only a key can end the wait.
    if (!key) con.WaitForKeyOnly();
    key = ReadAnswerKey(g);
    if (key != kYes && key != kNo && key) {
      Click(g);
      // Clearing the refused key makes the next pass wait for a new one.
      key = kNoKey;
    }
  }
  if (key == kYes) g.s.AbortFlag = 1;
  RestoreScreen(g, row, column, background, foreground);
}

void DrainKeys(Game& g) {
  for (Key key = g.con.ReadKey(); key; key = g.con.ReadKey()) {
    if (key == kKeyEsc) {
      ConfirmAbort(g);
      // After an N the drain goes on, and a later Esc asks again.
      if (g.s.AbortFlag == 1) return;
    }
  }
}

}  // namespace torvel
