// The legality test as one table: open card, pending penalty, card to lay, may it be laid.
#include "record/rules.h"

#include <gtest/gtest.h>

#include "support/cards.h"

namespace torvel::testing {
namespace {

// The rows fill these fields by position. The suit and the penalty are both ints, so exchanging
// those two fields would still compile and quietly change what the rows mean.
struct Case {
  const char* what;
  Card open;
  int active_suit;  // 0: the open card's suit
  int penalty;
  Card card;
  bool may;
};

// With nothing pending, a card needs the suit in force or the open card's rank, unless it is a
// jack or a joker. A pending penalty narrows the choice to 2s and jokers: the club 5 that fits an
// open club 2 is refused once 2 cards are pending. After a jack the chosen suit replaces the
// jack's own, so a heart 4 on the jack of hearts is refused while suit 1 is in force.
const Case kCases[] = {
    // Open 9 of hearts, nothing pending.
    {"same rank", Heart(kRank9), 0, 0, Spade(kRank9), true},
    {"same suit", Heart(kRank9), 0, 0, Heart(3), true},
    {"a heart 2", Heart(kRank9), 0, 0, Heart(kRank2), true},
    {"any jack", Heart(kRank9), 0, 0, Club(kRankJack), true},
    {"a joker", Heart(kRank9), 0, 0, Joker(), true},
    {"neither suit nor rank", Heart(kRank9), 0, 0, Spade(kRank10), false},
    {"another 2 on a 9", Heart(kRank9), 0, 0, Club(kRank2), false},
    // Open joker.
    {"anything on a joker", Joker(), 0, 0, Spade(5), true},
    {"a jack on a joker", Joker(), 0, 0, Diamond(kRankJack), true},
    {"a joker on a joker", Joker(), 0, 0, Joker(), true},
    {"a 2 on a pending joker", Joker(), 0, 5, Club(kRank2), true},
    {"a joker on a pending joker", Joker(), 0, 5, Joker(), true},
    {"a jack on a pending joker", Joker(), 0, 5, Heart(kRankJack), false},
    {"a plain card on a pending joker", Joker(), 0, 5, Spade(13), false},
    // Open 2 of clubs.
    {"a club on a 2", Club(kRank2), 0, 0, Club(5), true},
    {"a 2 on a 2", Club(kRank2), 0, 0, Heart(kRank2), true},
    {"a jack on a 2", Club(kRank2), 0, 0, Heart(kRankJack), true},
    {"another suit on a 2", Club(kRank2), 0, 0, Heart(5), false},
    {"a 2 answers a pending 2", Club(kRank2), 0, 2, Heart(kRank2), true},
    {"a club 2 answers a pending 2", Club(kRank2), 0, 2, Club(kRank2), true},
    {"a joker answers a pending 2", Club(kRank2), 0, 2, Joker(), true},
    {"a club does not answer a pending 2", Club(kRank2), 0, 2, Club(5), false},
    {"a jack does not answer a pending 2", Club(kRank2), 0, 2, Club(kRankJack), false},
    // Open jack of hearts after the human chose spades.
    {"the chosen suit", Heart(kRankJack), 1, 0, Spade(4), true},
    {"a jack on a jack", Heart(kRankJack), 1, 0, Diamond(kRankJack), true},
    {"a joker on a jack", Heart(kRankJack), 1, 0, Joker(), true},
    {"the jack's own suit no longer counts", Heart(kRankJack), 1, 0, Heart(4), false},
    {"a 2 of the jack's suit", Heart(kRankJack), 1, 0, Heart(kRank2), false},
};

TEST(Legality, TableOfCases) {
  for (const Case& c : kCases) {
    // A fresh state for each row keeps one row's suit or penalty from leaking into the next.
    GameState s;
    s.OpenSuit = c.open.suit;
    s.OpenRank = c.open.rank;
    // Open hearts with 0 run with suit 2 in force; the jack rows give 1, which parts the suit in
    // force from the open card's.
    s.ActiveSuit = static_cast<Int>(c.active_suit != 0 ? c.active_suit : c.open.suit);
    s.PenaltyCount = static_cast<Int>(c.penalty);
    EXPECT_EQ(MayBeLaid(s, c.card.suit, c.card.rank), c.may) << c.what;
  }
}

}  // namespace
}  // namespace torvel::testing
