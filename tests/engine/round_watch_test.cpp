// What a player watching whole matches would notice, checked over seeded matches of many rounds
// rather than against the catalogue: every round a new deal, the computer buying whenever it
// cannot lay a card, the penalty box on show while cards are to be taken, and the table's green
// where it stood once a round is over. And the last card wins its round for the one who lays it,
// whatever it asks of the other side.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "console/text.h"
#include "record/rules.h"
#include "support/engine_fixture.h"
#include "table/geometry.h"

namespace torvel::testing {
namespace {

int PotSize(const GameState& s) {
  int n = 0;
  while (n < kPackSize && s.PotSuit(n + 1) != 0) ++n;
  return n;
}

bool MayLayAny(const GameState& s, int player) {
  for (int i = 1; i <= s.HandCount(player); ++i)
    if (MayBeLaid(s, s.HandSuit(player, i), s.HandRank(player, i))) return true;
  return false;
}

// The pot's cards from the top.
std::vector<int> Pot(const GameState& s) {
  std::vector<int> cards;
  for (int i = 1; i <= PotSize(s); ++i) cards.push_back(s.PotSuit(i) * 16 + s.PotRank(i));
  return cards;
}

// A hand's cards in hand order, for telling one deal from another.
std::vector<int> Dealt(const GameState& s, int player) {
  std::vector<int> cards;
  for (int i = 1; i <= s.HandCount(player); ++i)
    cards.push_back(s.HandSuit(player, i) * 16 + s.HandRank(player, i));
  return cards;
}

// What the watcher saw over one seeded match of `rounds` rounds, played by the rules.
struct Watched {
  std::vector<std::vector<int>> first_hands;  // the human's dealt hand, round by round
  std::vector<std::vector<int>> first_pots;   // the pot's order after the deal
  int computer_stuck = 0;                     // computer moves begun without a card to lay
  int computer_stuck_without_taking = 0;      // ... that left the pot as it was
  int penalty_waits = 0;                      // the human's key waits with cards to take
  std::vector<std::string> penalty_box_faults;
  int round_ends = 0;
  std::vector<std::string> round_end_faults;
};

Watched WatchMatch(std::uint64_t seed, int rounds, bool monochrome = false) {
  EngineGame m(monochrome, seed);
  Watched w;
  bool round_starting = true;
  std::optional<GameState> stuck_start;
  m.on_move = [&] {
    const GameState& s = m.s();
    if (stuck_start) {
      ++w.computer_stuck;
      // A card laid goes under the pot, so only the pot as it stood tells that none was taken.
      if (Pot(s) == Pot(*stuck_start)) ++w.computer_stuck_without_taking;
      stuck_start.reset();
    }
    if (round_starting) {
      w.first_hands.push_back(Dealt(s, HUMAN));
      w.first_pots.push_back(Pot(s));
      round_starting = false;
    }
    if (s.Turn == COMPUTER && PotSize(s) > 0 && !MayLayAny(s, COMPUTER)) stuck_start = s;
  };
  m.fallback = [&]() -> Key {
    const GameState& s = m.s();
    if (m.ConfirmShown()) return Key::Char('J');
    if (m.RoundOver()) {
      if (!round_starting) {
        ++w.round_ends;
        const int green = Attr(s.SchemeFg(2), s.SchemeBg(2));
        for (int c = 0; c < kPenaltyBoxWidth; ++c) {
          const int column = kPenaltyBoxColumn + c;
          if (m.Text(kPenaltyBoxRow, column, 1) != " " || m.Attr(kPenaltyBoxRow, column) != green) {
            w.round_end_faults.push_back("round " + std::to_string(w.round_ends) + ", column " +
                                         std::to_string(column) + ": '" +
                                         m.Text(kPenaltyBoxRow, column, 1) + "' in attribute " +
                                         std::to_string(m.Attr(kPenaltyBoxRow, column)));
          }
        }
        stuck_start.reset();
        round_starting = true;
      }
      return static_cast<int>(w.first_hands.size()) >= rounds ? kKeyEsc : kKeySpace;
    }
    if (!m.SuitWindowShown() && s.PenaltyCount > 0) {
      ++w.penalty_waits;
      const std::string box = FormatNumber(s.PenaltyCount, 2) + " pakken ";
      if (m.Text(kPenaltyBoxRow, kPenaltyBoxColumn, kPenaltyBoxWidth) != box ||
          m.Attr(kPenaltyBoxRow, kPenaltyBoxColumn) != Attr(15, 4)) {
        w.penalty_box_faults.push_back(m.Text(kPenaltyBoxRow, kPenaltyBoxColumn, kPenaltyBoxWidth) +
                                       " for " + std::to_string(s.PenaltyCount) + " cards");
      }
    }
    return m.LegalKey();
  };
  m.Run();
  return w;
}

constexpr std::uint64_t kSeeds[] = {1, 2, 3, 5, 8, 13};
constexpr int kRounds = 12;

TEST(RoundWatch, EveryRoundIsDealtFromANewShuffle) {
  for (const std::uint64_t seed : kSeeds) {
    const Watched w = WatchMatch(seed, kRounds);
    ASSERT_EQ(w.first_hands.size(), static_cast<std::size_t>(kRounds)) << seed;
    const std::set<std::vector<int>> hands(w.first_hands.begin(), w.first_hands.end());
    const std::set<std::vector<int>> pots(w.first_pots.begin(), w.first_pots.end());
    EXPECT_EQ(hands.size(), w.first_hands.size()) << "seed " << seed << ": a deal came again";
    EXPECT_EQ(pots.size(), w.first_pots.size()) << "seed " << seed << ": a pot came again";
  }
}

// Whenever the computer cannot lay a card, it takes from a pot that has one: the cards it must
// take or the one it buys, in every move, not only in its first.
TEST(RoundWatch, TheComputerTakesFromThePotWheneverItCannotLay) {
  int stuck = 0;
  for (const std::uint64_t seed : kSeeds) {
    const Watched w = WatchMatch(seed, kRounds);
    stuck += w.computer_stuck;
    EXPECT_EQ(w.computer_stuck_without_taking, 0)
        << "seed " << seed << ": of " << w.computer_stuck << " moves without a card to lay";
  }
  // Enough such moves that a computer buying only once would have shown.
  EXPECT_GT(stuck, 3 * static_cast<int>(std::size(kSeeds)));
}

TEST(RoundWatch, ThePenaltyBoxShowsWhileTheHumanHasCardsToTake) {
  int waits = 0;
  for (const std::uint64_t seed : kSeeds) {
    const Watched w = WatchMatch(seed, kRounds);
    waits += w.penalty_waits;
    for (const auto& fault : w.penalty_box_faults)
      ADD_FAILURE() << "seed " << seed << ": " << fault;
  }
  EXPECT_GT(waits, 0) << "no match gave the human cards to take";
}

TEST(RoundWatch, ThePenaltyBoxPlaceIsTableGreenAfterEveryRound) {
  for (const bool monochrome : {false, true}) {
    for (const std::uint64_t seed : kSeeds) {
      const Watched w = WatchMatch(seed, kRounds, monochrome);
      EXPECT_EQ(w.round_ends, kRounds) << seed;
      for (const auto& fault : w.round_end_faults)
        ADD_FAILURE() << (monochrome ? "monochrome, " : "") << "seed " << seed << ": " << fault;
    }
  }
}

}  // namespace
}  // namespace torvel::testing
