#include "human/play_card.h"

#include "human/suit_window.h"
#include "record/cards.h"
#include "table/card_art.h"
#include "table/geometry.h"
#include "table/hands.h"

namespace torvel {

namespace {

// Three flashes of the card where it lies in the human's row; it ends face up.
void FlashHumanCard(Game& g, int position) {
  const auto& s = g.s;
  FlashCardPlace(
      g, HandRow(HUMAN), SlotColumn(position - s.ScrollOffset + 1), 3, [&g] { EraseCard(g); },
      [&] { DrawCardFace(g, s.HandSuit(HUMAN, position), s.HandRank(HUMAN, position)); });
}

}  // namespace

void PlayHumanCard(Game& g, int position) {
  auto& s = g.s;
  FlashHumanCard(g, position);
  g.con.Tone(500, 1);
  g.con.Tone(800, 1);
  LayCardFromHand(s, HUMAN, position);
  if (s.OpenRank == kRankJack && s.HandCount(HUMAN) >= 1) {
    SortHands(g.s);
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
