// One call of ComputerTurn per case: which card it lays, what it takes, and what it sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "console/keys.h"
#include "opponent/computer.h"
#include "support/round_builder.h"

namespace torvel::testing {
namespace {

struct TurnCase {
  const char* name;
  Round round{};
  std::optional<Card> laid{};  // nothing: the computer passes
  int hand_after;
  int penalty_after;
  int penalty_cards = 0;  // cards taken for the penalty
  int buys = 0;
  int passes = 1;
  int extra_turn = 0;
  int active_suit_after = 0;  // 0: not checked
  int bought_after = -1;      // -1: as `buys` says
};

const TurnCase kTurnCases[] = {
    {.name = "PenaltyAnsweredWithTheTwoOfTheLowestSuit",
     .round = {.computer = {Joker(), Diamond(kRank2), Spade(kRank2), Club(kRank9)},
               .open = Club(kRank2),
               .penalty = 2},
     .laid = Spade(kRank2),
     .hand_after = 3,
     .penalty_after = 4,
     .active_suit_after = 1},
    {.name = "PenaltyAnsweredWithAJokerWhenNoTwoIsHeld",
     .round = {.computer = {Heart(kRankJack), Joker(), Spade(4)},
               .open = Club(kRank2),
               .penalty = 2},
     .laid = Joker(),
     .hand_after = 2,
     .penalty_after = 7,
     .active_suit_after = 5},
    {.name = "PenaltyTakenInFullThenTheDrawnTwoLaid",
     .round = {.computer = {Spade(4)},
               .open = Diamond(kRank2),
               .pot_top = {Spade(kRank2), Spade(2)},
               .penalty = 2},
     .laid = Spade(kRank2),
     .hand_after = 2,
     .penalty_after = 2,
     .penalty_cards = 2,
     .passes = 2,
     .active_suit_after = 1},
    {.name = "PenaltyTakenThenOneCardBoughtThenAPass",
     .round = {.computer = {Spade(4)},
               .open = Diamond(kRank2),
               .pot_top = {Heart(2), Heart(3), Heart(5)},
               .penalty = 2},
     .hand_after = 4,
     .penalty_after = 0,
     .penalty_cards = 2,
     .buys = 1,
     .passes = 3},
    {.name = "JokerAttacksTheHumansLastCardBeforeAFittingSeven",
     .round = {.computer = {Diamond(kRank9), Diamond(kRank7), Joker()},
               .open = Diamond(4),
               .human = {Heart(kRank9)}},
     .laid = Joker(),
     .hand_after = 2,
     .penalty_after = 5,
     .active_suit_after = 5},
    {.name = "FittingTwoAttacksTheHumansLastCard",
     .round = {.computer = {Diamond(kRank9), Diamond(kRank7), Diamond(kRank2)},
               .open = Diamond(4),
               .human = {Heart(kRank9)}},
     .laid = Diamond(kRank2),
     .hand_after = 2,
     .penalty_after = 2,
     .active_suit_after = 4},
    {.name = "TwoOfAnotherSuitIsNotLaidOnTheHumansLastCard",
     .round = {.computer = {Club(kRank2), Diamond(kRank9)},
               .open = Diamond(4),
               .human = {Heart(kRank9)}},
     .laid = Diamond(kRank9),
     .hand_after = 1,
     .penalty_after = 0,
     .active_suit_after = 4},
    {.name = "NoAttackWhileTheHumanHoldsTwoCards",
     .round = {.computer = {Joker(), Diamond(kRank7)},
               .open = Diamond(4),
               .human = {Heart(kRank9), Heart(2)}},
     .laid = Diamond(kRank7),
     .hand_after = 1,
     .penalty_after = 0,
     .extra_turn = 1,
     .active_suit_after = 4},
    {.name = "FittingSevenBeforeAnyOtherCard",
     .round = {.computer = {Heart(kRankAce), Heart(kRank7), Heart(3), Spade(kRank8)},
               .open = Heart(kRank10)},
     .laid = Heart(kRank7),
     .hand_after = 3,
     .penalty_after = 0,
     .extra_turn = 1,
     .active_suit_after = 2},
    {.name = "EightBeforeSevenOfTheSameSuit",
     .round = {.computer = {Heart(kRank7), Spade(3), Heart(kRank8)}, .open = Heart(kRank10)},
     .laid = Heart(kRank8),
     .hand_after = 2,
     .penalty_after = 0,
     .extra_turn = 1,
     .active_suit_after = 2},
    {.name = "SevenOfTheHighestSuitFirst",
     .round = {.computer = {Spade(kRank7), Heart(kRank8), Diamond(kRank7)}, .open = Heart(kRank7)},
     .laid = Diamond(kRank7),
     .hand_after = 2,
     .penalty_after = 0,
     .extra_turn = 1,
     .active_suit_after = 4},
    {.name = "JackOfSuitTwoWhenOnlyJacksOfSuitsTwoAndThreeFit",
     .round = {.computer = {Club(kRankJack), Heart(kRankJack), Spade(4)}, .open = Diamond(kRank9)},
     .laid = Heart(kRankJack),
     .hand_after = 2,
     .penalty_after = 0,
     .active_suit_after = 1},
    {.name = "EveryJackFitsAnOpenJack",
     .round = {.computer = {Spade(kRankJack), Heart(4), Diamond(kRankJack)},
               .open = Heart(kRankJack),
               .active_suit = 3,
               .suit_requested = 3},
     .laid = Diamond(kRankJack),
     .hand_after = 2,
     .penalty_after = 0,
     .active_suit_after = 1},
    {.name = "OpenJokerWithJacksAndAJokerLaysTheJoker",
     .round = {.computer = {Club(kRankJack), Spade(kRankJack), Joker()}, .open = Joker()},
     .laid = Joker(),
     .hand_after = 2,
     .penalty_after = 5,
     .active_suit_after = 5},
    {.name = "OpenJokerWithOnlyJacksLaysTheFirstJack",
     .round = {.computer = {Spade(kRankJack), Club(kRankJack)}, .open = Joker()},
     .laid = Club(kRankJack),
     .hand_after = 1,
     .penalty_after = 0,
     .active_suit_after = 1},
    {.name = "NothingFitsBuysOnceThenPasses",
     .round = {.computer = {Spade(4)}, .open = Diamond(kRank9), .pot_top = {Heart(2)}},
     .hand_after = 2,
     .penalty_after = 0,
     .buys = 1,
     .passes = 2},
    {.name = "TheBoughtCardIsLaid",
     .round = {.computer = {Spade(4)}, .open = Diamond(kRank9), .pot_top = {Diamond(2)}},
     .laid = Diamond(2),
     .hand_after = 1,
     .penalty_after = 0,
     .buys = 1,
     .passes = 2,
     .active_suit_after = 4},
    {.name = "EmptyPotIsNeverBoughtFrom",
     .round = {.computer = {Spade(4)}, .open = Diamond(kRank9), .pot = 0},
     .hand_after = 1,
     .penalty_after = 0,
     .bought_after = 1},
    {.name = "PenaltyDrawEmptiesThePotThenAPass",
     .round = {.computer = {Spade(4)},
               .open = Diamond(kRank2),
               .pot_top = {Heart(2), Heart(3)},
               .pot = 2,
               .penalty = 7},
     .hand_after = 3,
     .penalty_after = 0,
     .penalty_cards = 2,
     .passes = 2},
};

void PrintTo(const TurnCase& c, std::ostream* os) {
  *os << c.name;
}

class ComputerTurnCase : public ::testing::TestWithParam<TurnCase> {};

void ExpectTurn(const TurnCase& c, bool fast) {
  Table t;
  t.game.opt.fast = fast;
  t.SetUp(c.round);
  const Card open_before{t.s().OpenSuit, t.s().OpenRank};
  // The copies of the laid card the computer holds once its takes are in.
  int laid_held = c.laid ? CountIn(t.s(), COMPUTER, *c.laid) : 0;
  const auto taken = static_cast<std::size_t>(c.penalty_cards + c.buys);
  for (std::size_t k = 0; k < taken && k < c.round.pot_top.size(); ++k) {
    if (c.laid && c.round.pot_top[k] == *c.laid) ++laid_held;
  }
  const auto ticks_before = t.con.Ticks();

  ComputerTurn(t.game);

  const GameState& s = t.s();
  EXPECT_EQ(RoundInvariantError(s), "");
  const Card open_after{s.OpenSuit, s.OpenRank};
  if (c.laid) {
    EXPECT_EQ(Name(open_after), Name(*c.laid));
    EXPECT_EQ(CountIn(s, COMPUTER, *c.laid), laid_held - 1);
  } else {
    EXPECT_EQ(Name(open_after), Name(open_before));
  }
  EXPECT_EQ(s.HandCount(COMPUTER), c.hand_after);
  EXPECT_EQ(s.PenaltyCount, c.penalty_after);
  EXPECT_EQ(s.ExtraTurn, c.extra_turn);
  EXPECT_EQ(s.TakingPenalty, 0);
  EXPECT_EQ(s.BoughtThisTurn, c.bought_after >= 0 ? c.bought_after : c.buys);
  if (c.active_suit_after != 0) {
    EXPECT_EQ(s.ActiveSuit, c.active_suit_after);
  }

  // Every card taken sounds 250 and 150 Hz; then either the laid card's two tones or the bar's.
  std::vector<int> tones;
  for (int k = 0; k < c.penalty_cards + c.buys; ++k) tones.insert(tones.end(), {250, 150});
  if (c.laid) {
    tones.insert(tones.end(), {400, 700});
  } else {
    tones.push_back(80);
  }
  EXPECT_EQ(t.ToneHz(), tones);
  const double pace = fast ? 0.5 : 1.0;
  for (const auto& tone : t.backend.Tones()) EXPECT_EQ(tone.ticks, (tone.hz == 80 ? 10 : 1) * pace);

  // 1 s before every pass, ten flashes of 0.1 s per card taken, 0.7 s after each penalty card,
  // and the card's five flashes or the bar's five steps; with --fast 0.5 s, 0.05 s and 0.35 s.
  const int takes = c.penalty_cards + c.buys;
  const int ticks = fast ? 9 * c.passes + 10 * takes + 6 * c.penalty_cards + (c.laid ? 10 : 5)
                         : 18 * c.passes + 20 * takes + 13 * c.penalty_cards + (c.laid ? 20 : 10);
  EXPECT_EQ(t.con.Ticks() - ticks_before, ticks);
}

// At the full pace, and with --fast, where every pause, flash and tone of the turn is half as
// long and nothing else changes.
TEST_P(ComputerTurnCase, LaysTakesAndSoundsAsTheOrderOfAttemptsSays) {
  for (const bool fast : {false, true}) {
    SCOPED_TRACE(fast ? "fast" : "full pace");
    ExpectTurn(GetParam(), fast);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ComputerTurnCase, ::testing::ValuesIn(kTurnCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The bar that shows the pass runs over the computer's row, not the human's.
TEST(ComputerTurn, APassSweepsTheComputersRow) {
  Table t;
  t.SetUp({.computer = {Spade(4)}, .open = Diamond(kRank9), .pot = 0});
  ComputerTurn(t.game);
  bool computer_row_blanked = false;
  for (const Screen& frame : t.backend.frames) {
    if (Table::Text(frame, 5, 5, 7) == "       ") computer_row_blanked = true;
    EXPECT_EQ(Table::Text(frame, 17, 5, 7), "┌─────┐");
  }
  EXPECT_TRUE(computer_row_blanked);
}

// Keys are read only in the penalty draw; a confirmed abort there ends the turn with no lay,
// no purchase and no pass.
TEST(ComputerTurn, AbortConfirmedDuringThePenaltyDrawEndsTheTurnAtOnce) {
  Table t;
  t.SetUp({.computer = {Spade(4)}, .open = Diamond(kRank2), .penalty = 4});
  t.backend.TypeAt(500, kKeyEsc);  // during the first pass's pause, read after the first card
  t.backend.TypeWhenWaiting(Key::Char('J'));
  ComputerTurn(t.game);
  EXPECT_EQ(t.s().AbortFlag, 1);
  EXPECT_EQ(t.s().TakingPenalty, 0);
  EXPECT_EQ(t.s().HandCount(COMPUTER), 2);
  EXPECT_EQ(t.s().PenaltyCount, 4);
  EXPECT_EQ(t.ToneHz(), (std::vector<int>{250, 150}));
  EXPECT_EQ(Name({t.s().OpenSuit, t.s().OpenRank}), Name(Diamond(kRank2)));
}

// The same generator state, hand and table give the same move; a different seed may not.
TEST(ComputerTurn, MovesAreReproducibleFromTheGeneratorState) {
  const Round round{
      .computer = {Heart(2), Heart(4), Heart(kRank9), Heart(11), Spade(3), Heart(kRank10)},
      .open = Heart(5)};
  std::vector<std::string> first_moves;
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    std::string moves[2];
    for (auto& move : moves) {
      Table t(seed);
      t.SetUp(round);
      ComputerTurn(t.game);
      // The card laid, the hand kept, the tones with their times and the flash in row 5.
      move = Name({t.s().OpenSuit, t.s().OpenRank});
      for (Card c : ComputerHand(t.s())) {
        move += '|';
        move += Name(c);
      }
      for (const auto& tone : t.backend.Tones()) {
        move += '|';
        move += std::to_string(tone.hz);
        move += '@';
        move += std::to_string(tone.at_ms);
      }
      for (const Screen& frame : t.backend.frames) {
        move += '\n';
        move += frame.RowText(5);
      }
    }
    EXPECT_EQ(moves[0], moves[1]) << "seed " << seed;
    first_moves.push_back(moves[0].substr(0, moves[0].find('|')));
  }
  std::sort(first_moves.begin(), first_moves.end());
  first_moves.erase(std::unique(first_moves.begin(), first_moves.end()), first_moves.end());
  // Five hearts fit; the random pick spreads over them.
  EXPECT_GT(first_moves.size(), 1U);
}

}  // namespace
}  // namespace torvel::testing
