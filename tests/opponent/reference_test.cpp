// The computer's move and the legality rule against a second, independent account of the rules,
// written from the rule book rather than from the code: on thousands of rounds from a table of
// biased generators, the move must leave the same record, sound the same tones, take the same
// time, flash in the same slot and draw the same random numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "console/random.h"
#include "opponent/computer.h"
#include "record/rules.h"
#include "support/round_builder.h"

namespace torvel::testing {
namespace {

// ---- The account of the rules ----

// The legality rule, in its order: the first rule that applies decides.
bool RuleAllows(int active_suit, int open_rank, int penalty, int suit, int rank) {
  // Suit 5 in force means that every suit fits. A pending penalty then still admits only a joker
  // or a 2 (rank 1), so even a jack is refused.
  if (active_suit == 5) {
    if (suit == 5) return true;
    if (rank == 1) return true;
    return penalty == 0;
  }
  // A joker goes on anything, penalty or not, so it is settled before the tests that look at the
  // penalty.
  if (suit == 5) return true;
  // Rank 10 is the jack: it needs no matching suit or rank, but it does not answer a penalty.
  if (rank == 10) return penalty == 0;
  // With suit 3 in force on an open 2 and a penalty of 2, a club of rank 4 is refused here and the
  // 2 of clubs allowed; the 2 of hearts gets its yes from the rank test below.
  if (suit == active_suit) return rank == 1 || penalty == 0;
  if (rank == open_rank) return rank == 1 || penalty == 0;
  return false;
}

// The computer's move as the rule book tells it, on a copy of the record and of the generator.
struct Account {
  // Held by value: the account plays on its own copies, so neither move can disturb the other.
  GameState s;
  Random rng;
  std::vector<std::pair<int, int>> tones;
  int ticks = 0;       // clock ticks the move pauses for
  int flash_slot = 0;  // where the laid card showed; 0 when none was laid

  int N() const { return s.HandCount(COMPUTER); }
  Card At(int i) const { return {s.HandSuit(COMPUTER, i), s.HandRank(COMPUTER, i)}; }
  // Matches suit or rank only. It knows nothing of the penalty or of jacks and jokers going on
  // anything, so Choose deals with those itself.
  bool Fits(Card c) const {
    return s.ActiveSuit == 5 || c.suit == s.ActiveSuit || c.rank == s.OpenRank;
  }
  // Both searches return a 1-based position, with 0 for no match, which Choose uses to fall
  // through to its next step.
  int FrontToBack(const std::function<bool(Card)>& test) const {
    for (int i = 1; i <= N(); ++i)
      if (test(At(i))) return i;
    return 0;
  }
  int BackToFront(const std::function<bool(Card)>& test) const {
    for (int i = N(); i >= 1; --i)
      if (test(At(i))) return i;
    return 0;
  }

  // Jokers first, then suits 4 to 1, each from the ace down.
  void Sort() {
    // Both hands are put in order, not just the computer's, because Differences compares the
    // human's cards position by position too.
    for (int p = 1; p <= 2; ++p) {
      std::vector<Card> hand;
      for (int i = 1; i <= s.HandCount(p); ++i)
        hand.push_back({s.HandSuit(p, i), s.HandRank(p, i)});
      std::sort(hand.begin(), hand.end(), [](Card a, Card b) {
        return a.suit != b.suit ? a.suit > b.suit : a.rank > b.rank;
      });
      for (int i = 1; i <= s.HandCount(p); ++i) {
        s.HandSuit(p, i) = hand[static_cast<std::size_t>(i - 1)].suit;
        s.HandRank(p, i) = hand[static_cast<std::size_t>(i - 1)].rank;
      }
    }
  }

  // The top pot card to the end of the computer's hand, after five flashes of 0.2 s.
  void TakeTop() {
    // A nominal 0.2 s counts as 4 ticks, so the five flashes take 20. Tones are listed apart and
    // add no ticks.
    ticks += 5 * 4;
    tones.push_back({250, 1});
    tones.push_back({150, 1});
    // The count grows first, so n is the new last position; the caller sorts afterwards.
    const int n = ++s.HandCount(COMPUTER);
    s.HandSuit(COMPUTER, n) = s.PotSuit(1);
    s.HandRank(COMPUTER, n) = s.PotRank(1);
    // Each card moves up one place and the last place is cleared. When the only card is taken, the
    // empty second place moves to the front, and suit 0 there is the sign of an empty pot.
    for (int k = 1; k <= 53; ++k) {
      s.PotSuit(k) = s.PotSuit(k + 1);
      s.PotRank(k) = s.PotRank(k + 1);
    }
    s.PotSuit(54) = 0;
    s.PotRank(54) = 0;
  }

  void TakePenalty() {
    const int n = s.PenaltyCount;
    // The pot may run out first: a penalty of 7 on a pot of 3 takes three cards in 3 * (20 + 13) =
    // 99 ticks, and the rest is dropped when the count is cleared below.
    for (int k = 0; k < n && s.PotSuit(1) != 0; ++k) {
      TakeTop();
      Sort();
      ticks += 13;  // 0.7 s after each card
    }
    s.PenaltyCount = 0;
    s.TakingPenalty = 0;
    // With an empty pot the loop never sorts, so this call is what puts the hands in order before
    // the next search.
    Sort();
  }

  void Play(int position) {
    const Card c = At(position);
    // The slot is settled while the laid card is still in the hand, so N() counts it.
    if (s.BoughtThisTurn == 1) {
      flash_slot = N() > 9 ? 9 : N();
    } else {
      // Each number above 9 costs another draw. With 12 cards, 10, 11 and 12 are thrown back, and
      // these extra draws must occur in the real move too for the generators to stay level.
      do flash_slot = rng.NextInt(N());
      while (flash_slot > 9);
    }
    ticks += 5 * 4;
    tones.push_back({400, 1});
    tones.push_back({700, 1});
    // The first free pot place, worked out before the hand shrinks: hands of 8 and 8 give 38.
    // Taken after the count drops it would be 39 and leave a hole.
    const int p = 54 - s.HandCount(COMPUTER) - s.HandCount(HUMAN);
    s.PotSuit(p) = s.OpenSuit;
    s.PotRank(p) = s.OpenRank;
    s.OpenSuit = c.suit;
    s.OpenRank = c.rank;
    // Ranks 6 and 7 are the 7 and the 8. The flag is only recorded; Move still ends after this one
    // card.
    if (s.OpenRank == 6 || s.OpenRank == 7) s.ExtraTurn = 1;
    // The last card fills the gap and its old position is cleared. If the laid card was the last,
    // it is copied onto itself and then cleared. No sort follows.
    s.HandSuit(COMPUTER, position) = s.HandSuit(COMPUTER, N());
    s.HandRank(COMPUTER, position) = s.HandRank(COMPUTER, N());
    s.HandSuit(COMPUTER, N()) = 0;
    s.HandRank(COMPUTER, N()) = 0;
    --s.HandCount(COMPUTER);
    if (s.OpenRank == 10) {
      // Drawn before the count and on every jack, so the number of draws does not depend on the
      // hand.
      s.SuitRequested = static_cast<Int>(rng.NextInt(4));
      int best = 0;
      for (int suit = 1; suit <= 4; ++suit) {
        int count = 0;
        for (int i = 1; i <= N(); ++i) count += s.HandSuit(COMPUTER, i) == suit;
        // Strictly greater, starting from 0: a tie stays with the lower suit, and a hand without
        // suits 1 to 4 keeps the drawn default. The jack has already left the hand and is not
        // counted.
        if (count > best) {
          best = count;
          s.SuitRequested = static_cast<Int>(suit);
        }
      }
      s.ActiveSuit = s.SuitRequested;
    } else {
      // For a joker this is 5, which opens every suit.
      s.ActiveSuit = s.OpenSuit;
      s.SuitRequested = 0;
      // The penalty adds to what is pending: a 2 on a pending 2 makes 4, a joker on a pending 7
      // makes 12.
      if (s.OpenRank == 1) s.PenaltyCount = static_cast<Int>(s.PenaltyCount + 2);
      if (s.OpenRank == 14) s.PenaltyCount = static_cast<Int>(s.PenaltyCount + 5);
    }
  }

  int Choose() {
    auto joker = [](Card c) { return c.suit == 5; };
    // Under a penalty this search is final, and no random number is drawn. Fits is not needed,
    // since the penalties here stand on an open 2 or joker, where any 2 may be laid. On a sorted
    // hand the search from the back meets the 2s before the jokers.
    if (s.PenaltyCount > 0) return BackToFront([&](Card c) { return joker(c) || c.rank == 1; });
    int i = 0;
    // When the human is down to one card, the cards that add a penalty go ahead of everything
    // else.
    if (s.HandCount(HUMAN) == 1)
      i = FrontToBack([&](Card c) { return joker(c) || (c.rank == 1 && Fits(c)); });
    if (i == 0) i = FrontToBack([&](Card c) { return (c.rank == 6 || c.rank == 7) && Fits(c); });
    // The number of picks is part of the comparison: a hit on the third pick uses 3 draws, a hand
    // without a suitable card uses all 25, and a card found above uses none.
    for (int pick = 0; i == 0 && pick < 25; ++pick) {
      const int k = rng.NextInt(N());
      if (At(k).rank != 10 && !joker(At(k)) && Fits(At(k))) i = k;
    }
    // Catches a fitting card the random picks missed, and the fitting jacks and jokers they passed
    // over.
    if (i == 0) i = FrontToBack([&](Card c) { return Fits(c); });
    // Last resort: jacks and jokers that need no match. Jokers stand first in a sorted hand, so
    // searching from the back lays a jack before a joker.
    if (i == 0) i = BackToFront([&](Card c) { return c.rank == 10 || joker(c); });
    return i;
  }

  void Move() {
    // An empty pot counts as a purchase already made: nothing can be bought, and the flash slot is
    // then fixed without a draw.
    s.BoughtThisTurn = s.PotSuit(1) == 0 ? 1 : 0;
    // At most three passes: the first may take a penalty, the next buy a card, the last lay or
    // pass. Taking a penalty does not count as the purchase, so both can happen in one move.
    for (;;) {
      ticks += 18;  // 1 s at the start of every pass
      if (const int i = Choose(); i > 0) {
        Play(i);
        return;
      }
      if (s.PenaltyCount > 0) {
        TakePenalty();
      } else if (s.BoughtThisTurn == 0 && s.PotSuit(1) > 0) {
        TakeTop();
        s.BoughtThisTurn = 1;
        Sort();
      } else {
        tones.push_back({80, 10});
        ticks += 5 * 2;  // the bar's five steps of 0.1 s
        return;
      }
    }
  }
};

// ---- The generators ----

struct Shape {
  // The bounds are inclusive. The computer has no range of its own; it gets what is left of the 53
  // cards besides the open one.
  int pot_lo, pot_hi;         // pot size
  int human_lo, human_hi;     // the human's hand size
  int open_kind;              // 0 any, 1 a 2 or a joker, 2 a jack, 3 a joker
  int specials;               // 2s, jokers, jacks, 7s and 8s moved into the computer's hand
  bool penalty;               // a penalty pending (on an open 2 or joker)
  bool nothing_fits = false;  // the computer's hand holds no card that fits
};

// The cards that Choose or Play treats apart from plain ones.
bool Special(Card c) {
  return c.suit == 5 || c.rank == 1 || c.rank == 10 || c.rank == 6 || c.rank == 7;
}

bool OpenOfKind(Card c, int kind) {
  switch (kind) {
    case 1:
      return c.suit == 5 || c.rank == 1;
    case 2:
      return c.rank == 10;
    case 3:
      return c.suit == 5;
    default:
      return true;
  }
}

Round MakeRound(const Shape& shape, std::mt19937& rng) {
  // The standard distributions and std::shuffle may draw differently in another library, so the
  // rounds can differ there; the comparison still holds because both sides start from the same
  // round.
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::vector<Card> pack;
  for (int n = 1; n <= kPackSize; ++n) pack.push_back(DecodeCard(n));
  std::shuffle(pack.begin(), pack.end(), rng);
  Round r;
  const auto open = std::find_if(pack.begin(), pack.end(),
                                 [&](Card c) { return OpenOfKind(c, shape.open_kind); });
  // Copied before the erase, which makes the iterator invalid.
  r.open = *open;
  pack.erase(open);
  // Two jacks in three come with a named suit; the others leave the jack's own suit in force.
  if (r.open.rank == 10 && pick(0, 2) > 0) {
    r.suit_requested = pick(1, 4);
    r.active_suit = r.suit_requested;
  }
  const int active = r.active_suit != 0 ? r.active_suit : r.open.suit;
  const int pot = pick(shape.pot_lo, shape.pot_hi);
  // The cap keeps at least one card for the computer: a pot of 44 allows the human 8, and 53 - 44
  // - 8 = 1.
  const int human = pick(shape.human_lo, std::min(shape.human_hi, 52 - pot));
  const int computer = 53 - pot - human;
  // The computer's cards come from the front of the pack: bring the wanted ones there.
  auto fits = [&](Card c) { return active == 5 || c.suit == active || c.rank == r.open.rank; };
  // Jacks and jokers are kept back as well, since they can be laid without fitting. On an open
  // joker everything fits, so nothing is moved and the hand stays random.
  if (shape.nothing_fits) {
    std::stable_partition(pack.begin(), pack.end(),
                          [&](Card c) { return !fits(c) && c.rank != 10 && c.suit != 5; });
  } else {
    // The short-circuit counts special cards only, and the predicate runs once per card, so with
    // specials at 3 the first three come to the front. At 0 the order is unchanged.
    int moved = 0;
    std::stable_partition(pack.begin(), pack.end(),
                          [&](Card c) { return Special(c) && moved++ < shape.specials; });
  }
  r.computer.assign(pack.begin(), pack.begin() + computer);
  r.human.assign(pack.begin() + computer, pack.begin() + computer + human);
  r.pot_top.assign(pack.begin() + computer + human, pack.end());
  if (shape.penalty && (r.open.rank == 1 || r.open.suit == 5)) {
    // Against a pot of 0 to 3 cards, every value here but the 2 is sure to outrun the pot.
    static const int kPenalties[] = {2, 4, 5, 7, 9, 10, 12, 15};
    r.penalty = kPenalties[pick(0, 7)];
  }
  return r;
}

struct Generator {
  const char* name;
  Shape shape;
};

// The penalty rows use open kind 1, as the flag has no effect on other open cards. The last row
// leaves the computer at least 53 - 10 - 5 = 38 cards, far more than the nine slots.
const Generator kGenerators[] = {
    {"any round", {0, 45, 1, 30, 0, 0, false}},
    {"penalty pending, pot 0-3", {0, 3, 1, 20, 1, 3, true}},
    {"penalty pending, pot larger", {4, 40, 1, 10, 1, 0, true}},
    {"penalty pending, human holds one", {0, 40, 1, 1, 1, 3, true}},
    {"human holds one, no penalty", {0, 40, 1, 1, 0, 4, false}},
    {"open joker, no penalty", {0, 40, 1, 12, 3, 3, false}},
    {"open jack, suit named", {0, 40, 1, 12, 2, 3, false}},
    {"nothing fits, pot 0-3", {0, 3, 30, 45, 0, 0, false, true}},
    {"nothing fits, pot larger", {20, 44, 1, 8, 0, 0, false, true}},
    {"a long hand of specials", {0, 10, 1, 5, 0, 12, false}},
};

// ---- The comparison ----

std::string Differences(const GameState& want, const GameState& got) {
  // An empty result means equal records; otherwise it names each field that differs, with both
  // values.
  std::ostringstream out;
  auto field = [&](const char* name, int w, int g) {
    if (w != g) out << " " << name << " " << g << " (rule book: " << w << ")";
  };
  for (int p = 1; p <= 2; ++p) {
    field("HandCount", want.HandCount(p), got.HandCount(p));
    // Runs over all places, not just the cards held, so a card left behind past the end of a hand
    // shows up too.
    for (int i = 1; i <= kPackSize; ++i) {
      if (want.HandSuit(p, i) != got.HandSuit(p, i) || want.HandRank(p, i) != got.HandRank(p, i))
        out << " hand " << p << " position " << i << ": "
            << Name({got.HandSuit(p, i), got.HandRank(p, i)})
            << " (rule book: " << Name({want.HandSuit(p, i), want.HandRank(p, i)}) << ")";
    }
  }
  for (int k = 1; k <= kPackSize; ++k) {
    if (want.PotSuit(k) != got.PotSuit(k) || want.PotRank(k) != got.PotRank(k))
      out << " pot " << k << ": " << Name({got.PotSuit(k), got.PotRank(k)})
          << " (rule book: " << Name({want.PotSuit(k), want.PotRank(k)}) << ")";
  }
  field("OpenSuit", want.OpenSuit, got.OpenSuit);
  field("OpenRank", want.OpenRank, got.OpenRank);
  field("ActiveSuit", want.ActiveSuit, got.ActiveSuit);
  field("SuitRequested", want.SuitRequested, got.SuitRequested);
  field("PenaltyCount", want.PenaltyCount, got.PenaltyCount);
  field("TakingPenalty", want.TakingPenalty, got.TakingPenalty);
  field("ExtraTurn", want.ExtraTurn, got.ExtraTurn);
  field("BoughtThisTurn", want.BoughtThisTurn, got.BoughtThisTurn);
  return out.str();
}

std::string Describe(const GameState& s) {
  std::ostringstream out;
  out << "open " << Name({s.OpenSuit, s.OpenRank}) << ", suit " << s.ActiveSuit << ", penalty "
      << s.PenaltyCount << ", pot " << PotCount(s) << ", human holds " << s.HandCount(HUMAN)
      << ", computer:";
  for (const Card c : ComputerHand(s)) out << " " << Name(c) << ",";
  return out.str();
}

// The slots of the computer's row in which a card face showed in any frame.
std::vector<int> FlashedSlots(const Table& t) {
  std::vector<int> slots;
  for (int slot = 1; slot <= 9; ++slot) {
    for (const Screen& frame : t.backend.frames) {
      if (ShownFace(t.game.s, frame, 5, 8 * slot - 3).suit != 0) {
        slots.push_back(slot);
        // A slot is listed once however many frames show it, while a face in a second slot adds an
        // entry and fails the comparison.
        break;
      }
    }
  }
  return slots;
}

TEST(RuleBook, TheLegalityTestMatchesTheRuleOnEveryCardAndTable) {
  GameState s;
  int allowed = 0;
  for (int active = 1; active <= 5; ++active) {
    for (int open_rank = 1; open_rank <= 14; ++open_rank) {
      // Every combination is tried, including some no round produces, such as a penalty on an open
      // jack: 5 * 14 * 4 * 54 = 15120 comparisons.
      for (const int penalty : {0, 2, 5, 7}) {
        s.ActiveSuit = static_cast<Int>(active);
        s.OpenRank = static_cast<Int>(open_rank);
        s.PenaltyCount = static_cast<Int>(penalty);
        for (int n = 1; n <= kPackSize; ++n) {
          const Card c = DecodeCard(n);
          const bool want = RuleAllows(active, open_rank, penalty, c.suit, c.rank);
          allowed += want;
          ASSERT_EQ(MayBeLaid(s, c.suit, c.rank), want)
              << Name(c) << " with suit " << active << " in force, open rank " << open_rank
              << ", penalty " << penalty;
        }
      }
    }
  }
  // Guards against both sides agreeing merely because they refuse everything.
  EXPECT_GT(allowed, 1000);
}

TEST(RuleBook, TheComputersMoveMatchesTheRuleBookOnBiasedRandomRounds) {
  std::mt19937 rng(20261219);
  int lays = 0, passes = 0, penalty_draws = 0, buys = 0, extra_turns = 0, jacks = 0;
  for (const Generator& gen : kGenerators) {
    for (int round = 0; round < 600; ++round) {
      const auto seed = static_cast<std::uint64_t>(rng());
      Table t(seed);
      t.SetUp(MakeRound(gen.shape, rng));
      ASSERT_EQ(RoundInvariantError(t.s()), "") << gen.name << ", round " << round;
      // The account gets the record as set up and a fresh generator of the table's seed, so it
      // must be made before ComputerTurn runs and relies on SetUp drawing nothing.
      Account want{t.s(), Random(seed), {}, 0, 0};
      // Described now because the move changes the record, and a failure message needs the
      // starting position.
      const std::string before = Describe(t.s());
      const int penalty_before = t.s().PenaltyCount;
      const auto ticks = t.con.Ticks();

      ComputerTurn(t.game);
      want.Move();

      const std::string where =
          std::string(gen.name) + ", round " + std::to_string(round) + ": " + before;
      ASSERT_EQ(Differences(want.s, t.s()), "") << where;
      std::vector<std::pair<int, int>> tones;
      for (const auto& tone : t.backend.Tones()) tones.push_back({tone.hz, tone.ticks});
      ASSERT_EQ(tones, want.tones) << where;
      ASSERT_EQ(t.con.Ticks() - ticks, want.ticks) << where << ": another count of pauses";
      const std::vector<int> slots = FlashedSlots(t);
      ASSERT_EQ(slots,
                want.flash_slot == 0 ? std::vector<int>{} : std::vector<int>{want.flash_slot})
          << where;
      // The same number of draws from the same generator leaves both at the same next number.
      ASSERT_EQ(t.con.RandomInt(1 << 30), want.rng.NextInt(1 << 30))
          << where << ": another count of random draws";

      lays += want.flash_slot != 0;
      passes += want.flash_slot == 0;
      // Answering raises the penalty and taking the cards clears it, so 0 afterwards means they
      // were taken. A round that then lays a 2 or a joker is not counted.
      penalty_draws += penalty_before > 0 && want.s.PenaltyCount == 0;
      // BoughtThisTurn is also 1 when the pot was empty from the start, so the 250 Hz tone is
      // needed to show that a card was taken. Penalty cards sound the same and are kept out by the
      // last condition.
      buys += want.s.BoughtThisTurn == 1 && want.s.HandCount(COMPUTER) > 0 &&
              std::count(tones.begin(), tones.end(), std::pair{250, 1}) > 0 && penalty_before == 0;
      extra_turns += want.s.ExtraTurn;
      // An open jack alone is not enough: it may have lain there before a pass.
      jacks += want.flash_slot != 0 && want.s.OpenRank == 10;
    }
  }
  // The rounds reach every road through the move.
  EXPECT_GT(lays, 1000);
  // These floors fail the test if a change to the generators stops the rounds from reaching one of
  // the branches often enough.
  EXPECT_GT(passes, 200);
  EXPECT_GT(penalty_draws, 100);
  EXPECT_GT(buys, 200);
  EXPECT_GT(extra_turns, 300);
  EXPECT_GT(jacks, 50);
}

}  // namespace
}  // namespace torvel::testing
