// The human's move inside the match: selection, scrolling, the space bar's three meanings, Enter
// with the legality test, refusals and the key drain.
#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace torvel::testing {
namespace {

const std::string kBuyPrompt = " Kies een kaart ([Spatie] = Kaart kopen) ";
const std::string kPenaltyPrompt = " Kies een kaart ([Spatie] = Kaarten pakken) ";
const std::string kPassPrompt = " Kies een kaart ([Spatie] = Geen kaart opgooien) ";

// A match whose first move is the human's, with a chosen hand.
struct Turn : EngineGame {
  explicit Turn(std::vector<Card> human, Card open = Heart(kRank9)) {
    StackedDeal d;
    d.human = std::move(human);
    d.open = open;
    StackFirstDeal(d);
  }
  explicit Turn(const StackedDeal& d) { StackFirstDeal(d); }
  int Selected() const { return s_().ScrollOffset + s_().CursorSlot - 1; }
  const GameState& s_() const { return game.s; }
  // Checks, then presses `key`.
  void At(std::function<void()> check, const Key& key) {
    Then([check, key] {
      check();
      return key;
    });
  }
  void Finish() {
    Run();
    EXPECT_EQ(s().AbortFlag, 1);
  }
};

std::vector<Card> Hearts(int n) {
  std::vector<Card> cards;
  for (int r = 13; cards.size() < static_cast<std::size_t>(n); --r) cards.push_back(Heart(r));
  return cards;
}

TEST(HumanTurn, FiveCardsNeverScroll) {
  Turn t({Heart(13), Heart(12), Spade(3), Spade(4), Club(5)});
  t.At(
      [&] {
        EXPECT_EQ(t.s().CursorSlot, 1);
        EXPECT_EQ(t.Text(23, 20, 41), kBuyPrompt);
      },
      kKeyLeft);
  for (int i = 0; i < 4; ++i) t.Press(kKeyRight);
  t.At(
      [&] {
        EXPECT_EQ(t.Clicks(), 1);
        EXPECT_EQ(t.s().CursorSlot, 5);
      },
      kKeyRight);
  t.At(
      [&] {
        EXPECT_EQ(t.Clicks(), 2);
        EXPECT_EQ(t.s().CursorSlot, 5);
        EXPECT_EQ(t.s().ScrollOffset, 1);
        EXPECT_EQ(t.Text(19, 3, 1), " ");
        EXPECT_EQ(t.Text(19, 77, 1), " ");
      },
      kKeyEsc);
  t.Finish();
}

TEST(HumanTurn, TwelveCardsScrollToOffsetFourAndBack) {
  Turn t(Hearts(12), Spade(kRank9));
  for (int i = 0; i < 8; ++i) t.Press(kKeyRight);
  for (int offset = 1; offset <= 3; ++offset) {
    t.At(
        [&t, offset] {
          EXPECT_EQ(t.s().CursorSlot, 9);
          EXPECT_EQ(t.s().ScrollOffset, offset);
        },
        kKeyRight);
  }
  t.At(
      [&] {
        EXPECT_EQ(t.s().ScrollOffset, 4);
        EXPECT_EQ(t.Text(19, 3, 1), "<");
        EXPECT_EQ(t.Text(19, 77, 1), " ");
        // Slot 1 shows position 4, the jack; slot 9 position 12, the 3 of hearts.
        EXPECT_EQ(t.Text(20, 6, 5), "  B  ");
        EXPECT_EQ(t.Text(20, 70, 5), "  3  ");
        EXPECT_EQ(t.Clicks(), 0);
      },
      kKeyRight);
  t.At(
      [&] {
        EXPECT_EQ(t.Clicks(), 1);
        EXPECT_EQ(t.s().ScrollOffset, 4);
      },
      kKeyLeft);
  for (int i = 0; i < 7; ++i) t.Press(kKeyLeft);
  for (int offset = 4; offset >= 2; --offset) {
    t.At(
        [&t, offset] {
          EXPECT_EQ(t.s().CursorSlot, 1);
          EXPECT_EQ(t.s().ScrollOffset, offset);
        },
        kKeyLeft);
  }
  t.At(
      [&] {
        EXPECT_EQ(t.s().ScrollOffset, 1);
        EXPECT_EQ(t.Text(19, 77, 1), ">");
        EXPECT_EQ(t.Text(19, 3, 1), " ");
      },
      kKeyLeft);
  t.At([&] { EXPECT_EQ(t.Clicks(), 2); }, kKeyEsc);
  t.Finish();
}

TEST(HumanTurn, PenaltyWithThreePotCardsLeadsToThePass) {
  StackedDeal d;
  d.human = {Heart(5), Spade(kRank9), Club(12)};
  d.open = Joker();
  d.penalty = 5;
  d.pot_size = 3;
  Turn t(d);
  t.At(
      [&] {
        EXPECT_EQ(t.s().SpaceAction, 1);
        EXPECT_EQ(t.Text(23, 18, 44), kPenaltyPrompt);
      },
      kKeyEnter);
  t.At(
      [&] {
        // No 2 and no joker in hand: every card is refused.
        EXPECT_EQ(t.Clicks(), 1);
        EXPECT_EQ(t.s().HandCount(HUMAN), 3);
      },
      kKeyRight);
  t.Press(kKeyEnter);
  t.At([&] { EXPECT_EQ(t.Clicks(), 2); }, kKeySpace);
  t.At(
      [&] {
        EXPECT_EQ(t.s().HandCount(HUMAN), 6);
        EXPECT_EQ(t.s().PenaltyCount, 0);
        EXPECT_EQ(t.s().PotSuit(1), 0);
        EXPECT_EQ(t.s().SpaceAction, 3);
        EXPECT_EQ(t.s().CursorSlot, 1);
        EXPECT_EQ(t.Text(23, 16, 49), kPassPrompt);
        EXPECT_EQ(t.move_starts.size(), 1u);
        t.backend.ClearTones();
      },
      kKeySpace);
  t.Finish();
  ASSERT_GE(t.move_starts.size(), 2u);
  EXPECT_EQ(t.move_starts[1].Turn, COMPUTER);
  EXPECT_EQ(t.move_starts[1].HandCount(HUMAN), 6);
  ASSERT_FALSE(t.backend.Tones().empty());
  EXPECT_EQ(t.backend.Tones().front().hz, 80);
  EXPECT_EQ(t.backend.Tones().front().ticks, 10);
}

// With an empty pot the space bar passes, also with a penalty pending; the pass serves the
// penalty with the cards there are (none) and clears it, so the computer, holding 2s and
// jokers, starts its move without a penalty and answers nothing.
TEST(HumanTurn, PassOnAnEmptyPotClearsThePendingPenalty) {
  StackedDeal d;
  d.human = {Heart(5), Spade(kRank9), Club(12)};
  d.computer = {Diamond(kRank2), Joker(), Club(4)};
  d.computer_size = 3;
  d.open = Spade(kRank2);
  d.penalty = 2;
  d.pot_size = 0;
  Turn t(d);
  t.At(
      [&] {
        EXPECT_EQ(t.s().SpaceAction, 3);
        EXPECT_EQ(t.Text(23, 16, 49), kPassPrompt);
        t.backend.ClearTones();
      },
      kKeySpace);
  t.Finish();
  ASSERT_GE(t.move_starts.size(), 2u);
  const GameState& computer = t.move_starts[1];
  EXPECT_EQ(computer.Turn, COMPUTER);
  EXPECT_EQ(computer.PenaltyCount, 0);
  EXPECT_EQ(computer.HandCount(HUMAN), 3);
  EXPECT_EQ(computer.TakingPenalty, 0);
  ASSERT_FALSE(t.backend.Tones().empty());
  EXPECT_EQ(t.backend.Tones().front().hz, 80);
  // The computer (it holds the rest of the pack) plays a normal move: its first fitting 8, the
  // 8 of spades, not a 2 or a joker in answer.
  ASSERT_GE(t.move_starts.size(), 3u);
  EXPECT_EQ(t.move_starts[2].Turn, COMPUTER);
  EXPECT_EQ(t.move_starts[2].OpenSuit, 1);
  EXPECT_EQ(t.move_starts[2].OpenRank, kRank8);
  EXPECT_EQ(t.move_starts[2].PenaltyCount, 0);
}

// After taking the penalty cards the human may buy one, when the pot still holds cards.
TEST(HumanTurn, TakingThePenaltyThenBuyingOneCard) {
  StackedDeal d;
  d.human = {Heart(5), Spade(kRank9), Club(12)};
  d.open = Joker();
  d.penalty = 5;
  d.pot_size = 10;
  Turn t(d);
  t.Press(kKeySpace);
  t.At(
      [&] {
        EXPECT_EQ(t.s().HandCount(HUMAN), 8);
        EXPECT_EQ(t.s().PenaltyCount, 0);
        EXPECT_EQ(t.s().SpaceAction, 2);
        EXPECT_EQ(t.Text(23, 20, 41), kBuyPrompt);
      },
      kKeySpace);
  t.At(
      [&] {
        EXPECT_EQ(t.s().HandCount(HUMAN), 9);
        EXPECT_EQ(PotCount(t.s()), 4);
        EXPECT_EQ(t.s().SpaceAction, 3);
        EXPECT_EQ(t.Text(23, 16, 49), kPassPrompt);
      },
      kKeyEsc);
  t.Finish();
}

// An empty pot turns the space bar into a pass whether it would have bought or taken.
TEST(HumanTurn, AnEmptyPotMakesTheSpaceBarPassEitherWay) {
  for (const int penalty : {0, 2}) {
    StackedDeal d;
    d.human = {Heart(5), Spade(kRank9), Club(12)};
    d.open = Spade(kRank2);
    d.penalty = penalty;
    d.pot_size = 0;
    Turn t(d);
    t.At(
        [&] {
          EXPECT_EQ(t.s().SpaceAction, 3) << "penalty " << penalty;
          EXPECT_EQ(t.Text(23, 16, 49), kPassPrompt) << "penalty " << penalty;
        },
        kKeyEsc);
    t.Finish();
  }
}

TEST(HumanTurn, IllegalEnterClicksAndKeepsTheCardBlinking) {
  // Sorted: ace of diamonds (illegal on the 9 of hearts), 4 of hearts, 5 of spades.
  Turn t({Spade(4), Heart(3), Diamond(13)});
  t.At([&] { EXPECT_EQ(t.s().HandSuit(HUMAN, 1), 4); }, kKeyEnter);
  std::vector<int> corner;
  for (int i = 0; i < 12; ++i) {
    t.Then([&] {
      EXPECT_EQ(t.s().CursorSlot, 1);
      EXPECT_EQ(t.s().HandCount(HUMAN), 3);
      corner.push_back(t.con.CharAt(17, 5));
      return kNoKey;
    });
  }
  t.Press(kKeyEsc);
  t.Finish();
  EXPECT_EQ(t.Clicks(), 1);
  EXPECT_EQ(t.move_starts.size(), 1u);
  int framed = 0, plain = 0;
  for (int c : corner) {
    framed += c == 201;  // ╔
    plain += c == 218;   // ┌
  }
  EXPECT_EQ(framed + plain, 12);
  EXPECT_GE(framed, 4);
  EXPECT_GE(plain, 4);
}

TEST(HumanTurn, BlinkingAlternatesAboutTwoTicksEach) {
  Turn t({Heart(13), Heart(12), Spade(3)});
  t.Press(kKeyRight);
  std::vector<int> corner;
  for (int i = 0; i < 20; ++i) {
    t.Then([&] {
      corner.push_back(t.con.CharAt(17, 13));
      // The card the selection left is plain.
      EXPECT_EQ(t.con.CharAt(17, 5), 218);
      return kNoKey;
    });
  }
  t.Press(kKeyEsc);
  t.Finish();
  // Runs of each look last one to three ticks, never longer.
  int run = 1;
  int changes = 0;
  for (std::size_t i = 1; i < corner.size(); ++i) {
    if (corner[i] == corner[i - 1]) {
      ++run;
      EXPECT_LE(run, 3) << i;
    } else {
      run = 1;
      ++changes;
    }
  }
  EXPECT_GE(changes, 8);
}

TEST(HumanTurn, BuyingThenASecondSpacePasses) {
  // The 4 of hearts could be laid; buying is allowed all the same.
  Turn t({Heart(3), Spade(4), Club(5)});
  t.At(
      [&] {
        EXPECT_EQ(PotCount(t.s()), 53 - 3 - t.s().HandCount(COMPUTER));
        t.backend.ClearTones();
      },
      kKeySpace);
  t.At(
      [&] {
        EXPECT_EQ(t.s().HandCount(HUMAN), 4);
        EXPECT_EQ(t.s().SpaceAction, 3);
        EXPECT_EQ(t.Text(23, 16, 49), kPassPrompt);
        EXPECT_EQ(t.TonesOf(300), 1);
        EXPECT_EQ(t.TonesOf(200), 1);
        EXPECT_EQ(RoundInvariantError(t.s()), "");
        t.backend.ClearTones();
      },
      kKeySpace);
  t.Finish();
  ASSERT_GE(t.move_starts.size(), 2u);
  EXPECT_EQ(t.move_starts[1].Turn, COMPUTER);
  EXPECT_EQ(t.move_starts[1].HandCount(HUMAN), 4);
  ASSERT_FALSE(t.backend.Tones().empty());
  EXPECT_EQ(t.backend.Tones().front().hz, 80);
}

TEST(HumanTurn, TypedAheadKeysAreDrained) {
  Turn t({Heart(13), Heart(12), Spade(3), Spade(4), Club(5)});
  t.Then([&] {
    t.backend.Type(kKeyRight);
    t.backend.Type(kKeyRight);
    return kKeyRight;
  });
  t.At([&] { EXPECT_EQ(t.s().CursorSlot, 2); }, kKeyEsc);
  t.Finish();
}

TEST(HumanTurn, ExtendedLowerCaseCodesMoveTheSelection) {
  Turn t({Heart(13), Heart(12), Spade(3)});
  t.Press(Key::Scan(109));
  t.At([&] { EXPECT_EQ(t.s().CursorSlot, 2); }, Key::Scan(107));
  t.At([&] { EXPECT_EQ(t.s().CursorSlot, 1); }, Key::Char('x'));
  t.At([&] { EXPECT_EQ(t.Clicks(), 1); }, kKeyUp);
  t.At([&] { EXPECT_EQ(t.Clicks(), 2); }, kKeyEsc);
  t.Finish();
}

TEST(HumanTurn, SevenGivesAnotherMoveWithTheFirstCardSelected) {
  Turn t(
      {Heart(kRank7), Heart(3), Heart(4), Spade(3), Spade(4), Spade(5), Club(3), Club(4), Club(5)});
  t.Press(kKeyRight);
  t.LayCard(Heart(kRank7));
  t.At(
      [&] {
        EXPECT_EQ(t.s().Turn, HUMAN);
        EXPECT_EQ(t.s().HandCount(HUMAN), 8);
        EXPECT_EQ(t.s().CursorSlot, 1);
        EXPECT_EQ(t.s().ScrollOffset, 1);
        EXPECT_EQ(t.s().SpaceAction, 2);
        EXPECT_EQ(t.s().OpenRank, kRank7);
        EXPECT_EQ(t.move_starts.size(), 2u);
        EXPECT_EQ(t.Text(23, 20, 41), kBuyPrompt);
      },
      kKeyEsc);
  t.Finish();
}

TEST(HumanTurn, EscRefusedBringsBackThePrompt) {
  Turn t({Heart(13), Heart(12), Spade(3)});
  t.Press(kKeyRight);
  t.Press(kKeyEsc);
  t.At([&] { EXPECT_TRUE(t.ConfirmShown()); }, Key::Char('n'));
  t.At(
      [&] {
        EXPECT_FALSE(t.ConfirmShown());
        EXPECT_EQ(t.s().CursorSlot, 2);
        EXPECT_EQ(t.Text(23, 20, 41), kBuyPrompt);
      },
      kKeyEsc);
  t.Finish();
}

}  // namespace
}  // namespace torvel::testing
