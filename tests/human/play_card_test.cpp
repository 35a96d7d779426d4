// Laying a card of the human's hand: the pot, the hand, the open card and the card's effect.
#include "human/play_card.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"
#include "table/game_screen.h"
#include "table/hands.h"

namespace torvel::testing {
namespace {

// These tests lay one card straight through PlayHumanCard, without running a match around it.
// Building a Table puts a dealt round into the state, leaves the row unscrolled with slot 1
// selected, draws the screen and clears the tones, so that tones read afterwards belong to the
// lay. Keys and checks meant for the suit window have to be queued before the lay, which does not
// return until that window is answered. The tests then read the game state, the screen cells and
// the recorded tones.
struct Table : EngineGame {
  explicit Table(const StackedDeal& d) {
    ApplyDeal(game.s, d);
    game.s.ScrollOffset = 1;
    game.s.CursorSlot = 1;
    DrawGameScreen(game);
    DrawHands(game);
    InstallPlayer();
    backend.ClearTones();
  }
  // The hand position of a card, 0 when it is not held.
  int Find(Card c) {
    // Positions start at 1, which leaves 0 free as the answer for a missing card. Of two equal
    // cards, such as two jokers, the lower position is returned.
    for (int i = 1; i <= s().HandCount(HUMAN); ++i)
      if (s().HandSuit(HUMAN, i) == c.suit && s().HandRank(HUMAN, i) == c.rank) return i;
    return 0;
  }
  void Lay(Card c) {
    const int position = Find(c);
    // A fatal assertion leaves only this method: a missing card is reported and nothing is laid,
    // but the calling test still runs its remaining checks.
    ASSERT_GT(position, 0);
    PlayHumanCard(game, position);
  }
};

std::vector<Card> Cards(std::initializer_list<Card> cards) {
  return cards;
}

TEST(PlayHumanCard, OldOpenCardGoesUnderThePot) {
  StackedDeal d;
  d.human = Cards({Heart(3), Heart(4), Heart(5), Heart(6), Spade(3), Spade(4), Spade(5), Spade(6),
                   Club(3), Club(4)});
  d.computer =
      Cards({Diamond(3), Diamond(4), Diamond(5), Diamond(6), Diamond(9), Diamond(10), Diamond(11)});
  d.computer_size = 7;
  d.open = Heart(kRank9);
  Table t(d);
  // The pack has 54 cards: 10 with the human, 7 with the computer and 1 open leave 36.
  ASSERT_EQ(PotCount(t.s()), 36);
  t.Lay(Heart(5));
  // The bottom of the pot is its highest filled position, so the old 9 lands at 37, right behind
  // the 36 cards, and 38 must stay empty.
  EXPECT_EQ(t.s().PotSuit(37), 2);
  EXPECT_EQ(t.s().PotRank(37), kRank9);
  EXPECT_EQ(t.s().PotSuit(38), 0);
  EXPECT_EQ(t.s().OpenSuit, 2);
  // Ranks run one below the printed number: rank 5 is the 6 of hearts, which is why the screen
  // check below looks for a 6.
  EXPECT_EQ(t.s().OpenRank, 5);
  EXPECT_EQ(t.s().HandCount(HUMAN), 9);
  EXPECT_EQ(RoundInvariantError(t.s()), "");
  EXPECT_EQ(t.Find(Heart(5)), 0);
  // The flash ends with the card face up where it lay (slot 3), then the two tones.
  EXPECT_EQ(t.Text(20, 22, 5), "  6  ");
  EXPECT_EQ(t.con.CharAt(18, 24), 3);
  const auto& tones = t.backend.Tones();
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_EQ(tones[0].hz, 500);
  EXPECT_EQ(tones[0].ticks, 1);
  EXPECT_EQ(tones[1].hz, 800);
  EXPECT_EQ(tones[1].ticks, 1);
  // The tones must wait for the flash to finish; a tone at the start of the lay would carry a much
  // earlier time.
  EXPECT_GE(tones[0].at_ms, 600);
}

TEST(PlayHumanCard, LastCardClosesTheGap) {
  StackedDeal d;
  d.human = Cards({Heart(13), Heart(12), Heart(5), Spade(kRank9), Club(4), Club(3)});
  d.open = Heart(kRank9);
  Table t(d);
  // Position 3 holds the 6 of hearts. The 4 of clubs moves from position 6 into the gap and the
  // other cards stay put; shifting the whole tail down would put the 9 of spades at 3 instead.
  PlayHumanCard(t.game, 3);
  EXPECT_EQ(t.s().HandCount(HUMAN), 5);
  EXPECT_EQ(t.s().HandSuit(HUMAN, 3), 3);
  EXPECT_EQ(t.s().HandRank(HUMAN, 3), 3);
  EXPECT_EQ(t.s().HandSuit(HUMAN, 6), 0);
  EXPECT_EQ(t.s().HandRank(HUMAN, 6), 0);
  EXPECT_EQ(t.s().HandRank(HUMAN, 2), 12);
  EXPECT_EQ(t.s().HandRank(HUMAN, 4), kRank9);
}

TEST(PlayHumanCard, FlashesWhereTheCardLiesInAScrolledRow) {
  StackedDeal d;
  for (int r = 13; r >= 2; --r) d.human.push_back(Heart(r));  // 12 hearts, ace first
  // The 2 of hearts is the one heart the hand leaves over, so no card occurs twice in the deal.
  d.open = Heart(1);
  Table t(d);
  t.s().ScrollOffset = 2;
  DrawHands(t.game);
  // Position 5 (the 10 of hearts) lies in slot 4, column 29; the flash ends with it face up there.
  PlayHumanCard(t.game, 5);
  EXPECT_EQ(t.Text(20, 30, 5), "  10 ");
  EXPECT_EQ(t.con.CharAt(18, 32), 3);
  EXPECT_EQ(t.s().OpenRank, kRank10);
  EXPECT_EQ(t.s().ExtraTurn, 0);
}

// A 2 adds 2 to the pending penalty and a joker adds 5, so a 2 on a penalty of 5 gives 7 and a
// joker on it gives 10. The suit in force becomes that of the laid card, 5 for a joker, and a 7 or
// an 8 sets the extra turn.
TEST(PlayHumanCard, EffectsOfTheCards) {
  struct Case {
    const char* what;
    Card open;
    int penalty;
    Card card;
    int active_suit, penalty_after, extra_turn;
  } cases[] = {
      {"a 2", Heart(kRank9), 0, Heart(kRank2), 2, 2, 0},
      {"a 2 answers a 2", Club(kRank2), 2, Heart(kRank2), 2, 4, 0},
      {"a 2 answers a joker", Joker(), 5, Spade(kRank2), 1, 7, 0},
      {"a joker answers a joker", Joker(), 5, Joker(), 5, 10, 0},
      {"a joker answers a 2", Club(kRank2), 2, Joker(), 5, 7, 0},
      {"a joker", Heart(kRank9), 0, Joker(), 5, 5, 0},
      {"a 7", Heart(kRank9), 0, Heart(kRank7), 2, 0, 1},
      {"an 8", Spade(kRank8), 0, Club(kRank8), 3, 0, 1},
      {"a plain card", Heart(kRank9), 0, Spade(kRank9), 1, 0, 0},
  };
  for (const Case& c : cases) {
    StackedDeal d;
    // The two diamonds occur in no case, and they keep the tested card from being the last one in
    // the hand.
    d.human = Cards({c.card, Diamond(13), Diamond(12)});
    d.open = c.open;
    d.penalty = c.penalty;
    Table t(d);
    // Cleared first, so that the 0 expected after the lay shows that none of these cards names a
    // suit.
    t.s().SuitRequested = 0;
    t.Lay(c.card);
    EXPECT_EQ(t.s().ActiveSuit, c.active_suit) << c.what;
    EXPECT_EQ(t.s().PenaltyCount, c.penalty_after) << c.what;
    EXPECT_EQ(t.s().ExtraTurn, c.extra_turn) << c.what;
    EXPECT_EQ(t.s().SuitRequested, 0) << c.what;
    EXPECT_EQ(t.s().OpenSuit, c.card.suit) << c.what;
    EXPECT_EQ(RoundInvariantError(t.s()), "") << c.what;
  }
}

TEST(PlayHumanCard, SevenWithNineCardsGivesAnotherMove) {
  StackedDeal d;
  d.human = Cards(
      {Heart(kRank7), Heart(3), Heart(4), Spade(3), Spade(4), Spade(5), Club(3), Club(4), Club(5)});
  d.open = Heart(kRank9);
  Table t(d);
  t.Lay(Heart(kRank7));
  EXPECT_EQ(t.s().ExtraTurn, 1);
  EXPECT_EQ(t.s().HandCount(HUMAN), 8);
}

TEST(PlayHumanCard, JackAsLastCardOpensNoWindow) {
  StackedDeal d;
  d.human = Cards({Club(kRankJack)});
  d.open = Heart(kRank9);
  d.suit_requested = 0;
  Table t(d);
  // Replaces the player after the table is built, because the constructor installs its own. Enter
  // closes the suit window, so a window opened by mistake fails the test without hanging it.
  t.backend.player = [] {
    ADD_FAILURE() << "the suit window waited for a key";
    return kKeyEnter;
  };
  t.Lay(Club(kRankJack));
  EXPECT_EQ(t.backend.PlayerAsked(), 0);
  EXPECT_EQ(t.s().HandCount(HUMAN), 0);
  EXPECT_EQ(t.s().ActiveSuit, 3);
  EXPECT_EQ(t.s().SuitRequested, 0);
  EXPECT_FALSE(t.SuitWindowShown());
}

TEST(PlayHumanCard, JackWithCardsLeftAsksForTheSuit) {
  StackedDeal d;
  d.human = Cards({Club(kRankJack), Diamond(4), Spade(13)});
  d.open = Club(kRank9);
  Table t(d);
  t.Then([&] {
    // The table already shows the jack open and the shortened hand.
    EXPECT_TRUE(t.SuitWindowShown());
    EXPECT_EQ(t.Text(15, 32, 7), "└═════┘");
    EXPECT_EQ(t.Text(14, 33, 5), "  B  ");
    // Columns 21 to 27 are slot 3. With two of the three cards left, that slot has to be blank
    // before the window waits for its first key.
    EXPECT_EQ(t.Text(17, 21, 7), "       ");
    EXPECT_EQ(t.s().HandCount(HUMAN), 2);
    return kKeyRight;
  });
  // This is the second right, after the one the check above returns: from diamonds over clubs to
  // hearts, suit 2.
  t.Press(kKeyRight);
  t.Press(kKeyEnter);
  t.Lay(Club(kRankJack));
  EXPECT_EQ(t.s().SuitRequested, 2);
  EXPECT_EQ(t.s().ActiveSuit, 2);
  EXPECT_EQ(t.s().PenaltyCount, 0);
  EXPECT_EQ(RoundInvariantError(t.s()), "");
  // The box with the named suit stands in columns 25 to 29, which the suit window also covers, so
  // the hands are drawn again before looking for it.
  DrawHands(t.game);
  EXPECT_EQ(t.Text(12, 25, 5), "┌───┐");
  EXPECT_EQ(t.con.CharAt(13, 27), 3);
  EXPECT_EQ(t.Attr(13, 27), Attr(4, 0));
}

// The abort leaves no suit named, so the jack counts as laid without a choice: its own suit is in
// force (also after a joker, whose 5 would otherwise stay on an open jack).
TEST(PlayHumanCard, AbortInTheSuitWindowLeavesTheJacksOwnSuit) {
  for (const Card open : {Heart(kRank9), Joker()}) {
    StackedDeal d;
    d.human = Cards({Club(kRankJack), Diamond(4)});
    d.open = open;
    d.suit_requested = 0;
    Table t(d);
    // Esc asks for confirmation and J gives it. Both keys are queued before the lay because the
    // window reads them while it runs.
    t.Press(kKeyEsc);
    t.Press(Key::Char('J'));
    t.Lay(Club(kRankJack));
    EXPECT_EQ(t.s().AbortFlag, 1);
    EXPECT_EQ(t.s().ActiveSuit, 3);
    EXPECT_EQ(t.s().SuitRequested, 0);
    EXPECT_EQ(t.s().OpenSuit, 3);
    EXPECT_EQ(t.s().OpenRank, kRankJack);
    // The abort does not take the jack back: it stays open and one card remains in the hand.
    EXPECT_EQ(t.s().HandCount(HUMAN), 1);
    EXPECT_EQ(RoundInvariantError(t.s()), "");
  }
}

}  // namespace
}  // namespace torvel::testing
