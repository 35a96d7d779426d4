#include "opponent/strategy.h"

#include <vector>

#include "console/check.h"
#include "console/random.h"
#include "opponent/search.h"

namespace torvel {

namespace {

constexpr int kRandomPicks = 25;

bool IsJoker(Card c) {
  return c.suit == kJokerSuit;
}

// The normal level's own test: a card fits the open card by suit in force or by rank.
// Jokers and jacks are laid without it where its steps allow them.
bool Fits(const TableView& v, Card c) {
  return v.active_suit == kJokerSuit || c.suit == v.active_suit || c.rank == v.open.rank;
}

// The first hand position, front to back or back to front, whose card passes `test`; 0 if none.
template <typename Test>
int Scan(const TableView& v, bool front_to_back, Test test) {
  for (int k = 1; k <= v.count; ++k) {
    const int i = front_to_back ? k : v.count + 1 - k;
    if (test(v.At(i))) return i;
  }
  return 0;
}

int PenaltyAnswer(const TableView& v) {
  return Scan(v, false, [](Card c) { return IsJoker(c) || c.rank == kRank2; });
}

int LastCardAttack(const TableView& v) {
  if (v.other_count != 1) return 0;
  return Scan(v, true, [&](Card c) { return IsJoker(c) || (c.rank == kRank2 && Fits(v, c)); });
}

int ExtraTurnCard(const TableView& v) {
  return Scan(v, true,
              [&](Card c) { return (c.rank == kRank7 || c.rank == kRank8) && Fits(v, c); });
}

// Random picks keep the play from being read off the hand order.
template <typename Draw>
int RandomOrdinaryCard(const TableView& v, const Draw& random_int) {
  for (int pick = 0; pick < kRandomPicks; ++pick) {
    const int i = random_int(v.count);
    const Card c = v.At(i);
    if (c.rank != kRankJack && !IsJoker(c) && Fits(v, c)) return i;
  }
  return 0;
}

int FirstFittingCard(const TableView& v) {
  return Scan(v, true, [&](Card c) { return Fits(v, c); });
}

int JackOrJoker(const TableView& v) {
  return Scan(v, false, [](Card c) { return c.rank == kRankJack || IsJoker(c); });
}

CardSet LegalOn(const TableView& v) {
  return LegalCards(CardIdOf(v.open.suit, v.open.rank), v.active_suit, v.penalty);
}

bool InSet(const CardSet& set, Card c) {
  if (IsJoker(c)) return set.joker;
  return (set.bits >> CardIdOf(c.suit, c.rank) & 1U) != 0;
}

// NormalCard with any draw from 1 to n: a std::function, or the shared generator called
// directly.
template <typename Draw>
int NormalCardDrawing(const TableView& v, const Draw& random_int) {
  if (v.penalty > 0) return PenaltyAnswer(v);
  int i = LastCardAttack(v);
  if (i == 0) i = ExtraTurnCard(v);
  if (i == 0) i = RandomOrdinaryCard(v, random_int);
  if (i == 0) i = FirstFittingCard(v);
  if (i == 0) i = JackOrJoker(v);
  return i;
}

// The computer as it always played.
class NormalStrategy final : public Strategy {
 public:
  int ChooseCard(const TableView& v, const std::function<int(int)>& random_int) override {
    return NormalCard(v, random_int);
  }
  int ChooseCardWith(const TableView& v, Random& shared) override {
    return NormalCardDrawing(v, [&shared](int n) { return shared.NextInt(n); });
  }
  int ChooseSuit(const TableView& v, const std::function<int(int)>& random_int) override {
    return NormalSuit(v, random_int);
  }
};

// A beginner: any card that may be laid, picked at random, and a random suit after a jack; it
// never answers a penalty.
class EasyStrategy final : public Strategy {
 public:
  explicit EasyStrategy(std::uint64_t seed) : rng_(seed) {}
  int ChooseCard(const TableView& v, const std::function<int(int)>&) override {
    if (v.penalty > 0) return 0;
    const CardSet legal = LegalOn(v);
    std::vector<int> positions;
    for (int i = 1; i <= v.count; ++i) {
      if (InSet(legal, v.At(i))) positions.push_back(i);
    }
    if (positions.empty()) return 0;
    return positions[static_cast<std::size_t>(rng_.NextInt(static_cast<int>(positions.size())) -
                                              1)];
  }
  int ChooseSuit(const TableView&, const std::function<int(int)>&) override {
    return rng_.NextInt(4);
  }

 private:
  Random rng_;
};

// A strong player: a determinized Monte-Carlo search over what its seat has seen.
class HardStrategy final : public Strategy {
 public:
  explicit HardStrategy(std::uint64_t seed) : rng_(seed) {}

  int ChooseCard(const TableView& v, const std::function<int(int)>&) override {
    SeatKnowledge k;
    for (int i = 1; i <= v.count; ++i) k.own.push_back(CardIdOf(v.At(i).suit, v.At(i).rank));
    k.other_count = v.other_count;
    k.pot_count = v.pot_count;
    k.open = CardIdOf(v.open.suit, v.open.rank);
    k.active_suit = v.active_suit;
    k.penalty = v.penalty;
    k.bought = v.bought;
    memory_.Fill(k);
    const SearchChoice choice = SearchBestChoice(k, rng_);
    suit_ = choice.suit;
    if (choice.card < 0) return 0;
    for (int i = 1; i <= v.count; ++i) {
      if (k.own[static_cast<std::size_t>(i - 1)] == choice.card) return i;
    }
    return 0;
  }
  int ChooseSuit(const TableView& v, const std::function<int(int)>& random_int) override {
    if (suit_ >= 1 && suit_ <= 4) return suit_;
    return NormalSuit(v, random_int);
  }
  void Observe(const TableEvent& e) override {
    const bool by_other = e.player == HUMAN;
    switch (e.kind) {
      case TableEvent::Kind::kDeal:
        memory_.NewRound();
        break;
      case TableEvent::Kind::kLaid:
        memory_.Laid(by_other, CardIdOf(e.card.suit, e.card.rank),
                     CardIdOf(e.covered.suit, e.covered.rank));
        break;
      case TableEvent::Kind::kTook:
        if (by_other) {
          const CardSet refused = Before(e);
          memory_.Took(true, e.count, e.pot_before, &refused);
        } else {
          memory_.Took(false, e.count, e.pot_before, nullptr);
        }
        break;
      case TableEvent::Kind::kPassed:
        if (by_other) memory_.OtherPassed(Before(e));
        break;
    }
  }

 private:
  static CardSet Before(const TableEvent& e) {
    return LegalCards(CardIdOf(e.open_before.suit, e.open_before.rank), e.active_before,
                      e.penalty_before);
  }
  Random rng_;
  SeatMemory memory_;
  int suit_ = 0;
};

}  // namespace

TableView SeatView(const GameState& s, int seat, bool bought) {
  TableView v;
  v.count = s.HandCount(seat);
  // The range is checked once for the whole hand, not at every card: the computer's view is
  // taken in every pause that begins a pass of its move.
  TORVEL_ASSERT(v.count >= 0 && v.count <= kPackSize);
  const int n = v.count < 0 ? 0 : (v.count > kPackSize ? kPackSize : v.count);
  const Int* const suit = s.HandSuit.row(seat).data();
  const Int* const rank = s.HandRank.row(seat).data();
  for (int i = 0; i < n; ++i) v.hand[static_cast<std::size_t>(i)] = {suit[i], rank[i]};
  v.other_count = s.HandCount(seat == COMPUTER ? HUMAN : COMPUTER);
  v.pot_count = PotCount(s);
  v.open = {s.OpenSuit, s.OpenRank};
  v.active_suit = s.ActiveSuit;
  v.penalty = s.PenaltyCount;
  v.bought = bought;
  return v;
}

int NormalCard(const TableView& v, const std::function<int(int)>& random_int) {
  return NormalCardDrawing(v, random_int);
}

// The suit held most, the lower one on a tie; the random default, drawn in every case, stands
// only when the hand holds no card of suits 1 to 4.
int NormalSuit(const TableView& v, const std::function<int(int)>& random_int) {
  int suit = random_int(4);
  int best = 0;
  for (int candidate = kSpades; candidate <= kDiamonds; ++candidate) {
    int count = 0;
    for (int i = 1; i <= v.count; ++i) count += v.At(i).suit == candidate;
    if (count > best) {
      best = count;
      suit = candidate;
    }
  }
  return suit;
}

std::unique_ptr<Strategy> MakeStrategy(Level level, std::uint64_t seed) {
  // The levels' own generators start apart from the shared one, which the same seed starts.
  constexpr std::uint64_t kOwnStream = 0x6C6576656C73ULL;
  switch (level) {
    case Level::kEasy:
      return std::make_unique<EasyStrategy>(seed ^ kOwnStream);
    case Level::kHard:
      return std::make_unique<HardStrategy>(seed ^ kOwnStream);
    case Level::kNormal:
      break;
  }
  return std::make_unique<NormalStrategy>();
}

}  // namespace torvel
