#include "deal/deal.h"

#include <utility>

#include "confirm/confirm.h"
#include "record/cards.h"

namespace torvel {

namespace {

constexpr int kHandSize = 8;
constexpr int kOpenPosition = 17;
constexpr int kPotCards = kPackSize - kOpenPosition;

// Every position draws its partner from the whole deck, in order 1 to 54.
void Shuffle(Game& g) {
  auto& s = g.s;
  for (int i = 1; i <= kPackSize; ++i) s.Deck(i) = static_cast<Int>(i);
  for (int i = 1; i <= kPackSize; ++i) {
    const int j = g.con.RandomInt(kPackSize);
    std::swap(s.Deck(i), s.Deck(j));
  }
}

void DealHands(GameState& s) {
  for (int p = COMPUTER; p <= HUMAN; ++p) {
    for (int i = 1; i <= kHandSize; ++i) {
      const Card card = DecodeCard(s.Deck(kHandSize * (p - 1) + i));
      s.HandSuit(p, i) = card.suit;
      s.HandRank(p, i) = card.rank;
    }
    s.HandCount(p) = kHandSize;
  }
}

// The turned-up card has no effect of its own.
void TurnUpOpenCard(GameState& s) {
  const Card open = DecodeCard(s.Deck(kOpenPosition));
  s.OpenSuit = open.suit;
  s.OpenRank = open.rank;
  s.ActiveSuit = s.OpenSuit;
  s.SuitRequested = 0;
  s.PenaltyCount = 0;
}

void LayOutPot(GameState& s) {
  for (int i = 1; i <= kPackSize; ++i) {
    const Card card = i <= kPotCards ? DecodeCard(s.Deck(kOpenPosition + i)) : Card{};
    s.PotSuit(i) = card.suit;
    s.PotRank(i) = card.rank;
  }
}

}  // namespace

void ShuffleAndDeal(Game& g) {
  Shuffle(g);
  DealHands(g.s);
  TurnUpOpenCard(g.s);
  LayOutPot(g.s);
  DrainKeys(g);
}

}  // namespace torvel
