// PlayComputerCard: the flash in the computer's row, the pot, the hand and the card's effects.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "opponent/computer.h"
#include "support/round_builder.h"

namespace torvel::testing {
namespace {

// Deals the computer a chosen hand, lets PlayComputerCard lay one card from it, and compares the
// recorded frames, tones, clock and record with fixed expectations. PositionOf turns a card into
// the 1-based position the call takes, so it has to run after SetUp and before the card leaves the
// hand; an absent card is reported as a failure and answered with 1. LayAndFindSlot combines it
// with FaceSlot to read the flash out of the frames. Two parameter tables drive the card effects
// and the jack's suit, and the jack tests foresee the draws with a second table of the same seed.
int PositionOf(const GameState& s, Card c) {
  for (int i = 1; i <= s.HandCount(COMPUTER); ++i) {
    if (s.HandSuit(COMPUTER, i) == c.suit && s.HandRank(COMPUTER, i) == c.rank) return i;
  }
  ADD_FAILURE() << Name(c) << " is not in the computer's hand";
  return 1;
}

// The slot of row 5 that shows a card face in `frame`; 0 if none does.
int FaceSlot(const Screen& frame) {
  int found = 0;
  // The scan goes on after a hit so that a second face in the same frame is reported too.
  for (int slot = 1; slot <= 9; ++slot) {
    // Slots are 8 columns apart and 7 wide: slot 1 covers columns 5 to 11, slot 9 columns 69 to
    // 75. The top edge alone tells a face from a back, whose row is all shading.
    if (Table::Text(frame, 5, 8 * slot - 3, 7) == "┌─────┐") {
      EXPECT_EQ(found, 0) << "two faces in the computer's row";
      found = slot;
    }
  }
  return found;
}

// Lays `card` and returns the slot its flash used, checking the five face-then-back flashes.
int LayAndFindSlot(Table& t, Card card) {
  PlayComputerCard(t.game, PositionOf(t.s(), card));
  const auto& frames = t.backend.frames;
  EXPECT_EQ(frames.size(), 10U);
  // The ASSERT macros of GoogleTest need a void function, so this return is what keeps frames[0]
  // from being read when no frame was recorded.
  if (frames.size() != 10U) return 0;
  const int slot = FaceSlot(frames[0]);
  for (std::size_t k = 0; k < frames.size(); ++k) {
    if (k % 2 == 0) {
      EXPECT_EQ(FaceSlot(frames[k]), slot) << "frame " << k;
      // Column 8 * slot is the middle of the card, three past its left edge (slot 4: edge 29,
      // symbol 32). It shows that the face carries the suit of the laid card.
      EXPECT_EQ(frames[k].CharAt(6, 8 * slot), t.s().SuitSymbol(card.suit)) << "frame " << k;
    } else {
      EXPECT_EQ(FaceSlot(frames[k]), 0) << "frame " << k;
      EXPECT_EQ(Table::Text(frames[k], 5, 8 * slot - 3, 7), "▓▓▓▓▓▓▓") << "frame " << k;
    }
  }
  // The live screen also ends on a back in that slot, although the hand is one card shorter by
  // now; a hand of one leaves a back behind as well.
  EXPECT_EQ(t.Text(5, 8 * slot - 3, 7), "▓▓▓▓▓▓▓");
  return slot;
}

std::vector<Card> Spades(int cards) {
  std::vector<Card> hand;
  // Ranks count up from kRank2, so Spades(8) runs from the 2 to the 9.
  for (int rank = kRank2; rank < kRank2 + cards; ++rank) hand.push_back(Spade(rank));
  return hand;
}

struct SlotCase {
  int cards;
  int bought;
  int slot;
};

TEST(PlayComputerCard, AfterAPurchaseTheCardFlashesInTheRightmostSlotOnShow) {
  // After a purchase the slot is the hand size capped at 9: 12 cards give 9, 4 give 4. The last
  // case buys nothing, but with one card the random slot can only be 1.
  for (const SlotCase c :
       {SlotCase{12, 1, 9}, SlotCase{4, 1, 4}, SlotCase{9, 1, 9}, SlotCase{1, 0, 1}}) {
    Table t;
    t.SetUp({.computer = Spades(c.cards), .open = Heart(kRank2)});
    t.s().BoughtThisTurn = static_cast<Int>(c.bought);
    EXPECT_EQ(LayAndFindSlot(t, Spade(kRank2)), c.slot) << c.cards << " cards, bought " << c.bought;
  }
}

TEST(PlayComputerCard, WithoutAPurchaseTheSlotIsAnySlotOnShow) {
  // Twelve cards exceed the nine slots, so this also covers draws of 10 to 12, which must not lead
  // to a slot off the row.
  std::set<int> slots;
  for (std::uint64_t seed = 1; seed <= 60; ++seed) {
    Table t(seed);
    t.SetUp({.computer = Spades(12), .open = Heart(kRank2)});
    const int slot = LayAndFindSlot(t, Spade(4));
    EXPECT_GE(slot, 1);
    EXPECT_LE(slot, 9);
    slots.insert(slot);
  }
  // The seeds are fixed, so the 60 slots are the same on every run; another generator or another
  // order of draws could leave one of the nine out.
  EXPECT_EQ(slots.size(), 9U);
}

TEST(PlayComputerCard, SoundsTwoTonesAndTakesTenPausesOfATenthSecond) {
  Table t;
  t.SetUp({.computer = {Club(3), Club(kRank9)}, .open = Club(5)});
  // Read after SetUp, so that the difference below holds the ticks of the move alone.
  const auto ticks = t.con.Ticks();
  PlayComputerCard(t.game, 1);
  ASSERT_EQ(t.backend.Tones().size(), 2U);
  EXPECT_EQ(t.backend.Tones()[0].hz, 400);
  EXPECT_EQ(t.backend.Tones()[0].ticks, 1);
  EXPECT_EQ(t.backend.Tones()[1].hz, 700);
  EXPECT_EQ(t.backend.Tones()[1].ticks, 1);
  // Ten pauses of 2 ticks each make 20; the two tones add nothing to the clock.
  EXPECT_EQ(t.con.Ticks() - ticks, 20);
}

TEST(PlayComputerCard, OldOpenCardGoesToTheFirstFreePotPosition) {
  Table t;
  t.SetUp({.computer = Spades(8), .open = Heart(kRank9)});
  ASSERT_EQ(t.s().HandCount(HUMAN), 8);
  // 8 + 8 cards in the hands, 37 in the pot and the open one make 54, so place 38 is the first
  // free one.
  ASSERT_EQ(PotCount(t.s()), 37);
  PlayComputerCard(t.game, PositionOf(t.s(), Spade(kRank9)));
  EXPECT_EQ(Name({t.s().PotSuit(38), t.s().PotRank(38)}), Name(Heart(kRank9)));
  EXPECT_EQ(t.s().PotSuit(39), 0);
  EXPECT_EQ(Name({t.s().OpenSuit, t.s().OpenRank}), Name(Spade(kRank9)));
  EXPECT_EQ(RoundInvariantError(t.s()), "");
}

TEST(PlayComputerCard, TheHandClosesUpFromItsLastPosition) {
  Table t;
  t.SetUp({.computer = {Spade(kRankAce), Spade(11), Spade(kRank9), Spade(5), Spade(2)},
           .open = Spade(3)});
  // The gap is filled by the last card instead of moving the others up: the spade of rank 2 goes
  // from position 5 to 1, which leaves the hand out of sorted order.
  PlayComputerCard(t.game, 1);
  EXPECT_EQ(ComputerHand(t.s()), (std::vector<Card>{Spade(2), Spade(11), Spade(kRank9), Spade(5)}));
  EXPECT_EQ(t.s().HandSuit(COMPUTER, 5), 0);
  EXPECT_EQ(t.s().HandRank(COMPUTER, 5), 0);

  // Laying the last card itself must only clear its position and move nothing.
  PlayComputerCard(t.game, 4);
  EXPECT_EQ(ComputerHand(t.s()), (std::vector<Card>{Spade(2), Spade(11), Spade(kRank9)}));
  EXPECT_EQ(t.s().HandSuit(COMPUTER, 4), 0);
  EXPECT_EQ(RoundInvariantError(t.s()), "");
}

struct EffectCase {
  const char* name;
  Round round{};
  Card laid;
  // Expected after the lay: active_suit 5 means that every suit fits, and penalty is the new
  // total, not the amount added, so a joker on a pending 7 gives 12.
  int active_suit;
  int penalty;
  int extra_turn;
};

const EffectCase kEffectCases[] = {
    {"JokerOpensEverySuitAndAddsFive",
     {.computer = {Joker(), Spade(2)}, .open = Spade(kRank9)},
     Joker(),
     5,
     5,
     0},
    {"TwoOnAPendingTwoMakesFour",
     {.computer = {Club(kRank2), Spade(2)}, .open = Diamond(kRank2), .penalty = 2},
     Club(kRank2),
     3,
     4,
     0},
    {"JokerOnAPendingSevenMakesTwelve",
     {.computer = {Joker(), Spade(2)}, .open = Diamond(kRank2), .penalty = 7},
     Joker(),
     5,
     12,
     0},
    {"SevenOnANamedSuitGivesAnotherTurnAndClearsTheName",
     {.computer = {Club(kRank7), Spade(2)},
      .open = Heart(kRankJack),
      .active_suit = 3,
      .suit_requested = 3},
     Club(kRank7),
     3,
     0,
     1},
    {"EightGivesAnotherTurn",
     {.computer = {Diamond(kRank8), Spade(2)}, .open = Diamond(kRank9)},
     Diamond(kRank8),
     4,
     0,
     1},
    {"PlainCardSetsItsSuit",
     {.computer = {Heart(kRank9), Spade(2)}, .open = Diamond(kRank9)},
     Heart(kRank9),
     2,
     0,
     0},
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in its messages
// instead of the bytes of the struct.
void PrintTo(const EffectCase& c, std::ostream* os) {
  *os << c.name;
}

class PlayComputerCardEffect : public ::testing::TestWithParam<EffectCase> {};

TEST_P(PlayComputerCardEffect, SetsTheRulesState) {
  const EffectCase& c = GetParam();
  Table t;
  t.SetUp(c.round);
  PlayComputerCard(t.game, PositionOf(t.s(), c.laid));
  EXPECT_EQ(t.s().ActiveSuit, c.active_suit);
  // No jack is among these cases, so the named suit must be gone after each lay, including the one
  // that starts with suit 3 requested.
  EXPECT_EQ(t.s().SuitRequested, 0);
  EXPECT_EQ(t.s().PenaltyCount, c.penalty);
  EXPECT_EQ(t.s().ExtraTurn, c.extra_turn);
  EXPECT_EQ(RoundInvariantError(t.s()), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayComputerCardEffect, ::testing::ValuesIn(kEffectCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

struct SuitCase {
  const char* name;
  std::vector<Card> hand;  // the jack included
  Card jack;
  int named;  // 0: the random default
};

// The hands are counted after the jack has left. In the second case one spade and one diamond
// remain, and the tie goes to suit 1; counting the laid jack would make two diamonds and name 4.
const SuitCase kSuitCases[] = {
    {"MostHeldSuitLowerOnATie",
     {Spade(kRankJack), Heart(2), Heart(3), Heart(4), Club(2), Club(3), Club(4), Joker()},
     Spade(kRankJack),
     2},
    {"TheLaidJackIsNotCounted", {Diamond(kRankJack), Spade(2), Diamond(3)}, Diamond(kRankJack), 1},
    {"ASingleCardOfTheHighestSuit", {Heart(kRankJack), Joker(), Diamond(5)}, Heart(kRankJack), 4},
    {"OnlyJokersLeftKeepTheRandomDefault",
     {Heart(kRankJack), Joker(), Joker()},
     Heart(kRankJack),
     0},
    {"TheLastCardKeepsTheRandomDefault", {Club(kRankJack)}, Club(kRankJack), 0},
};

void PrintTo(const SuitCase& c, std::ostream* os) {
  *os << c.name;
}

class ComputerNamesSuit : public ::testing::TestWithParam<SuitCase> {};

// The default is drawn before the count in every case: exactly one draw of the generator,
// whose value stands when no card of suits 1 to 4 is left.
TEST_P(ComputerNamesSuit, ByTheCountWithTheRandomDefaultDrawnFirst) {
  const SuitCase& c = GetParam();
  std::set<int> defaults;
  for (std::uint64_t seed = 1; seed <= 24; ++seed) {
    Table twin(seed);
    // The twin makes the draws the move should make, in the same order. This holds only as long as
    // SetUp draws nothing from the generator.
    const int default_suit = twin.con.RandomInt(4);
    const int next_draw = twin.con.RandomInt(1000);

    Table t(seed);
    // The open card is a jack of another suit, so that the laid jack is not in the round twice.
    t.SetUp({.computer = c.hand,
             .open = (c.jack.suit == kSpades ? Heart(kRankJack) : Spade(kRankJack))});
    t.s().BoughtThisTurn = 1;  // a fixed flash slot, so the suit is the only draw
    PlayComputerCard(t.game, PositionOf(t.s(), c.jack));
    const int expected = c.named != 0 ? c.named : default_suit;
    EXPECT_EQ(t.s().SuitRequested, expected) << "seed " << seed;
    EXPECT_EQ(t.s().ActiveSuit, expected) << "seed " << seed;
    EXPECT_EQ(t.s().PenaltyCount, 0);
    // An equal next draw proves that exactly one number was used, even where the count overrides
    // the default.
    EXPECT_EQ(t.con.RandomInt(1000), next_draw) << "seed " << seed;
    EXPECT_EQ(RoundInvariantError(t.s()), "");
    defaults.insert(t.s().SuitRequested);
  }
  // Only the default cases vary with the seed; the 24 seeds must bring up all four suits.
  if (c.named == 0) {
    EXPECT_EQ(defaults, (std::set<int>{1, 2, 3, 4}));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ComputerNamesSuit, ::testing::ValuesIn(kSuitCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace torvel::testing
