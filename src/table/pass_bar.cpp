#include "table/pass_bar.h"

#include "console/cp437.h"
#include "display/display.h"
#include "table/card_art.h"
#include "table/geometry.h"

namespace torvel {

namespace {

constexpr int kInsideColumn = 3;
constexpr int kInsideWidth = 76;
constexpr double kStepSeconds = 0.1;
constexpr Cp437Row<kInsideWidth> kBar{" ", " ", " "};

// The hand position slot s shows: the human's row scrolls, the computer's never does.
int SlotPosition(const GameState& s, int player, int slot) {
  return player == HUMAN ? s.ScrollOffset + slot - 1 : slot;
}

// Puts back the cards on show; empty slots stay as the bar left them.
void RestoreRow(Game& g, int player) {
  const auto& s = g.s;
  for (int slot = 1; slot <= kSlots; ++slot) {
    LocateHidden(g, HandRow(player), SlotColumn(slot));
    const int i = SlotPosition(s, player, slot);
    if (i > s.HandCount(player)) continue;
    if (player == HUMAN) {
      DrawCardFace(g, s.HandSuit(player, i), s.HandRank(player, i));
    } else {
      DrawCardBack(g);
    }
  }
}

}  // namespace

// The computer's bar follows its pace; the human's keeps its full length.
void SweepPassBar(Game& g, int player) {
  const double pace = player == COMPUTER ? ComputerPace(g) : 1.0;
  g.con.Tone(80, 10 * pace);
  for (int row = HandRow(player); row < HandRow(player) + kCardRows; ++row) {
    SetScheme(g, 2);
    PrintCodesAt(g, row, kInsideColumn, kBar.view());
    g.con.Pause(kStepSeconds * pace);
    RestoreRow(g, player);
  }
}

}  // namespace torvel
