// Whole rounds and matches: who starts, the round end with its message and score, the keys
// around it, and the abort from every place that can reach the confirmation.
#include <gtest/gtest.h>

#include "console/text.h"
#include "support/engine_fixture.h"

namespace torvel::testing {
namespace {

// The message is 44 columns wide and is read from column 19, so it covers columns 19 to 62. The
// computer's message below has two letters more and starts one column earlier, at 18.
const std::string kHumanWins = " Winnaar: Speler....... (druk op een toets) ";
const std::string kComputerWins = " Winnaar: Computer....... (druk op een toets) ";
// An empty row of the table between its borders: 1 + 76 + 1 = 78 columns, read from column 2 up to
// column 79.
const std::string kSideLine = "│" + Repeat(" ", 76) + "│";

// Fixes only the human's hand and the open card, and leaves the other fields of the deal at their
// defaults. Tests that need a certain computer hand, penalty or turn set those afterwards.
StackedDeal HumanHolds(std::vector<Card> human, Card open = Heart(kRank9)) {
  StackedDeal d;
  d.human = std::move(human);
  d.open = open;
  return d;
}

// A game whose first deal can be fixed. The default constructor stacks nothing, for tests that
// abort before the first move or play on shuffled cards.
struct Match : EngineGame {
  explicit Match(const StackedDeal& d) { StackFirstDeal(d); }
  Match() = default;
  // Queues one step: when the game next asks for a key, the check runs on the state of that moment
  // and then the key is handed over. The check returns nothing because ASSERT macros need a void
  // function. Checks capture locals by reference, so those must live until Run returns.
  void At(std::function<void()> check, const Key& key) {
    Then([check, key] {
      check();
      return key;
    });
  }
  // Packs each of the last n tones into one number, hz * 100 + ticks, so 500 Hz for 2 ticks
  // becomes 50002. With fewer than n tones recorded it returns them all, and a comparison then
  // fails on length instead of reading before the start.
  std::vector<int> LastTones(std::size_t n) const {
    std::vector<int> hz;
    const auto& tones = backend.Tones();
    for (std::size_t i = tones.size() - std::min(n, tones.size()); i < tones.size(); ++i)
      hz.push_back(tones[i].hz * 100 + tones[i].ticks);
    return hz;
  }
};

TEST(Match, HumanWinsTheRoundWithHisLastCard) {
  Match m(HumanHolds({Heart(5)}));
  m.LayCard(Heart(5));
  m.At(
      [&] {
        ASSERT_TRUE(m.RoundOver());
        // The round-end tune alternates 500 and 800 Hz, five tones of two ticks each. Only the
        // tail is compared, since laying the card may sound tones of its own.
        EXPECT_EQ(m.LastTones(5), (std::vector<int>{50002, 80002, 50002, 80002, 50002}));
        EXPECT_EQ(m.Text(19, 19, 44), kHumanWins);
        EXPECT_EQ(m.Attr(19, 19), Attr(15, 4));
        // The rows around the message are blank between the borders: the message replaces the
        // human's row of cards.
        for (int row : {17, 18, 20, 21}) EXPECT_EQ(m.Text(row, 2, 78), kSideLine) << row;
        EXPECT_EQ(m.Text(19, 2, 17), "│" + Repeat(" ", 16));
        EXPECT_EQ(m.Attr(17, 10), Attr(15, 2));
        EXPECT_EQ(m.Text(13, 52, 10), Repeat(" ", 10));
        // The computer's cards and the open card stay.
        EXPECT_EQ(m.Text(5, 5, 7), Repeat("▓", 7));
        // Heart(5) is drawn as a 6, because the rank numbers start with the two at 1.
        EXPECT_EQ(m.Text(14, 33, 5), "  6  ");
        EXPECT_EQ(m.Text(25, 7, 12), "SPELER :   1");
        EXPECT_EQ(m.Text(25, 62, 14), "COMPUTER :   0");
        EXPECT_EQ(m.Attr(25, 7), Attr(15, 1));
        EXPECT_EQ(m.s().HumanScore, 1);
        EXPECT_EQ(m.s().ComputerScore, 0);
        EXPECT_EQ(m.s().NextStarter, COMPUTER);
      },
      Key::Char('q'));
  m.Run();
  // Stops the test here if no second round began, as the lines below index the second move start.
  ASSERT_GE(m.move_starts.size(), 2u);
  // The loser starts the next round, on a fresh deal.
  EXPECT_EQ(m.move_starts[1].Turn, COMPUTER);
  // The stacked deal gave the human one card; eight now shows that it applied to the first round
  // only.
  EXPECT_EQ(m.move_starts[1].HandCount(HUMAN), 8);
  EXPECT_EQ(m.move_starts[1].HumanScore, 1);
}

// A last card that asks the other side to take cards still wins the round for the one who lays
// it: the other side takes nothing and scores nothing, also when the card answers a penalty.
TEST(Match, ALastTwoOrJokerWinsTheRoundForItsPlayer) {
  struct Case {
    const char* what;
    int winner;
    Card last;
    int penalty;  // pending when the last card is laid
  };
  const Case cases[] = {
      {"the human's 2", HUMAN, Heart(kRank2), 0},
      {"the human's joker", HUMAN, Joker(), 0},
      {"the human's 2 on a pending 2", HUMAN, Spade(kRank2), 2},
      {"the human's joker on a pending joker", HUMAN, Joker(), 5},
      {"the computer's 2", COMPUTER, Heart(kRank2), 0},
      {"the computer's joker", COMPUTER, Joker(), 0},
      {"the computer's 2 on a pending 2", COMPUTER, Spade(kRank2), 2},
  };
  // Each case is a match of its own, with the winner holding just the last card. The loser's hand
  // must keep its size: eight cards for the computer's default hand, three for the human's hand
  // below.
  for (const Case& c : cases) {
    // This hand stands only when the computer wins; otherwise the winner's single card replaces
    // it.
    StackedDeal d = HumanHolds({Club(3), Club(4), Diamond(6)});
    if (c.winner == HUMAN) {
      d.human = {c.last};
    } else {
      d.computer = {c.last};
      d.computer_size = 1;
      d.turn = COMPUTER;
    }
    // A pending penalty lies on the open card that set it.
    if (c.penalty == 2) d.open = Club(kRank2);
    // A joker pends five cards and a two pends two, so the open card has to match the number in
    // the case.
    if (c.penalty == 5) d.open = Joker();
    d.penalty = c.penalty;
    Match m(d);
    // When the computer wins no step is queued for its move, so the first key the game asks for is
    // already the one at the round end.
    if (c.winner == HUMAN) m.LayCard(c.last);
    // The two player numbers add up to 3, so subtracting one gives the other.
    const int loser = 3 - c.winner;
    const int loser_cards = c.winner == HUMAN ? 8 : 3;
    m.At(
        [&] {
          ASSERT_TRUE(m.RoundOver()) << c.what;
          EXPECT_EQ(m.s().HandCount(c.winner), 0) << c.what;
          // A penalty that was still carried out would raise this count above eight or three.
          EXPECT_EQ(m.s().HandCount(loser), loser_cards) << c.what;
          EXPECT_EQ(m.s().HumanScore, c.winner == HUMAN ? 1 : 0) << c.what;
          EXPECT_EQ(m.s().ComputerScore, c.winner == COMPUTER ? 1 : 0) << c.what;
          EXPECT_EQ(m.s().NextStarter, loser) << c.what;
          if (c.winner == HUMAN) {
            EXPECT_EQ(m.Text(19, 19, 44), kHumanWins) << c.what;
          } else {
            EXPECT_EQ(m.Text(7, 18, 46), kComputerWins) << c.what;
          }
        },
        kKeyEsc);
    m.Press(Key::Char('J'));
    m.Run();
  }
}

// A long match counts on past what 16 bits hold, and the score row shows the count while it fits
// before the screen's edge.
TEST(Match, ScoresCountOnWithoutWrapping) {
  // Both scores start at `before` and the human wins one round. The shown number stops at
  // 999999999 while the counter goes on: "COMPUTER :" and nine digits are 19 columns, which from
  // column 62 end at column 80.
  struct Case {
    std::int64_t before;
    std::int64_t after;
    std::string human_text;
    std::string computer_text;
  };
  const Case cases[] = {
      {32'767, 32'768, "SPELER :32768", "COMPUTER :32767"},
      {65'535, 65'536, "SPELER :65536", "COMPUTER :65535"},
      {999'999'998, 999'999'999, "SPELER :999999999", "COMPUTER :999999998"},
      {999'999'999, 1'000'000'000, "SPELER :999999999", "COMPUTER :999999999"},
      {std::int64_t{1} << 40, (std::int64_t{1} << 40) + 1, "SPELER :999999999",
       "COMPUTER :999999999"},
  };
  for (const Case& c : cases) {
    Match m(HumanHolds({Heart(5)}));
    // The scores are set at the first move start because a new match begins at zero, so values set
    // before Run would be lost. The size check keeps later moves from setting them again after the
    // round has been counted.
    m.on_move = [&] {
      if (m.move_starts.size() != 1) return;
      m.s().HumanScore = c.before;
      m.s().ComputerScore = c.before;
    };
    m.LayCard(Heart(5));
    m.At(
        [&] {
          EXPECT_EQ(m.s().HumanScore, c.after) << c.before;
          EXPECT_EQ(m.s().ComputerScore, c.before) << c.before;
          // The width comes from the expected text, which is plain ASCII, so its byte count equals
          // its columns.
          EXPECT_EQ(m.Text(25, 7, static_cast<int>(c.human_text.size())), c.human_text);
          EXPECT_EQ(m.Text(25, 62, static_cast<int>(c.computer_text.size())), c.computer_text);
          // Nothing past the last column: the row ends where the count does.
          EXPECT_EQ(m.Text(25, 7 + static_cast<int>(c.human_text.size()), 1), " ");
        },
        kKeyEsc);
    m.Press(Key::Char('J'));
    m.Run();
  }
}

// The computer starts with one heart on the open heart nine, so it wins with the first move of the
// match. The single move start proves that the human got no turn in between.
TEST(Match, ComputerWinsTheRoundBeforeTheHumanMovesAgain) {
  StackedDeal d = HumanHolds({Heart(3), Spade(4), Club(5)});
  d.computer = {Heart(5)};
  d.computer_size = 1;
  d.turn = COMPUTER;
  Match m(d);
  m.At(
      [&] {
        ASSERT_TRUE(m.RoundOver());
        EXPECT_EQ(m.s().HandCount(COMPUTER), 0);
        EXPECT_EQ(m.move_starts.size(), 1u);
        EXPECT_EQ(m.Text(7, 18, 46), kComputerWins);
        EXPECT_EQ(m.Attr(7, 18), Attr(15, 4));
        for (int row : {5, 6, 8, 9}) EXPECT_EQ(m.Text(row, 2, 78), kSideLine) << row;
        // The human's cards stay on the screen this time, since the message takes the computer's
        // rows 5 to 9.
        EXPECT_EQ(m.Text(17, 5, 7), "┌─────┐");
        EXPECT_EQ(m.Text(25, 62, 14), "COMPUTER :   1");
        EXPECT_EQ(m.Text(25, 7, 12), "SPELER :   0");
        EXPECT_EQ(m.Attr(25, 62), Attr(15, 1));
        EXPECT_EQ(m.s().NextStarter, HUMAN);
      },
      kKeyEnter);
  m.Run();
  ASSERT_GE(m.move_starts.size(), 2u);
  EXPECT_EQ(m.move_starts[1].Turn, HUMAN);
  EXPECT_EQ(m.move_starts[1].ComputerScore, 1);
}

// The same win as in colour, but the message's background is 0 instead of 4, and the score line
// takes its colours from pair 4 of the scheme.
TEST(Match, MonochromeWinnerMessageIsWhiteOnBlack) {
  EngineGame mono(/*monochrome=*/true);
  StackedDeal d = HumanHolds({Heart(5)});
  mono.StackFirstDeal(d);
  mono.LayCard(Heart(5));
  mono.Then([&] {
    EXPECT_EQ(mono.Text(19, 19, 44), kHumanWins);
    EXPECT_EQ(mono.Attr(19, 19), Attr(15, 0));
    EXPECT_EQ(mono.Attr(25, 7), Attr(mono.s().SchemeFg(4), mono.s().SchemeBg(4)));
    EXPECT_EQ(mono.Text(25, 7, 12), "SPELER :   1");
    return kKeyEsc;
  });
  mono.Run();
  EXPECT_EQ(mono.s().AbortFlag, 1);
}

TEST(Match, SevenAsTheLastCardEndsTheRound) {
  Match m(HumanHolds({Heart(kRank7)}));
  m.LayCard(Heart(kRank7));
  m.At(
      [&] {
        EXPECT_TRUE(m.RoundOver());
        // Still one move start: laying the seven opened no further move before the round was over.
        EXPECT_EQ(m.move_starts.size(), 1u);
        EXPECT_EQ(m.s().HumanScore, 1);
      },
      kKeyEsc);
  m.Run();
}

// Keys typed while the round end is still playing must not count as the awaited key press. The
// steps use Then directly because they note the clock as they hand over their keys.
TEST(Match, KeysDuringTheRoundEndAreDiscarded) {
  Match m(HumanHolds({Heart(5)}));
  std::int64_t laid_at = 0, key_at = 0;
  m.Then([&] {
    laid_at = m.backend.ElapsedMs();
    // During the flash, the pause and the tones.
    for (int ms : {300, 700, 1200, 1600}) m.backend.TypeAt(laid_at + ms, Key::Char('x'));
    return kKeyEnter;
  });
  m.Then([&] {
    // Had a typed key ended the wait, this would be the next round.
    EXPECT_TRUE(m.RoundOver());
    EXPECT_EQ(m.move_starts.size(), 1u);
    // The wait for a key begins only after the last of the four typed keys, at 1600 ms, so each of
    // them came in before it.
    EXPECT_GT(m.backend.ElapsedMs() - laid_at, 1600);
    key_at = m.backend.ElapsedMs();
    return Key::Char('y');
  });
  std::int64_t next_round_at = 0;
  m.on_move = [&] {
    // Keeps the first moment of round two. If that round never began the value stays 0, and the
    // last comparison fails.
    if (m.move_starts.size() == 2 && next_round_at == 0) next_round_at = m.backend.ElapsedMs();
  };
  m.Run();
  EXPECT_GT(next_round_at, key_at);
}

// Refusing the abort does not return to the round-end wait: the key after N is already asked for
// within the next round.
TEST(Match, EscAfterARoundRefusedStartsTheNextRoundAtOnce) {
  Match m(HumanHolds({Heart(5)}));
  m.LayCard(Heart(5));
  m.Press(kKeyEsc);
  m.At([&] { EXPECT_TRUE(m.ConfirmShown()); }, Key::Char('N'));
  m.At(
      [&] {
        EXPECT_EQ(m.s().AbortFlag, 0);
        EXPECT_FALSE(m.RoundOver());
        // At least two, not exactly two: the computer lost and so starts the round, and may have
        // moved before the human is asked.
        EXPECT_GE(m.move_starts.size(), 2u);
        EXPECT_EQ(m.Text(19, 19, 44).find("Winnaar"), std::string::npos);
      },
      kKeyEsc);
  m.Run();
  EXPECT_EQ(m.s().AbortFlag, 1);
}

// Plays whole rounds by the rules on shuffled deals.
TEST(Match, HumanStartsTheFirstRoundAndTheLoserTheNext) {
  for (std::uint64_t seed : {1, 2, 3, 4}) {
    EngineGame m(false, seed);
    std::vector<int> starters, winners;
    bool round_starting = true;
    int asks_this_round = 0;
    // The flag is raised at each round end and dropped at the next move start, so just the first
    // mover of a round is recorded.
    m.on_move = [&] {
      if (round_starting) starters.push_back(m.s().Turn);
      round_starting = false;
    };
    m.fallback = [&]() -> Key {
      // The confirmation is checked first, because it opens over the round end and would otherwise
      // be taken for something else.
      if (m.ConfirmShown()) return Key::Char('J');
      // A guard against a round that never ends: it reports a failure and leaves with Esc, which
      // the confirmation check above then answers with J.
      if (++asks_this_round > 5000) {
        ADD_FAILURE() << "a round of seed " << seed << " did not end";
        return kKeyEsc;
      }
      if (m.RoundOver() && !round_starting) {
        // The winner is read from the empty hand and not from the score, so the score checks at
        // the end have an independent count to compare with.
        winners.push_back(m.s().HandCount(HUMAN) == 0 ? HUMAN : COMPUTER);
        EXPECT_EQ(m.Text(25, 7, 12), "SPELER :" + FormatNumber(m.s().HumanScore, 4));
        EXPECT_EQ(m.Text(25, 62, 14), "COMPUTER :" + FormatNumber(m.s().ComputerScore, 4));
        round_starting = true;
        asks_this_round = 0;
        // Esc after the third win ends the match before a fourth deal, which keeps starters and
        // winners at three entries each.
        return winners.size() == 3 ? kKeyEsc : kKeySpace;
      }
      return m.LegalKey();
    };
    m.Run();
    ASSERT_EQ(winners.size(), 3u) << seed;
    ASSERT_EQ(starters.size(), 3u) << seed;
    EXPECT_EQ(starters[0], HUMAN) << seed;
    // Compares each later starter with the loser of the round before: if the winner was 1, the
    // starter must be 2.
    for (int r = 1; r < 3; ++r) EXPECT_EQ(starters[r], 3 - winners[r - 1]) << seed << "," << r;
    int human = 0;
    for (int w : winners) human += w == HUMAN;
    EXPECT_EQ(m.s().HumanScore, human) << seed;
    EXPECT_EQ(m.s().ComputerScore, 3 - human) << seed;
    EXPECT_EQ(m.s().AbortFlag, 1);
  }
}

// Whole matches at every level: the rounds end, the pack stays whole at every move, and the
// computer of each level wins some rounds and loses some against a player by the rules.
TEST(Match, EveryLevelPlaysWholeMatches) {
  constexpr int kRounds = 12;
  for (const Level level : {Level::kEasy, Level::kNormal, Level::kHard}) {
    EngineGame m(false, 11);
    // The level is set on the built game before Run. The seed is the same for each level.
    m.game.opt.level = level;
    int asks_this_round = 0;
    m.fallback = [&]() -> Key {
      if (m.ConfirmShown()) return Key::Char('J');
      if (++asks_this_round > 5000) {
        ADD_FAILURE() << "a round at level " << static_cast<int>(level) << " did not end";
        return kKeyEsc;
      }
      if (m.RoundOver()) {
        asks_this_round = 0;
        return m.s().HumanScore + m.s().ComputerScore == kRounds ? kKeyEsc : kKeySpace;
      }
      return m.LegalKey();
    };
    m.Run();
    EXPECT_EQ(m.s().HumanScore + m.s().ComputerScore, kRounds) << static_cast<int>(level);
    EXPECT_GT(m.s().ComputerScore, 0) << static_cast<int>(level);
    EXPECT_GT(m.s().HumanScore, 0) << static_cast<int>(level);
    // Makes sure the loop below has plenty of recorded states to check and does not pass on an
    // almost empty list.
    ASSERT_GT(m.move_starts.size(), 100u);
    for (const GameState& s : m.move_starts) {
      ASSERT_EQ(RoundInvariantError(s), "") << "level " << static_cast<int>(level);
    }
  }
}

// The abort from every place that asks for the confirmation: each returns from the match with
// AbortFlag set, the game left as it was, and no further move.
TEST(Abort, DuringTheKeyDrainBeforeTheDeal) {
  // No deal is stacked, as the abort comes before any cards are dealt. The typed key's time counts
  // from the start of the backend's clock.
  Match m;
  m.backend.TypeAt(200, kKeyEsc);  // in the first pause
  m.At([&] { EXPECT_EQ(m.s().HandCount(HUMAN), 0) << "not dealt yet"; }, Key::Char('J'));
  m.Run();
  EXPECT_EQ(m.s().AbortFlag, 1);
  EXPECT_EQ(m.s().HandCount(HUMAN), 0);
  EXPECT_TRUE(m.move_starts.empty());
}

TEST(Abort, DuringTheDeal) {
  Match m;
  m.backend.TypeAt(750, kKeyEsc);  // in the pause just before the deal
  // The Esc is typed before the deal but acted on only after it: both the full hand and the
  // question are there. The small j confirms as well as the capital.
  m.At([&] { EXPECT_EQ(m.s().HandCount(HUMAN), 8) << "dealt"; }, Key::Char('j'));
  m.Run();
  EXPECT_EQ(m.s().AbortFlag, 1);
  EXPECT_TRUE(m.move_starts.empty());
  EXPECT_FALSE(m.ConfirmShown());
}

TEST(Abort, DuringTheHumansTurn) {
  Match m(HumanHolds({Heart(5), Spade(3)}));
  m.Press(kKeyRight);
  m.Press(kKeyEsc);
  m.At([&] { EXPECT_TRUE(m.ConfirmShown()); }, Key::Char('J'));
  m.Run();
  EXPECT_EQ(m.s().AbortFlag, 1);
  EXPECT_EQ(m.move_starts.size(), 1u);
  // The step to the right before the Esc is kept, so the abort leaves the cursor where the player
  // had it.
  EXPECT_EQ(m.s().CursorSlot, 2);
  EXPECT_FALSE(m.ConfirmShown());
  // Right, Esc and J: after the confirmation no further key is asked for.
  EXPECT_EQ(m.backend.PlayerAsked(), 3);
}

TEST(Abort, DuringTheHumansPenaltyDraw) {
  StackedDeal d = HumanHolds({Heart(5), Spade(kRank9)}, Club(kRank2));
  d.penalty = 2;
  Match m(d);
  m.Then([&] {
    m.backend.TypeAt(m.backend.ElapsedMs() + 500, kKeyEsc);  // while the first card comes in
    return kKeySpace;
  });
  m.At([&] { EXPECT_EQ(m.s().TakingPenalty, 1); }, Key::Char('J'));
  m.Run();
  EXPECT_EQ(m.s().AbortFlag, 1);
  EXPECT_EQ(m.s().TakingPenalty, 0);
  // Two cards were held and two were due. The first had come in when the Esc was seen, the second
  // is no longer drawn: 2 + 1 = 3.
  EXPECT_EQ(m.s().HandCount(HUMAN), 3);
  EXPECT_EQ(m.move_starts.size(), 1u);
}

TEST(Abort, DuringTheComputersPenaltyDraw) {
  StackedDeal d = HumanHolds({Heart(5), Spade(kRank9)}, Club(kRank2));
  d.computer = {Heart(6), Spade(kRank10), Diamond(13)};
  d.computer_size = 3;
  d.penalty = 2;
  d.turn = COMPUTER;
  Match m(d);
  m.on_move = [&] {
    // The time is relative to the move start, because the pauses before the deal have already
    // passed. Only the first move types the Esc.
    if (m.move_start_calls == 1) m.backend.TypeAt(m.backend.ElapsedMs() + 500, kKeyEsc);
  };
  m.At([&] { EXPECT_EQ(m.s().TakingPenalty, 1); }, Key::Char('J'));
  m.Run();
  EXPECT_EQ(m.s().AbortFlag, 1);
  EXPECT_EQ(m.s().TakingPenalty, 0);
  // Again one of the two penalty cards arrives, 3 + 1 = 4. The player is asked once in the whole
  // match, for the confirmation.
  EXPECT_EQ(m.s().HandCount(COMPUTER), 4);
  EXPECT_EQ(m.move_starts.size(), 1u);
  EXPECT_EQ(m.backend.PlayerAsked(), 1);
}

TEST(Abort, EscTypedDuringTheComputersMove) {
  StackedDeal d = HumanHolds({Heart(5), Spade(kRank9)});
  d.computer = {Heart(4), Spade(kRank10), Diamond(13)};
  d.computer_size = 3;
  d.turn = COMPUTER;
  Match m(d);
  m.on_move = [&] {
    if (m.move_start_calls == 1) {
      // The x typed ahead of the Esc must not hide it: other keys are passed over and the Esc
      // still opens the confirmation.
      m.backend.TypeAt(m.backend.ElapsedMs() + 100, Key::Char('x'));
      m.backend.TypeAt(m.backend.ElapsedMs() + 200, kKeyEsc);
    }
  };
  m.At([&] { EXPECT_TRUE(m.ConfirmShown()); }, Key::Char('J'));
  m.Run();
  EXPECT_EQ(m.s().AbortFlag, 1);
  // The move is finished before the question comes, so the hand goes from three cards to two.
  EXPECT_EQ(m.s().HandCount(COMPUTER), 2) << "the computer laid its heart";
  EXPECT_EQ(m.move_starts.size(), 1u);
  EXPECT_EQ(m.backend.PlayerAsked(), 1);
}

TEST(Abort, InTheSuitWindow) {
  Match m(HumanHolds({Club(kRankJack), Heart(5)}));
  m.LayCard(Club(kRankJack));
  m.At([&] { EXPECT_TRUE(m.SuitWindowShown()); }, kKeyEsc);
  m.Press(Key::Char('J'));
  m.Run();
  EXPECT_EQ(m.s().AbortFlag, 1);
  EXPECT_EQ(m.s().OpenRank, kRankJack);
  // No suit was named: the jack's own suit is in force.
  EXPECT_EQ(m.s().ActiveSuit, 3);
  EXPECT_EQ(m.s().SuitRequested, 0);
  EXPECT_EQ(m.move_starts.size(), 1u);
  // The abort leaves the suit window standing on the screen.
  EXPECT_TRUE(m.SuitWindowShown());
}

TEST(Abort, AtTheRoundEnd) {
  Match m(HumanHolds({Heart(5)}));
  m.LayCard(Heart(5));
  m.At([&] { EXPECT_TRUE(m.RoundOver()); }, kKeyEsc);
  m.Press(Key::Char('J'));
  m.Run();
  EXPECT_EQ(m.s().AbortFlag, 1);
  // The win is counted before the key is awaited, so the abort does not take it back.
  EXPECT_EQ(m.s().HumanScore, 1);
  EXPECT_EQ(m.move_starts.size(), 1u);
  EXPECT_EQ(m.Text(19, 19, 44), kHumanWins);
}

TEST(Abort, EveryMatchStartsAfresh) {
  Match m(HumanHolds({Heart(5)}));
  m.LayCard(Heart(5));
  m.Press(kKeyEsc);
  m.Press(Key::Char('J'));
  m.Run();
  ASSERT_EQ(m.s().HumanScore, 1);
  // The finished match leaves the flag at 1, so it is cleared by hand before the second Run.
  // Clearing the recorded moves makes entry 0 the first move of the new match.
  m.s().AbortFlag = 0;
  m.move_starts.clear();
  m.Press(kKeyEsc);
  m.Press(Key::Char('J'));
  m.Run();
  ASSERT_EQ(m.move_starts.size(), 1u);
  EXPECT_EQ(m.move_starts[0].HumanScore, 0);
  EXPECT_EQ(m.move_starts[0].Turn, HUMAN);
  // Eight cards and not one: the stacked deal was used up by the first match.
  EXPECT_EQ(m.move_starts[0].HandCount(HUMAN), 8);
  EXPECT_EQ(m.Text(25, 7, 12), "SPELER :   0");
}

}  // namespace
}  // namespace torvel::testing
