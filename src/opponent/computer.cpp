/*
 * Plays the computer's move as repeated passes: the Strategy picks a card, which is laid and ends
 * the move, or the code takes the penalty, buys one card or passes. The Strategy only chooses and
 * is told the outcome through Observe, while the game record is changed from here. BoughtThisTurn
 * carries the purchase through the passes, into the level's view and into the choice of flash
 * slot.
 */
#include "opponent/computer.h"

#include "console/check.h"
#include "deal/pot.h"
#include "display/display.h"
#include "opponent/pass_bar.h"
#include "record/cards.h"
#include "record/rules.h"
#include "table/card_art.h"
#include "table/geometry.h"
#include "table/hands.h"

namespace torvel {

namespace {

constexpr int kFlashes = 5;
constexpr double kPassSeconds = 1.0;

Card HandCard(const GameState& s, int i) {
  return {s.HandSuit(COMPUTER, i), s.HandRank(COMPUTER, i)};
}

std::function<int(int)> SharedRandom(Game& g) {
  return [&g](int n) { return g.con.RandomInt(n); };
}

TableView ComputerView(const GameState& s) {
  return SeatView(s, COMPUTER, s.BoughtThisTurn == 1);
}

// A draw from the pot by the computer, as both sides saw it.
void ObserveTook(Game& g, Strategy& level, int held_before, int pot_before) {
  TableEvent e;
  e.kind = TableEvent::Kind::kTook;
  e.player = COMPUTER;
  // Counted from the hand's growth: 5 cards before and 7 after report 2, whatever the penalty
  // asked.
  e.count = g.s.HandCount(COMPUTER) - held_before;
  e.pot_before = pot_before;
  level.Observe(e);
}

// The slot of the computer's row where the laid card shows: the rightmost back on show after a
// purchase, otherwise any slot on show.
int FlashSlot(Game& g) {
  const int n = g.s.HandCount(COMPUTER);
  if (g.s.BoughtThisTurn == 1) return n > kSlots ? kSlots : n;
  // Draws beyond the visible slots are repeated, which keeps each visible slot equally likely.
  int slot = g.con.RandomInt(n);
  while (slot > kSlots) slot = g.con.RandomInt(n);
  return slot;
}

void FlashCard(Game& g, int slot, Card c) {
  FlashCardPlace(
      g, HandRow(COMPUTER), SlotColumn(slot), kFlashes, [&] { DrawCardFace(g, c.suit, c.rank); },
      [&g] { DrawCardBack(g); }, ComputerPace(g));
}

void ApplyEffect(Game& g, Strategy& level) {
  auto& s = g.s;
  if (s.OpenRank == kRankJack) {
    // The jack has already left the hand, so the view shows just the cards that remain to be
    // played.
    s.SuitRequested = static_cast<Int>(level.ChooseSuit(ComputerView(s), SharedRandom(g)));
    s.ActiveSuit = s.SuitRequested;
    return;
  }
  ApplyPlainCardEffect(s);
}

}  // namespace

void ComputerTurn(Game& g) {
  const auto level = MakeStrategy(Level::kNormal, 0);
  ComputerTurn(g, *level);
}

void ComputerTurn(Game& g, Strategy& level) {
  auto& s = g.s;
  // An empty pot counts as a purchase already made, so the buying branch stays closed for the
  // whole move.
  s.BoughtThisTurn = s.PotSuit(1) == 0 ? 1 : 0;
  for (;;) {
    int i = 0;
    g.con.PauseWhile(kPassSeconds * ComputerPace(g),
                     [&] { i = level.ChooseCardWith(ComputerView(s), g.con.Generator()); });
    if (i > 0) {
      TORVEL_ASSERT(MayBeLaid(s, s.HandSuit(COMPUTER, i), s.HandRank(COMPUTER, i)));
      PlayComputerCard(g, i, level);
      return;
    }
    // Both counts are read before the draw, which changes them.
    const int held = s.HandCount(COMPUTER);
    const int pot = PotCount(s);
    if (s.PenaltyCount > 0) {
      // Taking the penalty does not end the move: unless the match is aborted, the loop asks the
      // level again.
      ComputerTakePenalty(g);
      if (s.AbortFlag == 1) return;
      ObserveTook(g, level, held, pot);
    } else if (s.BoughtThisTurn == 0 && s.PotSuit(1) > 0) {
      MoveCardToComputer(g);
      s.BoughtThisTurn = 1;
      SortHands(g.s);
      ObserveTook(g, level, held, pot);
      DrawHands(g);
    } else {
      ComputerPassBar(g);
      TableEvent e;
      e.kind = TableEvent::Kind::kPassed;
      e.player = COMPUTER;
      level.Observe(e);
      return;
    }
  }
}

void PlayComputerCard(Game& g, int position) {
  const auto level = MakeStrategy(Level::kNormal, 0);
  PlayComputerCard(g, position, *level);
}

void PlayComputerCard(Game& g, int position, Strategy& level) {
  // Both cards are copied before the lay, which changes the hand and the open card; the event
  // below needs them as they were.
  const Card laid = HandCard(g.s, position);
  const Card covered{g.s.OpenSuit, g.s.OpenRank};
  FlashCard(g, FlashSlot(g), laid);
  g.con.Tone(400, ComputerPace(g));
  g.con.Tone(700, ComputerPace(g));
  LayCardFromHand(g.s, COMPUTER, position);
  ApplyEffect(g, level);
  TableEvent e;
  e.kind = TableEvent::Kind::kLaid;
  e.player = COMPUTER;
  e.card = laid;
  e.covered = covered;
  level.Observe(e);
}

}  // namespace torvel
