// Many seeded random rounds through ComputerTurn: the pack stays whole, the pot stays packed,
// and the computer lays at most one card, always one the human's rule would allow.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "opponent/computer.h"
#include "record/rules.h"
#include "support/round_builder.h"

namespace torvel::testing {
namespace {

int Count(const std::vector<int>& tones, int hz) {
  return static_cast<int>(std::count(tones.begin(), tones.end(), hz));
}

bool HoldsPenaltyAnswer(const GameState& s) {
  for (int i = 1; i <= s.HandCount(COMPUTER); ++i) {
    if (s.HandSuit(COMPUTER, i) == kJokerSuit || s.HandRank(COMPUTER, i) == 1) return true;
  }
  return false;
}

// A round as play can leave it: hands of 1 to 30 cards, a pot from empty to full, any open
// card, a suit named on an open jack, a penalty only on an open 2 or joker.
void RandomRound(Table& t, std::mt19937& rng) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::vector<Card> pack;
  for (int n = 1; n <= kPackSize; ++n) pack.push_back(DecodeCard(n));
  std::shuffle(pack.begin(), pack.end(), rng);

  const std::array<int, 5> pot_sizes = {0, 1, 2, pick(3, 40), 51};
  const int in_hands = 53 - pot_sizes[static_cast<std::size_t>(pick(0, 4))];
  const int computer = pick(std::max(1, in_hands - 30), std::min(30, in_hands - 1));

  Round r;
  r.open = pack[0];
  r.computer.assign(pack.begin() + 1, pack.begin() + 1 + computer);
  r.human.assign(pack.begin() + 1 + computer, pack.begin() + 1 + in_hands);
  r.pot_top.assign(pack.begin() + 1 + in_hands, pack.end());
  if (r.open.rank == kRankJack && pick(0, 1) == 1) {
    r.suit_requested = pick(1, 4);
    r.active_suit = r.suit_requested;
  }
  if (r.open.rank == kRank2 || r.open.suit == kJokerSuit) {
    const std::array<int, 7> penalties = {0, 0, 2, 4, 5, 7, 10};
    r.penalty = penalties[static_cast<std::size_t>(pick(0, 6))];
  }
  t.SetUp(r);
}

TEST(ComputerTurnProperty, RandomRoundsKeepThePackWholeAndEveryLayLegal) {
  std::mt19937 rng(20261218);
  int lays = 0, passes = 0, penalty_draws = 0;
  for (int round = 0; round < 3000; ++round) {
    Table t(static_cast<std::uint64_t>(round) + 1);
    RandomRound(t, rng);
    ASSERT_EQ(RoundInvariantError(t.s()), "") << "set-up of round " << round;
    const GameState before = t.s();

    ComputerTurn(t.game);

    const GameState& after = t.s();
    ASSERT_EQ(RoundInvariantError(after), "") << "round " << round;
    const std::vector<int> tones = t.ToneHz();
    const int laid = Count(tones, 400);
    const int takes = Count(tones, 250);
    ASSERT_LE(laid, 1) << "round " << round;
    ASSERT_EQ(laid + Count(tones, 80), 1) << "round " << round << ": a lay or a pass";
    EXPECT_EQ(after.HandCount(COMPUTER), before.HandCount(COMPUTER) + takes - laid);
    EXPECT_LE(takes, before.PenaltyCount + 1);
    EXPECT_EQ(after.TakingPenalty, 0);

    const bool answered = before.PenaltyCount > 0 && HoldsPenaltyAnswer(before);
    if (before.PenaltyCount > 0 && !answered) ++penalty_draws;
    if (laid == 1) {
      ++lays;
      // The old open card went under the pot; the laid card lies open.
      const int bottom = PotCount(after);
      ASSERT_GE(bottom, 1);
      EXPECT_EQ(Name({after.PotSuit(bottom), after.PotRank(bottom)}),
                Name({before.OpenSuit, before.OpenRank}));
      // A penalty not answered was taken before the card was chosen.
      GameState judged = before;
      if (!answered) judged.PenaltyCount = 0;
      EXPECT_TRUE(MayBeLaid(judged, after.OpenSuit, after.OpenRank))
          << "round " << round << ": " << Name({after.OpenSuit, after.OpenRank}) << " on "
          << Name({before.OpenSuit, before.OpenRank}) << ", suit " << before.ActiveSuit
          << ", penalty " << before.PenaltyCount;
      EXPECT_EQ(after.ExtraTurn, after.OpenRank == kRank7 || after.OpenRank == kRank8 ? 1 : 0);
    } else {
      ++passes;
      EXPECT_EQ(Name({after.OpenSuit, after.OpenRank}), Name({before.OpenSuit, before.OpenRank}));
      EXPECT_EQ(after.PenaltyCount, 0);
      EXPECT_EQ(after.ExtraTurn, 0);
    }
  }
  // The random rounds reach every outcome.
  EXPECT_GT(lays, 100);
  EXPECT_GT(passes, 100);
  EXPECT_GT(penalty_draws, 50);
}

}  // namespace
}  // namespace torvel::testing
