/*
 * Runs ShuffleAndDeal on headless games with chosen seeds and checks the state it leaves: hands of
 * eight, one open card, the pot, the suit and penalty fields, and the abort flag. A seed fixes the
 * whole deal, so tests can replay the generator beside the game, search for a seed that turns up a
 * wanted card, or compare two games. RoundInvariantError serves as the general check of a sound
 * round, and a test of its own spoils good deals one way at a time to see that it notices. Later
 * tests type keys ahead of the deal to exercise its keyboard drain and abort question, and the
 * last one reads the drawn table back from the screen.
 */
#include "deal/deal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "console/keys.h"
#include "console/random.h"
#include "record/cards.h"
#include "support/game_fixture.h"
#include "table/game_screen.h"
#include "table/hands.h"

namespace torvel {
namespace {

using testing::HeadlessGame;

// Everything a deal hands out, for comparing two deals.
std::vector<Int> DealtCards(const GameState& s) {
  // The order is fixed: the hands of players 1 and 2, the open card, then all 54 pot positions.
  // Empty pot positions go in as they stand, so two deals compare equal only if their unused
  // places agree as well.
  std::vector<Int> out;
  for (int p = 1; p <= 2; ++p) {
    for (int i = 1; i <= s.HandCount(p); ++i) {
      out.push_back(s.HandSuit(p, i));
      out.push_back(s.HandRank(p, i));
    }
  }
  out.push_back(s.OpenSuit);
  out.push_back(s.OpenRank);
  for (int k = 1; k <= kPackSize; ++k) {
    out.push_back(s.PotSuit(k));
    out.push_back(s.PotRank(k));
  }
  return out;
}

TEST(ShuffleAndDeal, EveryCardOnceAndThePotPackedOverManySeeds) {
  // The pot size follows from the pack: 54 cards less 8 for each hand and 1 open card leaves 37.
  // Positions 38 to 54 must then be zero in both suit and rank.
  for (std::uint64_t seed = 1; seed <= 500; ++seed) {
    HeadlessGame t(false, seed);
    ShuffleAndDeal(t.game);
    const auto& s = t.s();
    ASSERT_EQ(RoundInvariantError(s), "") << "seed " << seed;
    EXPECT_EQ(s.HandCount(COMPUTER), 8);
    EXPECT_EQ(s.HandCount(HUMAN), 8);
    EXPECT_EQ(PotCount(s), 37);
    for (int k = 1; k <= 37; ++k) EXPECT_NE(s.PotSuit(k), 0) << "seed " << seed << " pot " << k;
    for (int k = 38; k <= kPackSize; ++k) {
      EXPECT_EQ(s.PotSuit(k), 0) << "seed " << seed << " pot " << k;
      EXPECT_EQ(s.PotRank(k), 0) << "seed " << seed << " pot " << k;
    }
    // Indexed by card number, so slot 0 stays unused. With 54 deck positions counted, a 1 in each
    // of the slots 1 to 54 means the deck is a permutation of the pack.
    std::array<int, kPackSize + 1> seen{};
    for (int i = 1; i <= kPackSize; ++i) ++seen[static_cast<std::size_t>(s.Deck(i))];
    for (int n = 1; n <= kPackSize; ++n) ASSERT_EQ(seen[static_cast<std::size_t>(n)], 1) << n;
    EXPECT_EQ(s.ActiveSuit, s.OpenSuit);
    EXPECT_EQ(s.SuitRequested, 0);
    EXPECT_EQ(s.PenaltyCount, 0);
    EXPECT_EQ(s.AbortFlag, 0);
  }
}

// The deck comes from one RandomInt(54) per position, 1 to 54, over the whole deck each time,
// and is dealt in deck order: computer 1-8, human 9-16, open card 17, pot from 18 down.
TEST(ShuffleAndDeal, FollowsTheDrawsOfTheGeneratorInDeckOrder) {
  for (std::uint64_t seed : {3u, 77u, 4096u}) {
    HeadlessGame t(false, seed);
    Random reference;
    reference.Seed(seed);
    std::array<int, kPackSize + 1> deck{};
    // The replay has to start from the pack in number order, since the same swaps applied to
    // another starting order would give another deck.
    for (int i = 1; i <= kPackSize; ++i) deck[static_cast<std::size_t>(i)] = i;
    for (int i = 1; i <= kPackSize; ++i) {
      // The partner may lie before, at or after position i, and a draw equal to i leaves the card
      // in place. Drawing from the remaining positions alone would use the numbers differently and
      // end in another deck.
      std::swap(deck[static_cast<std::size_t>(i)],
                deck[static_cast<std::size_t>(reference.NextInt(kPackSize))]);
    }
    ShuffleAndDeal(t.game);
    const auto& s = t.s();
    for (int i = 1; i <= kPackSize; ++i) ASSERT_EQ(s.Deck(i), deck[static_cast<std::size_t>(i)]);
    auto card = [&](int position) { return DecodeCard(deck[static_cast<std::size_t>(position)]); };
    for (int i = 1; i <= 8; ++i) {
      EXPECT_EQ((Card{s.HandSuit(COMPUTER, i), s.HandRank(COMPUTER, i)}), card(i));
      EXPECT_EQ((Card{s.HandSuit(HUMAN, i), s.HandRank(HUMAN, i)}), card(8 + i));
    }
    EXPECT_EQ((Card{s.OpenSuit, s.OpenRank}), card(17));
    // Pot position 1, the top, is deck card 18, and position 37 is deck card 54, the last.
    for (int k = 1; k <= 37; ++k) EXPECT_EQ((Card{s.PotSuit(k), s.PotRank(k)}), card(17 + k));
    // Exactly 54 draws: the next one is the generator's 55th.
    EXPECT_EQ(t.con.RandomInt(1000), reference.NextInt(1000));
  }
}

TEST(ShuffleAndDeal, SameSeedSameDealDifferentSeedsDifferentDeals) {
  HeadlessGame a(false, 12345), b(false, 12345), c(false, 12346);
  ShuffleAndDeal(a.game);
  ShuffleAndDeal(b.game);
  ShuffleAndDeal(c.game);
  EXPECT_EQ(DealtCards(a.s()), DealtCards(b.s()));
  EXPECT_NE(DealtCards(a.s()), DealtCards(c.s()));
  // Successive rounds of one match differ too.
  const auto first = DealtCards(a.s());
  // The game is not seeded again, so this deal goes on from where the first one left the
  // generator.
  ShuffleAndDeal(a.game);
  EXPECT_NE(DealtCards(a.s()), first);
}

// The first seed whose first deal turns up a card matching `wanted`.
template <typename Predicate>
std::uint64_t SeedTurningUp(Predicate wanted) {
  // Each try builds a new game, so the seed found is good only for the first deal of a game built
  // the same way. Seed 0 is never tried, which leaves 0 free to mean that no seed matched; callers
  // must check for it.
  for (std::uint64_t seed = 1; seed < 100000; ++seed) {
    HeadlessGame t(false, seed);
    ShuffleAndDeal(t.game);
    if (wanted(t.s())) return seed;
  }
  return 0;
}

TEST(ShuffleAndDeal, AnOpenJokerOrJackOrTwoHasNoEffect) {
  struct Case {
    const char* name;
    bool (*wanted)(const GameState&);
    Int active_suit;  // 0: the open card's own suit
  };
  const std::vector<Case> cases = {
      {"joker", [](const GameState& s) { return s.OpenSuit == kJokerSuit; }, kJokerSuit},
      {"jack", [](const GameState& s) { return s.OpenRank == kRankJack; }, 0},
      {"two", [](const GameState& s) { return s.OpenRank == kRank2; }, 0},
      {"seven", [](const GameState& s) { return s.OpenRank == kRank7; }, 0},
  };
  for (const auto& c : cases) {
    const std::uint64_t seed = SeedTurningUp(c.wanted);
    ASSERT_NE(seed, 0u) << c.name;
    // Built with the same arguments as in the search, so the same card turns up. The assertion
    // after the deal confirms that the leftovers set here did not change that.
    HeadlessGame t(false, seed);
    // Leftovers of a round that ended with a jack's suit choice and a pending penalty.
    t.s().SuitRequested = 3;
    t.s().ActiveSuit = 3;
    t.s().PenaltyCount = 7;
    ShuffleAndDeal(t.game);
    const auto& s = t.s();
    ASSERT_TRUE(c.wanted(s)) << c.name;
    EXPECT_EQ(s.ActiveSuit, c.active_suit != 0 ? c.active_suit : s.OpenSuit) << c.name;
    EXPECT_EQ(s.SuitRequested, 0) << c.name;
    EXPECT_EQ(s.PenaltyCount, 0) << c.name;
    EXPECT_EQ(RoundInvariantError(s), "") << c.name;
  }
}

TEST(ShuffleAndDeal, ADealAfterALongRoundStartsClean) {
  HeadlessGame t(false, 9);
  auto& s = t.s();
  // A round that ended with 30 cards in a hand and an almost empty pot.
  s.HandCount(HUMAN) = 30;
  // Thirty copies of one card could not occur in play; they only need to be recognisable remains
  // that the deal must replace.
  for (int i = 1; i <= 30; ++i) {
    s.HandSuit(HUMAN, i) = 4;
    s.HandRank(HUMAN, i) = 13;
  }
  for (int k = 1; k <= kPackSize; ++k) {
    s.PotSuit(k) = k <= 3 ? 2 : 0;
    s.PotRank(k) = k <= 3 ? 5 : 0;
  }
  s.SuitRequested = 1;
  s.PenaltyCount = 12;
  ShuffleAndDeal(t.game);
  EXPECT_EQ(RoundInvariantError(s), "");
  EXPECT_EQ(s.HandCount(HUMAN), 8);
  // Position 38 is the first one past the 37 cards of a new pot.
  EXPECT_EQ(s.PotSuit(38), 0);
}

// The round check the fuzz target and the soak tests rely on names each way a round can be
// broken, from a sound deal with one thing spoiled.
TEST(RoundInvariant, NamesEachWayARoundIsBroken) {
  // The message is only a fragment to be found in the error, because the rest can depend on which
  // cards the seed dealt.
  struct Case {
    const char* spoil;
    void (*apply)(GameState&);
    const char* message;
  };
  const Case cases[] = {
      {"no card in a hand", [](GameState& s) { s.HandSuit(HUMAN, 3) = 0; },
       "no valid card in a hand (0,"},
      {"a card twice",
       [](GameState& s) {
         // The human's first card is overwritten by the computer's, so one card is now there twice
         // and another is gone. The expected text gives no count, which lets either of them be the
         // one reported.
         s.HandSuit(HUMAN, 1) = s.HandSuit(COMPUTER, 1);
         s.HandRank(HUMAN, 1) = s.HandRank(COMPUTER, 1);
       },
       " seen "},
      {"a third joker",
       [](GameState& s) {
         // The joker replaces a plain open card, which then appears nowhere, hence the count of 0.
         // The active suit is changed along with it so that it still agrees with an open joker and
         // the card count is what fails.
         s.OpenSuit = kJokerSuit;
         s.OpenRank = kJokerRank;
         s.ActiveSuit = kJokerSuit;
       },
       " seen 0 times"},
      {"a gap in the pot", [](GameState& s) { s.PotSuit(5) = 0; }, "gap in the pot at position 5"},
      {"a card below the pot", [](GameState& s) { s.PotSuit(kPackSize) = 1; },
       "card below the bottom of the pot"},
      {"an open joker without its suit", [](GameState& s) { s.ActiveSuit = kJokerSuit; },
       "does not match an open joker"},
      {"a penalty without a 2", [](GameState& s) { s.PenaltyCount = 2; },
       "a penalty is pending while no 2 or joker lies open"},
      {"a requested suit without a jack", [](GameState& s) { s.SuitRequested = s.ActiveSuit; },
       "a suit is requested without an open jack"},
  };
  // A new deal for each case keeps one spoiled field from showing up in the next.
  for (const auto& c : cases) {
    HeadlessGame t(false, 5);
    ShuffleAndDeal(t.game);
    GameState& s = t.s();
    // An empty error before the change ties the error found afterwards to that change.
    ASSERT_EQ(RoundInvariantError(s), "");
    // The deal's open card is plain, so that the rules' checks below have something to find.
    ASSERT_NE(s.OpenRank, kRank2);
    ASSERT_NE(s.OpenRank, kRankJack);
    ASSERT_NE(s.OpenSuit, kJokerSuit);
    c.apply(s);
    const std::string error = RoundInvariantError(s);
    EXPECT_NE(error.find(c.message), std::string::npos) << c.spoil << ": \"" << error << '"';
  }
}

TEST(ShuffleAndDeal, KeysTypedBeforeTheDrainAreDropped) {
  HeadlessGame t;
  // The J is among them to show that it confirms nothing unless an Esc has asked the question
  // first.
  for (const Key& key : {Key::Char('a'), kKeyEnter, kKeySpace, kKeyLeft, Key::Char('J')})
    t.backend.Type(key);
  ShuffleAndDeal(t.game);
  EXPECT_EQ(t.backend.KeysLeft(), 0u);
  EXPECT_EQ(t.s().AbortFlag, 0);
  EXPECT_EQ(t.backend.KeyWaits(), 0);  // the drain never waits
}

TEST(ShuffleAndDeal, AnEscInTheBufferAsksAndJAborts) {
  HeadlessGame t;
  t.backend.Type(Key::Char('x'));
  t.backend.Type(kKeyEsc);
  t.backend.Type(kKeySpace);
  // Scripted for a wait, the answer is not in the buffer with the other keys but arrives once the
  // question waits for it. The space typed behind Esc must not count as an answer.
  t.backend.TypeWhenWaiting(Key::Char('j'));
  ShuffleAndDeal(t.game);
  EXPECT_EQ(t.s().AbortFlag, 1);
  // The new deal is in place all the same.
  EXPECT_EQ(RoundInvariantError(t.s()), "");
  EXPECT_EQ(t.backend.KeysLeft(), 0u);
}

TEST(ShuffleAndDeal, ARefusedAbortIsConsumedAndTheDealStands) {
  HeadlessGame t;
  t.backend.Type(Key::Char('a'));
  t.backend.Type(kKeyEsc);
  t.backend.TypeWhenWaiting(Key::Char('x'));  // refused with a click
  t.backend.TypeWhenWaiting(Key::Char('N'));
  ShuffleAndDeal(t.game);
  EXPECT_EQ(t.s().AbortFlag, 0);
  EXPECT_EQ(t.backend.KeysLeft(), 0u);
  // Exactly one tone: the click for the x. The N that refuses the abort makes none. The size is
  // asserted first because the next check reads element 0.
  ASSERT_EQ(t.backend.Tones().size(), 1u);
  EXPECT_EQ(t.backend.Tones()[0].hz, 200);
  EXPECT_EQ(RoundInvariantError(t.s()), "");
  // The confirmation window is gone again.
  EXPECT_EQ(t.Text(13, 28, 26), std::string(26, ' '));
}

// A round's first picture, as the match loop makes it: deal, sort, draw.
TEST(ShuffleAndDeal, TheSortedDealShowsOnTheTable) {
  // Indexed by rank less one: rank 1 is the 2, rank 9 gives labels[8], the 10, rank 13 is the ace
  // and rank 14 the joker.
  const std::vector<std::string> labels = {"  2  ", "  3  ", "  4  ", "  5  ", "  6  ",
                                           "  7  ", "  8  ", "  9  ", "  10 ", "  B  ",
                                           "  V  ", "  H  ", "  A  ", "JOKER"};
  for (std::uint64_t seed : {1u, 2u, 31u}) {
    HeadlessGame t(false, seed);
    auto& s = t.s();
    DrawGameScreen(t.game);
    ShuffleAndDeal(t.game);
    SortHands(t.s());
    // With the offset at 1, slot n shows card n of the sorted hand, which the loop over the slots
    // relies on.
    s.ScrollOffset = 1;
    DrawHands(t.game);
    for (int slot = 1; slot <= 8; ++slot) {
      // Cards are 7 columns wide with one column between them: slot 1 starts at column 5 and slot
      // 8 at 61. A ninth would start at 69, which is checked to be blank after the loop.
      const int column = 8 * slot - 3;
      EXPECT_EQ(t.Text(5, column, 7), "▓▓▓▓▓▓▓") << seed << " slot " << slot;
      EXPECT_EQ(t.con.CharAt(18, column + 3), s.SuitSymbol(s.HandSuit(HUMAN, slot)));
      EXPECT_EQ(t.Attr(18, column + 3), testing::Attr(s.SuitColor(s.HandSuit(HUMAN, slot)), 0));
      EXPECT_EQ(t.Text(20, column + 1, 5),
                labels[static_cast<std::size_t>(s.HandRank(HUMAN, slot) - 1)]);
    }
    EXPECT_EQ(t.Text(5, 69, 7), std::string(7, ' '));
    EXPECT_EQ(t.Text(17, 69, 7), std::string(7, ' '));
    EXPECT_EQ(t.con.CharAt(12, 35), s.SuitSymbol(s.OpenSuit));
    EXPECT_EQ(t.Text(14, 33, 5), labels[static_cast<std::size_t>(s.OpenRank - 1)]);
    EXPECT_EQ(t.Text(11, 42, 7), "▓▓▓▓▓▓▓");
    // A pending penalty shows its count in these ten cells, so after a deal they must be blank.
    EXPECT_EQ(t.Text(13, 52, 10), std::string(10, ' '));
    EXPECT_EQ(t.Text(13, 25, 5), std::string(5, ' '));
    EXPECT_EQ(t.Text(19, 3, 1) + t.Text(19, 77, 1) + t.Text(7, 77, 1), "   ");
  }
}

}  // namespace
}  // namespace torvel
