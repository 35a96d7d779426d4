#include "table/hands.h"

#include "console/text.h"
#include "display/display.h"
#include "table/card_art.h"

namespace torvel {

namespace {

constexpr int kSlots = 9;

void PrintAt(Game& g, int row, int column, std::string_view text) {
  g.con.Locate(row, column);
  g.con.HideCursor();
  g.con.Print(text);
}

void PlaceCursor(Game& g, int row, int column) {
  g.con.Locate(row, column);
  g.con.HideCursor();
}

// Slot s of player p: the computer's first nine cards, the human's nine from ScrollOffset on.
void DrawRow(Game& g, int p) {
  const auto& s = g.s;
  for (int slot = 1; slot <= kSlots; ++slot) {
    PlaceCursor(g, 12 * p - 7, 8 * slot - 3);
    const int i = (s.ScrollOffset - 1) * (p - 1) + slot;
    if (i > s.HandCount(p)) {
      EraseCard(g);
    } else if (p == COMPUTER) {
      DrawCardBack(g);
    } else {
      DrawCardFace(g, s.HandSuit(p, i), s.HandRank(p, i));
    }
  }
}

void DrawSuitBox(Game& g) {
  const auto& s = g.s;
  if (s.SuitRequested != 0) {
    g.con.SetColor(15, 0);
    PrintAt(g, 12, 25, "┌───┐");
    PrintAt(g, 13, 25, "│   │");
    PrintAt(g, 14, 25, "└───┘");
    g.con.SetColor(s.SuitColor(s.SuitRequested), 0);
    PlaceCursor(g, 13, 27);
    g.con.PrintCode(s.SuitSymbol(s.SuitRequested));
  } else {
    SetScheme(g, 2);
    for (int row = 12; row <= 14; ++row) PrintAt(g, row, 25, "     ");
  }
}

void DrawPenaltyBox(Game& g) {
  const auto& s = g.s;
  if (s.PenaltyCount > 0) {
    g.con.SetColor(s.TakingPenalty == 0 ? 15 : 31, 4);
    PrintAt(g, 13, 52, FormatNumber(s.PenaltyCount, 2) + " pakken ");
  } else {
    SetScheme(g, 2);
    PrintAt(g, 13, 52, "          ");
  }
}

void DrawArrows(Game& g) {
  const auto& s = g.s;
  SetScheme(g, 2);
  PrintAt(g, 7, 77, s.HandCount(COMPUTER) > kSlots ? ">" : " ");
  PrintAt(g, 19, 77, s.HandCount(HUMAN) - s.ScrollOffset > kSlots - 1 ? ">" : " ");
  PrintAt(g, 19, 3, s.ScrollOffset > 1 ? "<" : " ");
}

}  // namespace

void DrawHands(Game& g) {
  DrawRow(g, COMPUTER);
  DrawRow(g, HUMAN);
  DrawSuitBox(g);
  DrawPenaltyBox(g);
  DrawArrows(g);
  PlaceCursor(g, 11, 32);
  DrawCardFace(g, g.s.OpenSuit, g.s.OpenRank);
  PlaceCursor(g, 11, 42);
  if (g.s.PotSuit(1) > 0) {
    DrawCardBack(g);
  } else {
    EraseCard(g);
  }
}

}  // namespace torvel
