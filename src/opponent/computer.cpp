#include "opponent/computer.h"

#include "deal/pot.h"
#include "display/display.h"
#include "opponent/pass_bar.h"
#include "record/cards.h"
#include "table/card_art.h"
#include "table/geometry.h"
#include "table/hands.h"

namespace torvel {

namespace {

constexpr int kRandomPicks = 25;
constexpr int kFlashes = 5;
constexpr double kPassSeconds = 1.0;

Card HandCard(const GameState& s, int i) {
  return {s.HandSuit(COMPUTER, i), s.HandRank(COMPUTER, i)};
}

bool IsJoker(Card c) {
  return c.suit == kJokerSuit;
}

// The computer's own test: a card fits the open card by suit in force or by rank. Jokers and
// jacks are laid without it where the steps allow them.
bool Fits(const GameState& s, Card c) {
  return s.ActiveSuit == kJokerSuit || c.suit == s.ActiveSuit || c.rank == s.OpenRank;
}

// The first hand position, front to back or back to front, whose card passes `test`; 0 if none.
template <typename Test>
int Scan(const GameState& s, bool front_to_back, Test test) {
  const int n = s.HandCount(COMPUTER);
  for (int k = 1; k <= n; ++k) {
    const int i = front_to_back ? k : n + 1 - k;
    if (test(HandCard(s, i))) return i;
  }
  return 0;
}

int PenaltyAnswer(const GameState& s) {
  return Scan(s, false, [](Card c) { return IsJoker(c) || c.rank == kRank2; });
}

int LastCardAttack(const GameState& s) {
  if (s.HandCount(HUMAN) != 1) return 0;
  return Scan(s, true, [&](Card c) { return IsJoker(c) || (c.rank == kRank2 && Fits(s, c)); });
}

int ExtraTurnCard(const GameState& s) {
  return Scan(s, true,
              [&](Card c) { return (c.rank == kRank7 || c.rank == kRank8) && Fits(s, c); });
}

// Random picks keep the computer's play from being read off its hand order.
int RandomOrdinaryCard(Game& g) {
  const auto& s = g.s;
  for (int pick = 0; pick < kRandomPicks; ++pick) {
    const int i = g.con.RandomInt(s.HandCount(COMPUTER));
    const Card c = HandCard(s, i);
    if (c.rank != kRankJack && !IsJoker(c) && Fits(s, c)) return i;
  }
  return 0;
}

int FirstFittingCard(const GameState& s) {
  return Scan(s, true, [&](Card c) { return Fits(s, c); });
}

int JackOrJoker(const GameState& s) {
  return Scan(s, false, [](Card c) { return c.rank == kRankJack || IsJoker(c); });
}

// The position of the card this pass lays, by the fixed order of attempts; 0 for none.
int ChooseCard(Game& g) {
  const auto& s = g.s;
  if (s.PenaltyCount > 0) return PenaltyAnswer(s);
  int i = LastCardAttack(s);
  if (i == 0) i = ExtraTurnCard(s);
  if (i == 0) i = RandomOrdinaryCard(g);
  if (i == 0) i = FirstFittingCard(s);
  if (i == 0) i = JackOrJoker(s);
  return i;
}

// The slot of the computer's row where the laid card shows: the rightmost back on show after a
// purchase, otherwise any slot on show.
int FlashSlot(Game& g) {
  const int n = g.s.HandCount(COMPUTER);
  if (g.s.BoughtThisTurn == 1) return n > kSlots ? kSlots : n;
  int slot = g.con.RandomInt(n);
  while (slot > kSlots) slot = g.con.RandomInt(n);
  return slot;
}

void FlashCard(Game& g, int slot, Card c) {
  FlashCardPlace(
      g, HandRow(COMPUTER), SlotColumn(slot), kFlashes, [&] { DrawCardFace(g, c.suit, c.rank); },
      [&g] { DrawCardBack(g); }, ComputerPace(g));
}

// The suit the computer holds most of, the lower one on a tie; the random default stands only
// when it holds no card of suits 1 to 4. The default is drawn in every case.
void NameSuit(Game& g) {
  auto& s = g.s;
  s.SuitRequested = static_cast<Int>(g.con.RandomInt(4));
  int best = 0;
  for (int suit = kSpades; suit <= kDiamonds; ++suit) {
    int count = 0;
    for (int i = 1; i <= s.HandCount(COMPUTER); ++i) {
      if (s.HandSuit(COMPUTER, i) == suit) ++count;
    }
    if (count > best) {
      best = count;
      s.SuitRequested = static_cast<Int>(suit);
    }
  }
  s.ActiveSuit = s.SuitRequested;
}

void ApplyEffect(Game& g) {
  auto& s = g.s;
  if (s.OpenRank == kRankJack) {
    NameSuit(g);
    return;
  }
  ApplyPlainCardEffect(s);
}

}  // namespace

void ComputerTurn(Game& g) {
  auto& s = g.s;
  s.BoughtThisTurn = s.PotSuit(1) == 0 ? 1 : 0;
  for (;;) {
    g.con.Pause(kPassSeconds * ComputerPace(g));
    if (const int i = ChooseCard(g); i > 0) {
      PlayComputerCard(g, i);
      return;
    }
    if (s.PenaltyCount > 0) {
      ComputerTakePenalty(g);
      if (s.AbortFlag == 1) return;
    } else if (s.BoughtThisTurn == 0 && s.PotSuit(1) > 0) {
      MoveCardToComputer(g);
      s.BoughtThisTurn = 1;
      SortHands(g.s);
      DrawHands(g);
    } else {
      ComputerPassBar(g);
      return;
    }
  }
}

void PlayComputerCard(Game& g, int position) {
  const Card laid = HandCard(g.s, position);
  FlashCard(g, FlashSlot(g), laid);
  g.con.Tone(400, ComputerPace(g));
  g.con.Tone(700, ComputerPace(g));
  LayCardFromHand(g.s, COMPUTER, position);
  ApplyEffect(g);
}

}  // namespace torvel
