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

}  // namespace

void PlayHumanCard(Game& g, int position) {
  auto& s = g.s;
  FlashHumanCard(g, position);
  g.con.Tone(500, 1);
  g.con.Tone(800, 1);
  LayCardFromHand(s, HUMAN, position);
  if (s.OpenRank == kJackRank && s.HandCount(HUMAN) >= 1) {
    SortHands(g);
    DrawHands(g);
    ChooseSuitDialog(g);
    if (s.AbortFlag == 1) {
      // No suit was named: the jack counts as laid without a choice, so the record stays a
      // consistent round even though the match is ending.
      ApplyPlainCardEffect(s);
      return;
    }
    s.ActiveSuit = s.SuitRequested;
    return;
  }
  ApplyPlainCardEffect(s);
}

}  // namespace torvel
