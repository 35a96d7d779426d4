#include "deal/pot.h"

#include "confirm/confirm.h"
#include "console/check.h"
#include "display/display.h"
#include "record/cards.h"
#include "table/card_art.h"
#include "table/geometry.h"
#include "table/hands.h"

namespace torvel {

namespace {

constexpr int kFlashes = 5;
constexpr double kPenaltyCardSeconds = 0.7;

// What tells the human's take from the computer's.
struct Taker {
  int player;
  bool shows_face;  // the human sees the card he takes; the computer's stays hidden
  int first_hz;
  int second_hz;
};

constexpr Taker kHumanTaker{HUMAN, true, 300, 200};
constexpr Taker kComputerTaker{COMPUTER, false, 250, 150};

// The computer's takes follow its pace; the human's keep their full length.
double Pace(const Game& g, const Taker& taker) {
  return taker.player == COMPUTER ? ComputerPace(g) : 1.0;
}

void FlashPot(Game& g, const Taker& taker) {
  FlashCardPlace(
      g, kPotRow, kPotColumn, kFlashes, [&g] { EraseCard(g); },
      [&g, &taker] {
        if (taker.shows_face) {
          DrawCardFace(g, g.s.PotSuit(1), g.s.PotRank(1));
        } else {
          DrawCardBack(g);
        }
      },
      Pace(g, taker));
}

void TakeTopCard(Game& g, const Taker& taker) {
  auto& s = g.s;
  TORVEL_ASSERT(s.PotSuit(1) > 0);
  FlashPot(g, taker);
  g.con.Tone(taker.first_hz, Pace(g, taker));
  g.con.Tone(taker.second_hz, Pace(g, taker));
  TakeTopPotCard(s, taker.player);
}

void TakePenalty(Game& g, const Taker& taker) {
  auto& s = g.s;
  s.TakingPenalty = 1;
  DrawHands(g);
  const int cards = s.PenaltyCount;
  const int card_ticks = PauseTicks(kPenaltyCardSeconds * Pace(g, taker));
  for (int k = 0; k < cards && s.PotSuit(1) != 0; ++k) {
    TakeTopCard(g, taker);
    SortHands(g.s);
    DrawHands(g);
    g.con.PauseForTicks(card_ticks);
    // Keys pressed while the card came in are dropped; Esc still asks whether to stop.
    DrainKeys(g);
    if (s.AbortFlag == 1) {
      s.TakingPenalty = 0;
      return;
    }
  }
  s.TakingPenalty = 0;
  s.PenaltyCount = 0;
  SortHands(g.s);
  DrawHands(g);
}

}  // namespace

void MoveCardToHuman(Game& g) {
  TakeTopCard(g, kHumanTaker);
}

void MoveCardToComputer(Game& g) {
  TakeTopCard(g, kComputerTaker);
}

void HumanTakePenalty(Game& g) {
  TakePenalty(g, kHumanTaker);
}

void ComputerTakePenalty(Game& g) {
  TakePenalty(g, kComputerTaker);
}

}  // namespace torvel
