/*
 * Lets the human name a suit in a small framed window and stores it in SuitRequested.
 * ChooseSuitDialog runs one loop that blinks the selection while no key waits and otherwise moves
 * it, confirms it or asks about an abort. The selection is held as a position from 1 to 4, and
 * SuitAt turns it into a suit for drawing and for the final result.
 */
#include "human/suit_window.h"

#include <array>
#include <string>

#include "confirm/confirm.h"
#include "console/cp437.h"
#include "console/keys.h"
#include "display/display.h"
#include "table/game_screen.h"

namespace torvel {

namespace {

constexpr int kTop = 12;
constexpr int kLeft = 16;
constexpr int kWidth = 14;
constexpr std::uint8_t kMarker = 24;  // the upward arrow

// Position k (1-4) offers suit 5 - k, so diamonds stand leftmost.
int SuitAt(int k) {
  return 5 - k;
}

// Position 1 falls in column 18 and position 4 in column 27, inside the frame's columns 16 to 29.
int ColumnOf(int k) {
  return 3 * k + 15;
}

void DrawSymbol(Game& g, int k) {
  const int suit = SuitAt(k);
  g.con.SetColor(g.s.SuitColor(suit), 0);
  LocateHidden(g, kTop + 1, ColumnOf(k));
  g.con.PrintCode(g.s.SuitSymbol(suit));
}

void DrawBlank(Game& g, int k) {
  g.con.SetColor(g.s.SuitColor(SuitAt(k)), 0);
  PrintAt(g, kTop + 1, ColumnOf(k), " ");
}

// The marker replaces one dash of the bottom frame, so removing it means printing that dash again,
// not a space.
void DrawEdge(Game& g, int k, bool marker) {
  g.con.SetColor(15, 0);
  LocateHidden(g, kTop + 2, ColumnOf(k));
  if (marker) {
    g.con.PrintCode(kMarker);
  } else {
    g.con.Print("─");
  }
}

void DrawWindow(Game& g) {
  g.con.SetColor(15, 0);
  static constexpr Cp437Row<kWidth> kWindowTop{"┌", "─", "┐"};
  static constexpr Cp437Row<kWidth> kWindowMiddle{"│", " ", "│"};
  static constexpr Cp437Row<kWidth> kWindowBottom{"└", "─", "┘"};
  PrintCodesAt(g, kTop, kLeft, kWindowTop.view());
  PrintCodesAt(g, kTop + 1, kLeft, kWindowMiddle.view());
  PrintCodesAt(g, kTop + 2, kLeft, kWindowBottom.view());
}

// The blinking selection while no key is waiting: the symbol over the marker, then neither.
void Blink(Game& g, int sel, double& blink_timer) {
  BlinkStep(
      g, blink_timer,
      [&] {
        DrawSymbol(g, sel);
        DrawEdge(g, sel, true);
      },
      [&] {
        DrawBlank(g, sel);
        DrawEdge(g, sel, false);
      });
}

// A click on a suit symbol chooses it: that position selected, then Enter.
MouseAction SuitMouse(const MouseEvent& event) {
  std::array<MouseTarget, 4> targets;
  for (int k = 1; k <= 4; ++k) {
    targets[static_cast<std::size_t>(k - 1)] = {{kTop + 1, ColumnOf(k), kTop + 1, ColumnOf(k)},
                                                {kKeyEnter, k}};
  }
  return ActionForMouse(event, targets);
}

}  // namespace

void ChooseSuitDialog(Game& g) {
  DrawWindow(g);
  int sel = 1;
  double blink_timer = 0;
  ShowPrompt(g, " Kies een nieuwe kleur ");
  for (int k = 1; k <= 4; ++k) DrawSymbol(g, k);
  for (;;) {
    const MouseAction read = ReadKeyOrMouse(g, SuitMouse);
    const Key key = read.key.Upper();
    if (!key) {
      Blink(g, sel, blink_timer);
      WaitForBlinkOrKey(g, blink_timer);
      continue;
    }
    // The key may arrive in the blank phase, so the old selection is drawn whole and its marker
    // removed before sel can move.
    DrawSymbol(g, sel);
    DrawEdge(g, sel, false);
    // A click brings Enter along with its position, so sel must change before the key is handled.
    if (read.select != 0) sel = read.select;
    if (key == kKeyEsc) {
      ConfirmAbort(g);
      // SuitRequested is left as it was, so the caller checks AbortFlag before reading it.
      if (g.s.AbortFlag == 1) return;
    } else if (key == kKeyLeft) {
      if (sel > 1) {
        --sel;
      } else {
        Click(g);
      }
    } else if (key == kKeyRight) {
      if (sel < 4) {
        ++sel;
      } else {
        Click(g);
      }
    } else if (key == kKeyEnter) {
      break;
    } else {
      Click(g);
    }
  }
  ErasePrompt(g, 23);
  // Position 1 gives suit 4 and position 4 gives suit 1.
  g.s.SuitRequested = static_cast<Int>(SuitAt(sel));
  SetScheme(g, 2);
  static constexpr Cp437Row<kWidth> kBlank{" ", " ", " "};
  for (int row = kTop; row <= kTop + 2; ++row) PrintCodesAt(g, row, kLeft, kBlank.view());
}

}  // namespace torvel
