/*
 * Checks how a card number becomes a suit and rank, which symbol and colour each suit gets, and
 * the order a sorted hand ends in. The sorting tests share a fixture: SetHand writes a hand into
 * its GameState, SortHands reorders it in place, and Hand reads it back as a list to compare.
 * Suits, ranks and hand slots count from one, while the vectors count from zero. The full-pack
 * tests build their hands with DecodeCard, so a fault in the decoding can show up there too.
 */
#include "record/cards.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace torvel {
namespace {

// Each suit takes thirteen numbers in turn, so an ordinary card's number is 13 * (suit - 1) +
// rank: 27 is 13 * 2 + 1, suit 3 rank 1. Numbers 53 and 54 give equal cards, so nothing can tell
// the jokers apart.
TEST(DecodeCard, EdgesOfEverySuitAndBothJokers) {
  struct Case {
    int number;
    Card card;
  };
  const std::vector<Case> cases = {{1, {1, 1}},   {13, {1, 13}}, {14, {2, 1}}, {26, {2, 13}},
                                   {27, {3, 1}},  {39, {3, 13}}, {40, {4, 1}}, {52, {4, 13}},
                                   {53, {5, 14}}, {54, {5, 14}}};
  for (const auto& c : cases) EXPECT_EQ(DecodeCard(c.number), c.card) << "card " << c.number;
}

// Fifty-two different cards within 4 suits of 13 ranks leave no combination out, so the range and
// distinctness checks together prove the mapping complete.
TEST(DecodeCard, TheFiftyTwoOrdinaryCardsAreDistinct) {
  std::vector<Card> seen;
  for (int n = 1; n <= 52; ++n) {
    const Card c = DecodeCard(n);
    EXPECT_GE(c.suit, 1);
    EXPECT_LE(c.suit, 4);
    EXPECT_GE(c.rank, 1);
    EXPECT_LE(c.rank, 13);
    for (const Card& other : seen) EXPECT_NE(c, other) << "card " << n;
    seen.push_back(c);
  }
}

TEST(InitCardSymbols, SuitTablesAndScoreLabels) {
  GameState rec;
  InitCardSymbols(rec);
  const int symbols[] = {6, 3, 5, 4, '!'};
  const int colours[] = {15, 4, 15, 4, 14};
  for (int suit = 1; suit <= 5; ++suit) {
    EXPECT_EQ(rec.SuitSymbol(suit), symbols[suit - 1]) << suit;
    EXPECT_EQ(rec.SuitColor(suit), colours[suit - 1]) << suit;
  }
  EXPECT_EQ(rec.ScoreLabel(1), "SPELER");
  EXPECT_EQ(rec.ScoreLabel(2), "COMPUTER");
}

// Sorting, with the hands given as (suit, rank) lists.
class SortHandsTest : public ::testing::Test {
 protected:
  // Slots above the new count keep whatever an earlier, longer hand left in them.
  void SetHand(int p, const std::vector<Card>& cards) {
    auto& s = rec;
    s.HandCount(p) = static_cast<Int>(cards.size());
    for (std::size_t i = 0; i < cards.size(); ++i) {
      s.HandSuit(p, static_cast<int>(i) + 1) = cards[i].suit;
      s.HandRank(p, static_cast<int>(i) + 1) = cards[i].rank;
    }
  }
  std::vector<Card> Hand(int p) {
    std::vector<Card> out;
    // Reading stops at the count, so leftovers above it stay out of the list; a test that cares
    // about them reads the slots directly.
    for (int i = 1; i <= rec.HandCount(p); ++i)
      out.push_back({rec.HandSuit(p, i), rec.HandRank(p, i)});
    return out;
  }
  GameState rec;
};

constexpr Card kJoker{5, 14};

TEST_F(SortHandsTest, ExampleHandForBothPlayers) {
  // 2 of spades, ace of hearts, joker, 10 of diamonds, 10 of clubs.
  const std::vector<Card> hand = {{1, 1}, {2, 13}, kJoker, {4, 9}, {3, 9}};
  const std::vector<Card> sorted = {kJoker, {4, 9}, {3, 9}, {2, 13}, {1, 1}};
  for (int p = COMPUTER; p <= HUMAN; ++p) SetHand(p, hand);
  SortHands(rec);
  EXPECT_EQ(Hand(COMPUTER), sorted);
  EXPECT_EQ(Hand(HUMAN), sorted);
}

TEST_F(SortHandsTest, BothJokersComeFirstAndRanksDescendWithinASuit) {
  SetHand(HUMAN, {{2, 1}, kJoker, {2, 13}, {4, 1}, kJoker, {2, 10}, {1, 5}});
  SortHands(rec);
  const std::vector<Card> sorted = {kJoker, kJoker, {4, 1}, {2, 13}, {2, 10}, {2, 1}, {1, 5}};
  EXPECT_EQ(Hand(HUMAN), sorted);
}

TEST_F(SortHandsTest, EmptyAndSingleCardHandsStayAndNothingAboveTheCountMoves) {
  SetHand(COMPUTER, {});
  SetHand(HUMAN, {{1, 1}});
  // Leftovers above the count, in an order the sort would change.
  rec.HandSuit(COMPUTER, 1) = 1;
  rec.HandSuit(COMPUTER, 2) = 4;
  rec.HandSuit(HUMAN, 2) = 5;
  rec.HandRank(HUMAN, 2) = 14;
  // Neither hand has a pair to order. A sort that ran one slot past the count would bring the
  // joker in the human's slot 2 ahead of {1, 1}.
  SortHands(rec);
  EXPECT_EQ(rec.HandCount(COMPUTER), 0);
  EXPECT_EQ(rec.HandSuit(COMPUTER, 1), 1);
  EXPECT_EQ(rec.HandSuit(COMPUTER, 2), 4);
  EXPECT_EQ(Hand(HUMAN), (std::vector<Card>{{1, 1}}));
  EXPECT_EQ(rec.HandSuit(HUMAN, 2), 5);
}

TEST_F(SortHandsTest, AnAppendedCardMovesIntoPlace) {
  const std::vector<Card> sorted = {kJoker, {4, 12}, {4, 3}, {3, 7}, {2, 13}, {1, 1}};
  struct Case {
    Card appended;
    int expected_position;
  };
  const std::vector<Case> cases = {{kJoker, 1}, {{4, 13}, 2}, {{4, 5}, 3}, {{3, 1}, 5},
                                   {{2, 2}, 6}, {{1, 2}, 6},  {{4, 1}, 4}};
  for (const auto& c : cases) {
    std::vector<Card> hand = sorted;
    hand.push_back(c.appended);
    SetHand(HUMAN, hand);
    SortHands(rec);
    std::vector<Card> expected = sorted;
    // The position counts from one: {4, 5} with position 3 goes in at index 2, after the joker and
    // {4, 12} and before {4, 3}.
    expected.insert(expected.begin() + c.expected_position - 1, c.appended);
    EXPECT_EQ(Hand(HUMAN), expected) << c.appended.suit << "," << c.appended.rank;
  }
}

TEST_F(SortHandsTest, AFullPackSortsIntoTheOrderOfTheTable) {
  std::vector<Card> hand;
  // Numbers 1 to 53 rise in suit and rank, the exact reverse of the wanted order, and hold one
  // joker.
  for (int n = 1; n <= 53; ++n) hand.push_back(DecodeCard(n));
  SetHand(HUMAN, hand);
  SortHands(rec);
  const auto result = Hand(HUMAN);
  ASSERT_EQ(result.size(), 53u);
  EXPECT_EQ(result[0], kJoker);
  for (std::size_t i = 1; i + 1 < result.size(); ++i) {
    const Card a = result[i], b = result[i + 1];
    EXPECT_TRUE(a.suit > b.suit || (a.suit == b.suit && a.rank > b.rank)) << i;
  }
}

// Hands of every length up to the whole pack, in order or with one neighbouring pair swapped
// anywhere (the long hands' pairs lie in every part a sort might look at apart).
TEST_F(SortHandsTest, EveryLengthInOrderOrWithOnePairSwappedComesOutInOrder) {
  std::vector<Card> pack;
  for (int n = 1; n <= kPackSize; ++n) pack.push_back(DecodeCard(n));
  SetHand(HUMAN, pack);
  SortHands(rec);
  // The sort's own result is the reference here; that this order is the right one rests on the
  // tests above.
  const std::vector<Card> order = Hand(HUMAN);
  for (int n = 1; n <= kPackSize; ++n) {
    const std::vector<Card> sorted(order.begin(), order.begin() + n);
    // For n = 3 this gives 0, 1 and 2: the hand untouched, then positions 1 and 2 swapped, then 2
    // and 3.
    for (int swapped = 0; swapped < n; ++swapped) {
      std::vector<Card> hand = sorted;
      // 0 leaves the hand in order; k swaps positions k and k + 1.
      if (swapped > 0) std::swap(hand[swapped - 1], hand[swapped]);
      SetHand(HUMAN, hand);
      SortHands(rec);
      ASSERT_EQ(Hand(HUMAN), sorted)
          << n << " cards, positions " << swapped << " and " << swapped + 1 << " swapped";
    }
  }
}

}  // namespace
}  // namespace torvel
