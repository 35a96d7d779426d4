#include "deal/deal.h"

#include <utility>

#include "confirm/confirm.h"
#include "record/cards.h"

namespace torvel {

namespace {

// Every position draws its partner from the whole deck, in order 1 to 54.
void Shuffle(Game& g) {
  auto& s = g.s;
  for (int i = 1; i <= kPackSize; ++i) s.Deck(i) = static_cast<Int>(i);
  for (int i = 1; i <= kPackSize; ++i) {
    const int j = g.con.RandomInt(kPackSize);
    std::swap(s.Deck(i), s.Deck(j));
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
