#include "table/hands.h"

#include "console/cp437.h"
#include "console/text.h"
#include "display/display.h"
#include "table/card_art.h"
#include "table/geometry.h"

namespace torvel {

namespace {

// The boxes' lines, converted once by the compiler: they are redrawn at every move.
constexpr Cp437Text kSuitBoxTop{"┌───┐"};
constexpr Cp437Text kSuitBoxSide{"│   │"};
constexpr Cp437Text kSuitBoxBottom{"└───┘"};
constexpr std::string_view kSuitBoxBlank = "     ";
constexpr std::string_view kPenaltyBoxBlank = "          ";
static_assert(kPenaltyBoxBlank.size() == kPenaltyBoxWidth);

// CP437 codes at (row, column); plain ASCII is the same in CP437.
void PrintCodesAt(Game& g, int row, int column, std::string_view codes) {
  LocateHidden(g, row, column);
  g.con.PrintCodes(codes);
}

// Slot s of player p: the computer's first nine cards, the human's nine from ScrollOffset on.
// A slot that still shows its card (or its emptiness) is left as it is.
void DrawRow(Game& g, int p) {
  const auto& s = g.s;
  auto& notes = g.con.place_notes();
  const bool intact = notes.Intact(HandRow(p), HandRow(p) + kCardRows - 1);
  for (int slot = 1; slot <= kSlots; ++slot) {
    const int i = (s.ScrollOffset - 1) * (p - 1) + slot;
    const bool empty = i > s.HandCount(p);
    const std::uint64_t key = empty           ? EmptyPlaceKey(g)
                              : p == COMPUTER ? CardBackKey()
                                              : CardFaceKey(g, s.HandSuit(p, i), s.HandRank(p, i));
    const int place = (p - 1) * kSlots + slot - 1;
    if (intact && notes.Holds(place, key)) continue;
    LocateHidden(g, HandRow(p), SlotColumn(slot));
    if (empty) {
      EraseCard(g);
    } else if (p == COMPUTER) {
      DrawCardBack(g);
    } else {
      DrawCardFace(g, s.HandSuit(p, i), s.HandRank(p, i));
    }
    notes.Note(place, key);
  }
}

void DrawSuitBox(Game& g) {
  const auto& s = g.s;
  if (s.SuitRequested != 0) {
    g.con.SetColor(15, 0);
    PrintCodesAt(g, kSuitBoxRow, kSuitBoxColumn, kSuitBoxTop.view());
    PrintCodesAt(g, kSuitBoxRow + 1, kSuitBoxColumn, kSuitBoxSide.view());
    PrintCodesAt(g, kSuitBoxRow + 2, kSuitBoxColumn, kSuitBoxBottom.view());
    g.con.SetColor(s.SuitColor(s.SuitRequested), 0);
    LocateHidden(g, kSuitBoxRow + 1, kSuitBoxColumn + 2);
    g.con.PrintCode(s.SuitSymbol(s.SuitRequested));
  } else {
    SetScheme(g, 2);
    for (int row = kSuitBoxRow; row <= kSuitBoxRow + 2; ++row) {
      PrintCodesAt(g, row, kSuitBoxColumn, kSuitBoxBlank);
    }
  }
}

void DrawPenaltyBox(Game& g) {
  const auto& s = g.s;
  if (s.PenaltyCount > 0) {
    g.con.SetColor(s.TakingPenalty == 0 ? 15 : 31, 4);
    PrintAt(g, kPenaltyBoxRow, kPenaltyBoxColumn, FormatNumber(s.PenaltyCount, 2) + " pakken ");
  } else {
    SetScheme(g, 2);
    PrintCodesAt(g, kPenaltyBoxRow, kPenaltyBoxColumn, kPenaltyBoxBlank);
  }
}

void DrawArrows(Game& g) {
  const auto& s = g.s;
  SetScheme(g, 2);
  PrintCodesAt(g, kComputerArrowRow, kRightArrowColumn, s.HandCount(COMPUTER) > kSlots ? ">" : " ");
  PrintCodesAt(g, kHumanArrowRow, kRightArrowColumn, HumanCardsRight(s) ? ">" : " ");
  PrintCodesAt(g, kHumanArrowRow, kLeftArrowColumn, HumanCardsLeft(s) ? "<" : " ");
}

}  // namespace

bool HumanCardsLeft(const GameState& s) {
  return s.ScrollOffset > 1;
}

bool HumanCardsRight(const GameState& s) {
  return s.HandCount(HUMAN) - s.ScrollOffset > kSlots - 1;
}

void DrawHands(Game& g) {
  // Nothing else drawn here overlaps a slot of the rows, so the notes hold to the end.
  g.con.place_notes().Open(g.con.screen());
  DrawRow(g, COMPUTER);
  DrawRow(g, HUMAN);
  DrawSuitBox(g);
  DrawPenaltyBox(g);
  DrawArrows(g);
  LocateHidden(g, kOpenCardRow, kOpenCardColumn);
  DrawCardFace(g, g.s.OpenSuit, g.s.OpenRank);
  LocateHidden(g, kPotRow, kPotColumn);
  if (g.s.PotSuit(1) > 0) {
    DrawCardBack(g);
  } else {
    EraseCard(g);
  }
  g.con.place_notes().Seal(g.con.screen());
}

}  // namespace torvel
