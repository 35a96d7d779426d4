// Taking cards from the pot: single takes with their flash and tones, whole penalty draws, and
// the abort question during a draw.
#include "deal/pot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"
#include "console/screen.h"
#include "support/key_print.h"
#include "support/round_builder.h"

namespace torvel::testing {
namespace {

constexpr int kPotRow = 11;
constexpr int kPotColumn = 42;

const std::vector<Card> kTenPotCards = {
    Heart(4),         Diamond(kRankAce), Club(kRank9), Spade(kRank2), Joker(),
    Spade(kRankJack), Diamond(2),        Heart(5),     Spade(kRank7), Club(11)};

// True when the sort order of the hands holds for `hand`: jokers, then suits 4 to 1, each from
// the ace down.
bool InHandOrder(const std::vector<Card>& hand) {
  for (std::size_t k = 1; k < hand.size(); ++k) {
    const Card a = hand[k - 1];
    const Card b = hand[k];
    if (a.suit < b.suit || (a.suit == b.suit && a.rank < b.rank)) return false;
  }
  return true;
}

std::vector<Card> HandOf(const GameState& s, int player) {
  std::vector<Card> hand;
  for (int i = 1; i <= s.HandCount(player); ++i) {
    hand.push_back({s.HandSuit(player, i), s.HandRank(player, i)});
  }
  return hand;
}

bool BareTableAt(const Table& t, const Screen& screen, int row, int column) {
  for (int r = row; r < row + 5; ++r) {
    if (Table::Text(screen, r, column, 7) != "       ") return false;
    for (int c = column; c < column + 7; ++c) {
      const int table = MakeAttribute(t.game.s.SchemeFg(2), t.game.s.SchemeBg(2));
      if (screen.AttrAt(r, c) != table) return false;
    }
  }
  return true;
}

// A round with a pending penalty of `penalty` and the ten cards above on top of a pot of `pot`.
Round PenaltyRound(int penalty, int pot) {
  Round r{.computer = {Spade(4), Heart(kRank8)},
          .open = Diamond(kRank2),
          .human = {Spade(2)},
          .pot = pot,
          .spare_to = COMPUTER,
          .penalty = penalty};
  r.pot_top.assign(kTenPotCards.begin(), kTenPotCards.begin() + (pot < 10 ? pot : 10));
  return r;
}

TEST(HumanTakePenalty, SevenOfTenPotCardsComeInOneByOneSortedAndShown) {
  Table t;
  t.SetUp(PenaltyRound(7, 10));
  const auto ticks = t.con.Ticks();
  HumanTakePenalty(t.game);

  const GameState& s = t.s();
  EXPECT_EQ(s.HandCount(HUMAN), 8);
  EXPECT_EQ(PotCount(s), 3);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(Name({s.PotSuit(k), s.PotRank(k)}),
              Name(kTenPotCards[static_cast<std::size_t>(6 + k)]));
  }
  for (std::size_t k = 0; k < 7; ++k) EXPECT_EQ(CountIn(s, HUMAN, kTenPotCards[k]), 1) << k;
  EXPECT_TRUE(InHandOrder(HandOf(s, HUMAN)));
  EXPECT_EQ(s.PenaltyCount, 0);
  EXPECT_EQ(s.TakingPenalty, 0);
  EXPECT_EQ(RoundInvariantError(s), "");

  std::vector<int> tones;
  for (int k = 0; k < 7; ++k) tones.insert(tones.end(), {300, 200});
  EXPECT_EQ(t.ToneHz(), tones);
  // Ten pauses of 0.1 s per card and 0.7 s after each: 7 x (20 + 13) ticks.
  EXPECT_EQ(t.con.Ticks() - ticks, 7 * 33);

  // Each card: ten flash frames, then the frame of the 0.7 s pause with the hand sorted and
  // redrawn and the box blinking the total.
  const auto& frames = t.backend.frames;
  ASSERT_EQ(frames.size(), 7U * 11U);
  // The box blinks from before the first card on.
  EXPECT_EQ(frames.front().AttrAt(13, 52), MakeAttribute(31, 4));
  for (int card = 1; card <= 7; ++card) {
    const Screen& shown = frames[static_cast<std::size_t>(11 * card - 1)];
    std::vector<Card> row;
    for (int slot = 1; slot <= 9; ++slot) {
      const Card c = ShownFace(s, shown, 17, 8 * slot - 3);
      if (c.suit != 0) row.push_back(c);
    }
    EXPECT_EQ(static_cast<int>(row.size()), 1 + card) << "after card " << card;
    EXPECT_TRUE(InHandOrder(row)) << "after card " << card;
    EXPECT_EQ(Table::Text(shown, 13, 52, 10), " 7 pakken ");
    EXPECT_EQ(shown.AttrAt(13, 52), MakeAttribute(31, 4));
  }
  EXPECT_EQ(t.Text(13, 52, 10), "          ");
}

TEST(ComputerTakePenalty, APenaltyLargerThanThePotTakesWhatIsThereAndLapses) {
  Table t;
  t.SetUp(PenaltyRound(5, 2));
  ComputerTakePenalty(t.game);
  const GameState& s = t.s();
  EXPECT_EQ(CountIn(s, COMPUTER, kTenPotCards[0]), 1);
  EXPECT_EQ(CountIn(s, COMPUTER, kTenPotCards[1]), 1);
  EXPECT_EQ(s.PotSuit(1), 0);
  EXPECT_EQ(s.PenaltyCount, 0);
  EXPECT_EQ(s.TakingPenalty, 0);
  EXPECT_EQ(RoundInvariantError(s), "");
  EXPECT_EQ(t.ToneHz(), (std::vector<int>{250, 150, 250, 150}));
  EXPECT_TRUE(BareTableAt(t, t.con.screen(), kPotRow, kPotColumn));
  EXPECT_TRUE(InHandOrder(HandOf(s, COMPUTER)));
}

TEST(MoveCardToComputer, ThePotClosesUpByOneAndTheCardJoinsTheEndOfTheHand) {
  Table t;
  t.SetUp(PenaltyRound(0, 10));
  MoveCardToComputer(t.game);
  const GameState& s = t.s();
  for (int k = 1; k <= 9; ++k) {
    EXPECT_EQ(Name({s.PotSuit(k), s.PotRank(k)}), Name(kTenPotCards[static_cast<std::size_t>(k)]));
  }
  EXPECT_EQ(s.PotSuit(10), 0);
  EXPECT_EQ(s.PotRank(10), 0);
  // Not sorted in: the caller sorts.
  const int n = s.HandCount(COMPUTER);
  EXPECT_EQ(Name({s.HandSuit(COMPUTER, n), s.HandRank(COMPUTER, n)}), Name(kTenPotCards[0]));
  EXPECT_EQ(RoundInvariantError(s), "");
  EXPECT_EQ(t.ToneHz(), (std::vector<int>{250, 150}));
}

TEST(MoveCardToComputer, AFullPotLosesItsLastPosition) {
  Table t;
  t.SetUp({.computer = {Spade(4)}, .open = Diamond(kRank9), .human = {Spade(2)}});
  ASSERT_EQ(PotCount(t.s()), 51);
  const Card last{t.s().PotSuit(51), t.s().PotRank(51)};
  MoveCardToComputer(t.game);
  EXPECT_EQ(Name({t.s().PotSuit(50), t.s().PotRank(50)}), Name(last));
  EXPECT_EQ(t.s().PotSuit(51), 0);
  EXPECT_EQ(t.s().PotRank(51), 0);
  EXPECT_EQ(RoundInvariantError(t.s()), "");
}

// The human sees the card he takes between the blanks; the computer's stays a back.
TEST(MoveCard, TheHumansFlashShowsTheFaceAndTheComputersOnlyBacks) {
  for (const int player : {HUMAN, COMPUTER}) {
    Table t;
    t.SetUp(PenaltyRound(0, 10));
    if (player == HUMAN) {
      MoveCardToHuman(t.game);
    } else {
      MoveCardToComputer(t.game);
    }
    const auto& frames = t.backend.frames;
    ASSERT_EQ(frames.size(), 10U);
    for (std::size_t k = 0; k < frames.size(); k += 2) {
      EXPECT_TRUE(BareTableAt(t, frames[k], kPotRow, kPotColumn)) << "frame " << k;
      const Screen& second = frames[k + 1];
      if (player == HUMAN) {
        EXPECT_EQ(Name(ShownFace(t.s(), second, kPotRow, kPotColumn)), Name(kTenPotCards[0]));
      } else {
        for (int r = kPotRow; r < kPotRow + 5; ++r) {
          EXPECT_EQ(Table::Text(second, r, kPotColumn, 7), "▓▓▓▓▓▓▓") << "frame " << k + 1;
        }
      }
    }
  }
}

// Keys that arrive while a card comes in are dropped; Esc asks, and "N" lets the draw go on.
TEST(HumanTakePenalty, EscRefusedDuringTheDrawLetsItGoOn) {
  Table t;
  t.SetUp(PenaltyRound(4, 10));
  t.backend.TypeAt(300, Key::Char('x'));
  t.backend.TypeAt(1900, kKeyEsc);  // during the second card
  t.backend.TypeAt(2000, kKeyRight);
  t.backend.TypeWhenWaiting(Key::Char('N'));
  HumanTakePenalty(t.game);

  const GameState& s = t.s();
  EXPECT_EQ(s.AbortFlag, 0);
  EXPECT_EQ(s.HandCount(HUMAN), 5);
  EXPECT_EQ(s.PenaltyCount, 0);
  EXPECT_EQ(s.TakingPenalty, 0);
  EXPECT_EQ(t.backend.KeysLeft(), 0U);
  EXPECT_EQ(t.con.ReadKey(), kNoKey);
  bool asked = false;
  for (const Screen& frame : t.backend.frames) {
    if (frame.RowText(13).find("Spel afbreken? (J/N)") != std::string::npos) asked = true;
  }
  EXPECT_TRUE(asked);
  EXPECT_EQ(t.con.screen().RowText(13).find("Spel afbreken?"), std::string::npos);
}

TEST(HumanTakePenalty, EscConfirmedStopsTheDrawAtOnce) {
  Table t;
  t.SetUp(PenaltyRound(4, 10));
  t.backend.TypeAt(1900, kKeyEsc);  // during the second card
  t.backend.TypeWhenWaiting(Key::Char('J'));
  HumanTakePenalty(t.game);

  const GameState& s = t.s();
  EXPECT_EQ(s.AbortFlag, 1);
  EXPECT_EQ(s.TakingPenalty, 0);
  EXPECT_EQ(s.HandCount(HUMAN), 3);  // the cards already taken stay
  EXPECT_EQ(PotCount(s), 8);
  EXPECT_EQ(s.PenaltyCount, 4);
  EXPECT_EQ(t.ToneHz(), (std::vector<int>{300, 200, 300, 200}));
  EXPECT_EQ(RoundInvariantError(s), "");
}

// The computer's draw reads the keyboard the same way: a confirmed abort ends its whole turn.
TEST(ComputerTakePenalty, EscConfirmedDuringTheComputersDrawStopsIt) {
  Table t;
  t.SetUp(PenaltyRound(4, 10));
  const int held = t.s().HandCount(COMPUTER);
  t.backend.TypeAt(300, kKeyEsc);
  t.backend.TypeWhenWaiting(Key::Char('j'));
  ComputerTakePenalty(t.game);
  EXPECT_EQ(t.s().AbortFlag, 1);
  EXPECT_EQ(t.s().TakingPenalty, 0);
  EXPECT_EQ(t.s().HandCount(COMPUTER), held + 1);
  EXPECT_EQ(t.s().PenaltyCount, 4);
}

}  // namespace
}  // namespace torvel::testing
