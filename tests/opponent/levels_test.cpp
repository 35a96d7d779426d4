// The computer's levels through the computer's move: every card they lay may be laid and the
// pack stays whole, the easy level answers no penalty, and the hard level does not peek: its
// choice with the same seed stays the same when the cards it cannot see change places.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "console/random.h"
#include "deal/deal.h"
#include "opponent/computer.h"
#include "opponent/strategy.h"
#include "record/rules.h"
#include "support/round_builder.h"

namespace torvel::testing {
namespace {

// Passes a level's choices on, checking each against the record the test can see, and keeps
// the first card and suit chosen.
class Watched final : public Strategy {
 public:
  Watched(Strategy& inner, const GameState& s) : inner_(inner), s_(s) {}
  int ChooseCard(const TableView& v, const std::function<int(int)>& random_int) override {
    const int i = inner_.ChooseCard(v, random_int);
    EXPECT_GE(i, 0);
    EXPECT_LE(i, v.count);
    if (i > 0) {
      const Card c = v.At(i);
      EXPECT_TRUE(MayBeLaid(s_, c.suit, c.rank))
          << Name(c) << " laid on " << Name({s_.OpenSuit, s_.OpenRank});
      ++lays;
    }
    if (choices++ == 0) first = i > 0 ? v.At(i) : Card{};
    return i;
  }
  int ChooseSuit(const TableView& v, const std::function<int(int)>& random_int) override {
    const int suit = inner_.ChooseSuit(v, random_int);
    EXPECT_GE(suit, 1);
    EXPECT_LE(suit, 4);
    if (choices == 1) first_suit = suit;  // the suit of the first choice, a jack
    return suit;
  }
  void Observe(const TableEvent& e) override { inner_.Observe(e); }

  int choices = 0;
  int lays = 0;
  Card first;
  int first_suit = 0;  // 0 unless the first choice was a jack

 private:
  Strategy& inner_;
  const GameState& s_;
};

// The standard library's distributions and shuffle draw differently from one library to the
// next; these draw the same from the same engine everywhere, so the rounds below are the same
// under libstdc++ and libc++ (the WebAssembly build).
int Pick(std::mt19937& rng, int lo, int hi) {
  return lo + static_cast<int>(rng() % static_cast<std::uint32_t>(hi - lo + 1));
}
template <typename T>
void Shuffle(std::vector<T>& items, std::mt19937& rng) {
  for (int i = static_cast<int>(items.size()) - 1; i > 0; --i)
    std::swap(items[static_cast<std::size_t>(i)], items[static_cast<std::size_t>(Pick(rng, 0, i))]);
}

// A random moment of a round: a shuffled pack dealt into hands of random sizes, a pot, an open
// card, and a penalty or a named suit where the open card allows one.
Round RandomRound(std::mt19937& rng) {
  auto pick = [&](int lo, int hi) { return Pick(rng, lo, hi); };
  std::vector<Card> pack;
  for (int n = 1; n <= kPackSize; ++n) pack.push_back(DecodeCard(n));
  Shuffle(pack, rng);
  // A penalty's answers are rare on a random open card: one round in four opens on a 2 or a
  // joker.
  if (pick(0, 3) == 0) {
    std::stable_partition(pack.begin(), pack.end(),
                          [](Card c) { return c.rank != kRank2 && c.suit != kJokerSuit; });
  }
  Round r;
  r.open = pack.back();
  pack.pop_back();
  const int computer = pick(1, 14);
  const int human = pick(1, 14);
  r.computer.assign(pack.begin(), pack.begin() + computer);
  r.human.assign(pack.begin() + computer, pack.begin() + computer + human);
  r.pot_top.assign(pack.begin() + computer + human, pack.end());
  r.pot = static_cast<int>(r.pot_top.size()) - pick(0, 1) * pick(0, 30);
  r.spare_to = COMPUTER;
  if ((r.open.rank == kRank2 || r.open.suit == kJokerSuit) && pick(0, 1) == 1) {
    r.penalty = pick(1, 4) * 2 + (r.open.suit == kJokerSuit ? 3 : 0);
  }
  if (r.open.rank == kRankJack && pick(0, 1) == 1) {
    r.suit_requested = pick(1, 4);
    r.active_suit = r.suit_requested;
  }
  return r;
}

TEST(Levels, EveryMoveOfEveryLevelIsLegalAndThePackStaysWhole) {
  std::mt19937 rng(20261219);
  for (const Level level : {Level::kEasy, Level::kNormal, Level::kHard}) {
    int lays = 0;
    int penalties = 0;
    for (int round = 0; round < 150; ++round) {
      const auto seed = static_cast<std::uint64_t>(rng());
      Table t(seed);
      t.SetUp(RandomRound(rng));
      ASSERT_EQ(RoundInvariantError(t.s()), "") << "round " << round;
      const auto inner = MakeStrategy(level, seed);
      Watched watched(*inner, t.s());
      const bool penalty = t.s().PenaltyCount > 0;
      const Card open{t.s().OpenSuit, t.s().OpenRank};
      ComputerTurn(t.game, watched);
      ASSERT_EQ(RoundInvariantError(t.s()), "")
          << "level " << static_cast<int>(level) << ", round " << round;
      lays += watched.lays;
      if (penalty && watched.first.suit != 0) {
        ++penalties;
        EXPECT_NE(level, Level::kEasy) << "the easy level answered a penalty";
      }
      if (level == Level::kEasy && penalty) {
        EXPECT_EQ(watched.first, Card{}) << "on " << Name(open);
      }
    }
    // Every level lays cards, and all but the easy one answer penalties.
    EXPECT_GT(lays, 60) << static_cast<int>(level);
    if (level != Level::kEasy) {
      EXPECT_GT(penalties, 3) << static_cast<int>(level);
    }
  }
}

// ---- No peeking ----

// A round played from its deal by the normal level's procedure on both sides, with the data steps
// alone, telling the levels every public event; and the test's own account of which places
// hold cards the computer's seat cannot know: the dealt part of the pot, and the human's cards
// that did not come from the known bottom of the pot.
struct History {
  GameState& s;
  std::vector<Strategy*> levels;
  Random rng{5};
  std::deque<bool> pot_hidden;  // per pot place from the top: a dealt card, unseen
  std::vector<Card> human_known;

  void Tell(const TableEvent& e) {
    for (Strategy* level : levels) level->Observe(e);
  }
  TableEvent Before(int player) const {
    TableEvent e;
    e.player = player;
    e.open_before = {s.OpenSuit, s.OpenRank};
    e.active_before = s.ActiveSuit;
    e.penalty_before = s.PenaltyCount;
    e.pot_before = PotCount(s);
    return e;
  }
  void Take(int player, int count) {
    for (int k = 0; k < count && s.PotSuit(1) != 0; ++k) {
      if (player == HUMAN && !pot_hidden.front())
        human_known.push_back({s.PotSuit(1), s.PotRank(1)});
      pot_hidden.pop_front();
      TakeTopPotCard(s, player);
    }
  }
  // One move; true when it gives the same player another.
  bool Move(int player) {
    const auto random_int = [this](int n) { return rng.NextInt(n); };
    bool bought = s.PotSuit(1) == 0;
    for (;;) {
      const int i = NormalCard(SeatView(s, player, bought), random_int);
      if (i > 0) {
        TableEvent e = Before(player);
        e.kind = TableEvent::Kind::kLaid;
        e.card = {s.HandSuit(player, i), s.HandRank(player, i)};
        e.covered = e.open_before;
        if (player == HUMAN) {
          const auto known = std::find(human_known.begin(), human_known.end(), e.card);
          if (known != human_known.end()) human_known.erase(known);
        }
        LayCardFromHand(s, player, i);
        pot_hidden.push_back(false);
        if (s.OpenRank == kRankJack) {
          s.SuitRequested = static_cast<Int>(NormalSuit(SeatView(s, player, bought), random_int));
          s.ActiveSuit = s.SuitRequested;
        } else {
          ApplyPlainCardEffect(s);
        }
        SortHands(s);
        Tell(e);
        return s.ExtraTurn == 1;
      }
      TableEvent e = Before(player);
      const int held = s.HandCount(player);
      const bool penalty = s.PenaltyCount > 0;
      if (penalty || (!bought && s.PotSuit(1) != 0)) {
        Take(player, penalty ? s.PenaltyCount : 1);
        s.PenaltyCount = 0;
        bought = bought || !penalty || s.PotSuit(1) == 0;
        SortHands(s);
        e.kind = TableEvent::Kind::kTook;
        e.count = s.HandCount(player) - held;
        Tell(e);
        continue;
      }
      e.kind = TableEvent::Kind::kPassed;
      Tell(e);
      return false;
    }
  }
};

TEST(Levels, TheHardLevelsChoiceDoesNotChangeWhenTheCardsItCannotSeeChangePlaces) {
  std::mt19937 rng(77);
  int differed = 0;
  int lays = 0;
  int spaces = 0;
  for (int round = 0; round < 80; ++round) {
    const auto seed = static_cast<std::uint64_t>(rng());
    Table a(seed);
    ShuffleAndDeal(a.game);
    SortHands(a.s());
    a.s().ScrollOffset = 1;
    a.s().CursorSlot = 1;
    auto first = MakeStrategy(Level::kHard, seed);
    auto second = MakeStrategy(Level::kHard, seed);
    History h{a.s(),
              {first.get(), second.get()},
              Random(5),
              std::deque<bool>(static_cast<std::size_t>(PotCount(a.s())), true),
              {}};
    h.Tell({});
    // A stretch of the round, ending where the computer is to move with cards in both hands.
    int player = HUMAN;
    const int moves = Pick(rng, 0, 40);
    bool over = false;
    for (int move = 0; move < moves || player != COMPUTER; ++move) {
      if (!h.Move(player)) player = player == HUMAN ? COMPUTER : HUMAN;
      if (a.s().HandCount(HUMAN) == 0 || a.s().HandCount(COMPUTER) == 0) {
        over = true;
        break;
      }
    }
    if (over) continue;
    ASSERT_EQ(RoundInvariantError(a.s()), "");

    // The same moment with the unseen cards dealt again among their places.
    Table b(seed);
    b.game.s = a.s();
    GameState& s = b.s();
    std::vector<Card> human;
    for (int i = 1; i <= s.HandCount(HUMAN); ++i)
      human.push_back({s.HandSuit(HUMAN, i), s.HandRank(HUMAN, i)});
    for (const Card c : h.human_known) human.erase(std::find(human.begin(), human.end(), c));
    std::vector<Card> unseen = human;
    std::vector<int> hidden_places;
    for (int k = 1; k <= PotCount(s); ++k) {
      if (h.pot_hidden[static_cast<std::size_t>(k - 1)]) {
        hidden_places.push_back(k);
        unseen.push_back({s.PotSuit(k), s.PotRank(k)});
      }
    }
    Shuffle(unseen, rng);
    std::size_t next = 0;
    std::vector<Card> keep = h.human_known;
    for (int i = 1; i <= s.HandCount(HUMAN); ++i) {
      const auto known =
          std::find(keep.begin(), keep.end(), Card{s.HandSuit(HUMAN, i), s.HandRank(HUMAN, i)});
      if (known != keep.end()) {
        keep.erase(known);
        continue;
      }
      s.HandSuit(HUMAN, i) = unseen[next].suit;
      s.HandRank(HUMAN, i) = unseen[next].rank;
      ++next;
    }
    for (const int k : hidden_places) {
      s.PotSuit(k) = unseen[next].suit;
      s.PotRank(k) = unseen[next].rank;
      ++next;
    }
    SortHands(s);
    ASSERT_EQ(RoundInvariantError(s), "");
    differed += !(s.HandSuit == a.s().HandSuit && s.HandRank == a.s().HandRank &&
                  s.PotSuit == a.s().PotSuit && s.PotRank == a.s().PotRank);

    Watched seen_a(*first, a.s());
    Watched seen_b(*second, b.s());
    ComputerTurn(a.game, seen_a);
    ComputerTurn(b.game, seen_b);
    EXPECT_EQ(seen_a.first, seen_b.first) << "round " << round << ": another card";
    EXPECT_EQ(seen_a.first_suit, seen_b.first_suit) << "round " << round << ": another suit";
    (seen_a.first.suit != 0 ? lays : spaces) += 1;
  }
  // The shuffles moved cards, and the choices are not all of one kind.
  EXPECT_GT(differed, 30);
  EXPECT_GT(lays, 10);
  EXPECT_GT(spaces, 3);
}

}  // namespace
}  // namespace torvel::testing
