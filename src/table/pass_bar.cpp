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

// Puts back the cards on show, whole, or only their line `line` (0-4) where the rest of the row
// still shows them; empty slots stay as the bar left them.
void RestoreRow(Game& g, int player, int line, bool whole) {
  const auto& s = g.s;
  for (int slot = 1; slot <= kSlots; ++slot) {
    LocateHidden(g, HandRow(player), SlotColumn(slot));
    const int i = SlotPosition(s, player, slot);
    if (i > s.HandCount(player)) continue;
    if (player == HUMAN) {
      whole ? DrawCardFace(g, s.HandSuit(player, i), s.HandRank(player, i))
            : DrawCardFaceLine(g, s.HandSuit(player, i), s.HandRank(player, i), line);
    } else {
      whole ? DrawCardBack(g) : DrawCardBackLine(g, line);
    }
  }
}

}  // namespace

// The computer's bar follows its pace; the human's keeps its full length. The first restore puts
// the whole cards back, whatever the row showed before; after it, each bar has covered only its
// own line of them.
void SweepPassBar(Game& g, int player) {
  const double pace = player == COMPUTER ? ComputerPace(g) : 1.0;
  g.con.Tone(80, 10 * pace);
  const int step_ticks = PauseTicks(kStepSeconds * pace);
  for (int line = 0; line < kCardRows; ++line) {
    SetScheme(g, 2);
    PrintCodesAt(g, HandRow(player) + line, kInsideColumn, kBar.view());
    g.con.PauseForTicks(step_ticks);
    RestoreRow(g, player, line, line == 0);
  }
}

}  // namespace torvel
