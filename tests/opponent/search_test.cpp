// The strong level's pure parts: the model's legality against the rule, what a seat remembers
// of a round from its public events, and choices that a strong player cannot get wrong.
#include "opponent/search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "record/cards.h"
#include "record/rules.h"

namespace torvel {
namespace {

CardId Id(int suit, int rank) {
  return CardIdOf(suit, rank);
}

TEST(SearchModel, TheModelsLegalCardsAreTheRulesOnEveryTable) {
  GameState s;
  for (int active = 1; active <= 5; ++active) {
    for (int open = 1; open <= kPackSize; ++open) {
      const Card o = DecodeCard(open);
      // A suit in force other than the open card's only after a jack; a joker brings suit 5.
      if ((active == 5) != (o.suit == 5)) continue;
      if (active != o.suit && o.rank != kRankJack) continue;
      for (const int penalty : {0, 2, 7}) {
        if (penalty > 0 && o.rank != kRank2 && o.suit != 5) continue;
        s.ActiveSuit = static_cast<Int>(active);
        s.OpenRank = o.rank;
        s.PenaltyCount = static_cast<Int>(penalty);
        const CardSet legal = LegalCards(Id(o.suit, o.rank), active, penalty);
        for (int n = 1; n <= kPackSize; ++n) {
          const Card c = DecodeCard(n);
          const bool model =
              c.suit == 5 ? legal.joker : (legal.bits >> Id(c.suit, c.rank) & 1U) != 0;
          ASSERT_EQ(model, MayBeLaid(s, c.suit, c.rank))
              << "card " << n << " on card " << open << ", suit " << active << ", penalty "
              << penalty;
        }
      }
    }
  }
}

TEST(SearchModel, CardIdsRoundTrip) {
  for (int n = 1; n <= kPackSize; ++n) {
    const Card c = DecodeCard(n);
    const CardId id = Id(c.suit, c.rank);
    EXPECT_EQ(SuitOfId(id), c.suit);
    EXPECT_EQ(RankOfId(id), c.rank);
  }
}

// ---- The memory ----

SeatKnowledge Filled(const SeatMemory& memory) {
  SeatKnowledge k;
  memory.Fill(k);
  return k;
}

TEST(SeatMemoryTest, CoveredCardsJoinTheBottomAndComeBackUpOnlyAfterTheDealtPot) {
  SeatMemory m;
  m.NewRound();
  m.Laid(false, Id(1, 5), Id(1, 9));  // the seat lays on the turned-up card
  m.Laid(true, Id(1, 7), Id(1, 5));   // the other side covers the seat's card
  EXPECT_EQ(Filled(m).pot_tail, (std::vector<CardId>{Id(1, 9), Id(1, 5)}));
  // The other side takes the 37 dealt cards and one more: the first covered card.
  m.Took(true, 36, 39, nullptr);
  EXPECT_TRUE(Filled(m).other_known.empty());
  m.Took(true, 2, 3, nullptr);
  EXPECT_EQ(Filled(m).other_known, (std::vector<CardId>{Id(1, 9)}));
  EXPECT_EQ(Filled(m).pot_tail, (std::vector<CardId>{Id(1, 5)}));
  // Laying the known card forgets it; the seat's own draw takes the last covered card.
  m.Laid(true, Id(1, 9), Id(1, 7));
  EXPECT_TRUE(Filled(m).other_known.empty());
  m.Took(false, 1, 2, nullptr);
  EXPECT_EQ(Filled(m).pot_tail, (std::vector<CardId>{Id(1, 7)}));
}

TEST(SeatMemoryTest, ASpaceBarPressRulesOutTheCardsThatCouldHaveBeenLaid) {
  const CardSet answers = LegalCards(Id(2, 1), 2, 2);  // a 2 with a penalty: 2s and jokers
  SeatMemory m;
  m.NewRound();
  m.Took(true, 2, 37, &answers);
  auto k = Filled(m);
  ASSERT_EQ(k.other_without.size(), 1u);
  EXPECT_EQ(k.other_without[0].held, 8);  // the 8 cards it held, not the 2 it took
  EXPECT_TRUE(k.other_without[0].joker);
  EXPECT_EQ(k.other_without[0].bits, answers.bits);

  // A 2 it lays now must be one of the cards it took: the 8 stay without 2s.
  m.Laid(true, Id(3, 1), Id(2, 1));
  k = Filled(m);
  ASSERT_EQ(k.other_without.size(), 1u);
  EXPECT_EQ(k.other_without[0].held, 8);
  // An ordinary card may be any of them: it comes off the newest cards first.
  m.Laid(true, Id(3, 5), Id(3, 1));
  EXPECT_EQ(Filled(m).other_without[0].held, 8);
  m.Laid(true, Id(3, 6), Id(3, 5));
  EXPECT_EQ(Filled(m).other_without[0].held, 7);
}

TEST(SeatMemoryTest, ALayTheInferenceCannotExplainDropsIt) {
  const CardSet answers = LegalCards(Id(2, 1), 2, 2);
  SeatMemory m;
  m.NewRound();
  m.Took(true, 2, 37, &answers);
  // The two cards it took may be these 2s; a joker then cannot be one of the 8 it held.
  m.Laid(true, Id(3, 1), Id(2, 1));
  m.Laid(true, Id(4, 1), Id(3, 1));
  EXPECT_EQ(Filled(m).other_without.size(), 1u);
  m.Laid(true, kJokerId, Id(4, 1));
  EXPECT_TRUE(Filled(m).other_without.empty());
}

TEST(SeatMemoryTest, PassesWithoutADrawInBetweenShareOneEntry) {
  SeatMemory m;
  m.NewRound();
  m.OtherPassed(LegalCards(Id(1, 9), 1, 0));
  m.OtherPassed(LegalCards(Id(2, 4), 2, 0));
  const auto k = Filled(m);
  ASSERT_EQ(k.other_without.size(), 1u);
  EXPECT_EQ(k.other_without[0].bits,
            LegalCards(Id(1, 9), 1, 0).bits | LegalCards(Id(2, 4), 2, 0).bits);
}

// ---- Choices ----

// A table from the deal's counts: the pot holds every card the hands and the open card do not.
SeatKnowledge Table(std::vector<CardId> own, CardId open, int active, int penalty, int other) {
  SeatKnowledge k;
  k.own = std::move(own);
  k.open = open;
  k.active_suit = active;
  k.penalty = penalty;
  k.other_count = other;
  k.pot_count = 53 - static_cast<int>(k.own.size()) - other;
  return k;
}

TEST(SearchChoiceTest, ChoicesAStrongPlayerCannotGetWrong) {
  struct Case {
    const char* name;
    SeatKnowledge k;
    SearchChoice want;
  };
  const Case cases[] = {
      {"its last card, when it may be laid, wins",
       Table({Id(2, 9)}, Id(2, 4), 2, 0, 6),
       {Id(2, 9), 0}},
      {"a jack as the last card wins whatever the suit",
       Table({Id(3, 10)}, Id(2, 4), 2, 0, 6),
       {Id(3, 10), 3}},
      {"nothing may be laid on a penalty: it is taken",
       Table({Id(2, 5), Id(3, 9)}, Id(1, 1), 1, 2, 5),
       {}},
  };
  for (const Case& c : cases) {
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
      Random rng(seed);
      EXPECT_EQ(SearchBestChoice(c.k, rng), c.want) << c.name << ", seed " << seed;
    }
  }
}

TEST(SearchChoiceTest, TheSameSeedGivesTheSameChoiceAndOptionsAreOnlyLegalOnes) {
  // Random tables; every choice is a card of the hand that may be laid, or the space bar.
  Random deal(99);
  for (int round = 0; round < 200; ++round) {
    std::vector<CardId> pack;
    for (int c = 0; c < 52; ++c) pack.push_back(static_cast<CardId>(c));
    pack.push_back(kJokerId);
    pack.push_back(kJokerId);
    for (int i = static_cast<int>(pack.size()); i > 1; --i)
      std::swap(pack[static_cast<std::size_t>(deal.NextInt(i) - 1)],
                pack[static_cast<std::size_t>(i - 1)]);
    const int own = deal.NextInt(12);
    const int other = deal.NextInt(12);
    const CardId open = pack[static_cast<std::size_t>(own)];
    const int active = open == kJokerId ? 5 : SuitOfId(open);
    const int penalty =
        (RankOfId(open) == 1 || open == kJokerId) && deal.NextInt(2) == 1 ? 2 + deal.NextInt(8) : 0;
    SeatKnowledge k =
        Table(std::vector<CardId>(pack.begin(), pack.begin() + own), open, active, penalty, other);
    Random a(round), b(round);
    SearchBudget small;
    small.playouts = 300;
    const SearchChoice first = SearchBestChoice(k, a, small);
    EXPECT_EQ(SearchBestChoice(k, b, small), first) << "round " << round;
    if (first.card < 0) continue;
    EXPECT_NE(std::find(k.own.begin(), k.own.end(), first.card), k.own.end());
    const CardSet legal = LegalCards(open, active, penalty);
    EXPECT_TRUE(first.card == kJokerId ? legal.joker : (legal.bits >> first.card & 1U) != 0);
    if (RankOfId(static_cast<CardId>(first.card)) == 10) {
      EXPECT_GE(first.suit, 1);
      EXPECT_LE(first.suit, 4);
    }
  }
}

}  // namespace
}  // namespace torvel
