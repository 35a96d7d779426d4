#include "engine/play_card.h"

#include "cards/cards.h"
#include "table/card_art.h"
#include "table/hands.h"
#include "table/suit_window.h"

namespace torvel {

namespace {

constexpr int kJackRank = 10;

// Three flashes of the card where it lies in the human's row; it ends face up.
void FlashHumanCard(Game& g, int position) {
  auto& s = g.s;
  const int column = 8 * (position - s.ScrollOffset + 1) - 3;
  for (int i = 0; i < 3; ++i) {
    g.con.Locate(17, column);
    g.con.HideCursor();
    EraseCard(g);
    g.con.Pause(0.1);
    g.con.Locate(17, column);
    g.con.HideCursor();
    DrawCardFace(g, s.HandSuit(HUMAN, position), s.HandRank(HUMAN, position));
    g.con.Pause(0.1);
  }
}

// The last card of the hand fills the gap; the next sort restores the order.
void RemoveFromHand(GameState& s, int position) {
  const int last = s.HandCount(HUMAN);
  s.HandSuit(HUMAN, position) = s.HandSuit(HUMAN, last);
  s.HandRank(HUMAN, position) = s.HandRank(HUMAN, last);
  s.HandSuit(HUMAN, last) = 0;
  s.HandRank(HUMAN, last) = 0;
  s.HandCount(HUMAN) = static_cast<Int>(last - 1);
}

}  // namespace

void PlayHumanCard(Game& g, int position) {
  auto& s = g.s;
  FlashHumanCard(g, position);
  g.con.Tone(500, 1);
  g.con.Tone(800, 1);
  // The first free pot place, counted while the laid card is still in the hand.
  const int k = kPackSize - s.HandCount(COMPUTER) - s.HandCount(HUMAN);
  s.PotSuit(k) = s.OpenSuit;
  s.PotRank(k) = s.OpenRank;
  s.OpenSuit = s.HandSuit(HUMAN, position);
  s.OpenRank = s.HandRank(HUMAN, position);
  if (s.OpenRank == 6 || s.OpenRank == 7) s.ExtraTurn = 1;
  RemoveFromHand(s, position);
  if (s.OpenRank == kJackRank && s.HandCount(HUMAN) >= 1) {
    SortHands(g);
    DrawHands(g);
    ChooseSuitDialog(g);
    if (s.AbortFlag == 1) return;
    s.ActiveSuit = s.SuitRequested;
    return;
  }
  s.ActiveSuit = s.OpenSuit;
  s.SuitRequested = 0;
  if (s.OpenRank == 1) {
    s.PenaltyCount = static_cast<Int>(s.PenaltyCount + 2);
  } else if (s.OpenRank == kJokerRank) {
    s.PenaltyCount = static_cast<Int>(s.PenaltyCount + 5);
  }
}

}  // namespace torvel
