#include "opponent/search.h"

#include <algorithm>
#include <array>
#include <bit>

namespace torvel {

namespace {

constexpr int kRanks = 13;
constexpr std::uint64_t kAllSuited = (1ULL << 52) - 1;
constexpr int kRandomPicks = 25;

// No suit (0, as in a record not yet dealt) holds no card.
constexpr std::uint64_t SuitBits(int suit) {
  return suit >= 1 && suit <= 4 ? 0x1FFFULL << ((suit - 1) * kRanks) : 0;
}
constexpr std::uint64_t RankBits(int rank) {
  const std::uint64_t one = 1ULL << (rank - 1);
  return one | one << kRanks | one << (2 * kRanks) | one << (3 * kRanks);
}
constexpr std::uint64_t kTwos = RankBits(1);
constexpr std::uint64_t kSevensEights = RankBits(6) | RankBits(7);
constexpr std::uint64_t kJacks = RankBits(10);

int Lowest(std::uint64_t bits) {
  return std::countr_zero(bits);
}
int Highest(std::uint64_t bits) {
  return 63 - std::countl_zero(bits);
}
// The `r`-th (from 0) set bit, counted from the lowest.
int NthBit(std::uint64_t bits, int r) {
  for (; r > 0; --r) bits &= bits - 1;
  return std::countr_zero(bits);
}

struct Hand {
  std::uint64_t bits = 0;
  int jokers = 0;
  int Count() const { return std::popcount(bits) + jokers; }
  void Add(CardId c) {
    if (c == kJokerId) {
      ++jokers;
    } else {
      bits |= 1ULL << c;
    }
  }
  void Remove(CardId c) {
    if (c == kJokerId) {
      --jokers;
    } else {
      bits &= ~(1ULL << c);
    }
  }
};

// A round in the model: seat 0 searches, seat 1 is the other side. The pot is a ring: cards
// leave at the top and the covered open cards join at the bottom.
struct Sim {
  Hand hand[2];
  std::array<CardId, 64> pot{};
  int head = 0;
  int size = 0;
  CardId open = 0;
  int active = 1;
  int penalty = 0;

  void Push(CardId c) {
    pot[static_cast<std::size_t>((head + size) & 63)] = c;
    ++size;
  }
  CardId Pop() {
    const CardId c = pot[static_cast<std::size_t>(head)];
    head = (head + 1) & 63;
    --size;
    return c;
  }
  void Take(int p, int count) {
    for (int i = 0; i < count && size > 0; ++i) hand[p].Add(Pop());
  }
  // Cards that fit by the suit in force or the open rank (every card on an open joker).
  std::uint64_t Fit() const {
    if (active == kJokerSuit) return kAllSuited;
    return SuitBits(active) | RankBits(RankOfId(open));
  }
  static constexpr int kJokerSuit = 5;
  // Lays `c` from `p`'s hand, naming `suit` after a jack; true when it gives another move.
  bool Lay(int p, CardId c, int suit) {
    Push(open);
    open = c;
    hand[p].Remove(c);
    const int rank = RankOfId(c);
    if (rank == 10) {
      active = suit;
    } else {
      active = SuitOfId(c);
      if (rank == 1) penalty += 2;
      if (c == kJokerId) penalty += 5;
    }
    return rank == 6 || rank == 7;
  }
};

// The suit of which `h` holds most, the lower one on a tie; 0 when it holds no suited card.
int MostHeldSuit(const Hand& h) {
  int best = 0;
  int best_count = 0;
  for (int suit = 1; suit <= 4; ++suit) {
    const int n = std::popcount(h.bits & SuitBits(suit));
    if (n > best_count) {
      best_count = n;
      best = suit;
    }
  }
  return best;
}

// The chance that 25 uniform picks from a hand of n cards all miss its m wanted ones.
struct MissTable {
  std::array<std::array<float, 55>, 55> miss{};
  MissTable() {
    for (int n = 1; n <= 54; ++n) {
      for (int m = 0; m <= n; ++m) {
        double q = 1.0 - static_cast<double>(m) / n;
        double p = 1.0;
        for (int i = 0; i < kRandomPicks; ++i) p *= q;
        miss[static_cast<std::size_t>(n)][static_cast<std::size_t>(m)] = static_cast<float>(p);
      }
    }
  }
};
// Made when the hard level first plays, not at every start nor by the compiler: its 12 kB of
// floats would weigh on the page that is sent.
const MissTable& Miss() {
  static const MissTable table;
  return table;
}

struct Lay {
  int card = -1;  // -1: none
  int suit = 0;
};

// The normal level's choice in one pass, over the model: the same cards with the same
// chances as its procedure over a sorted hand (front to back is jokers first, then the bits from
// the highest down; back to front the reverse).
Lay NormalLay(const Sim& s, int p, Random& rng) {
  const Hand& h = s.hand[p];
  auto with_suit = [&](int c) {
    Lay lay{c, 0};
    if (RankOfId(static_cast<CardId>(c)) == 10) {
      Hand rest = h;
      rest.Remove(static_cast<CardId>(c));
      lay.suit = MostHeldSuit(rest);
      if (lay.suit == 0) lay.suit = rng.NextInt(4);
    }
    return lay;
  };
  if (s.penalty > 0) {
    if (h.bits & kTwos) return {Lowest(h.bits & kTwos), 0};
    if (h.jokers > 0) return {kJokerId, 0};
    return {};
  }
  const std::uint64_t fit = s.Fit();
  if (s.hand[p ^ 1].Count() == 1) {
    if (h.jokers > 0) return {kJokerId, 0};
    if (const std::uint64_t twos = h.bits & kTwos & fit) return {Highest(twos), 0};
  }
  if (const std::uint64_t extra = h.bits & kSevensEights & fit) return {Highest(extra), 0};
  const std::uint64_t ordinary = h.bits & fit & ~kJacks;
  if (ordinary != 0) {
    const int m = std::popcount(ordinary);
    const float miss =
        Miss().miss[static_cast<std::size_t>(h.Count())][static_cast<std::size_t>(m)];
    if (rng.Next() >= miss) return {NthBit(ordinary, rng.NextInt(m) - 1), 0};
  }
  if (s.active == Sim::kJokerSuit) {
    if (h.jokers > 0) return {kJokerId, 0};
    if (h.bits != 0) return with_suit(Highest(h.bits));
  }
  if (const std::uint64_t fitting = h.bits & fit) return with_suit(Highest(fitting));
  if (h.bits & kJacks) return with_suit(Lowest(h.bits & kJacks));
  if (h.jokers > 0) return {kJokerId, 0};
  return {};
}

// The searching seat's own play inside the playouts: it keeps its 2s and jokers to answer a
// penalty and to attack a short hand, prefers another move, then stays in the suit it holds
// most, and lays a 2 or a joker only rather than pass.
Lay GreedyLay(const Sim& s, int p, bool bought) {
  const Hand& h = s.hand[p];
  if (s.penalty > 0) {
    if (h.bits & kTwos) return {Lowest(h.bits & kTwos), 0};
    if (h.jokers > 0) return {kJokerId, 0};
    return {};
  }
  const std::uint64_t fit = s.Fit();
  const int other = s.hand[p ^ 1].Count();
  if (other <= 2) {
    if (const std::uint64_t twos = h.bits & kTwos & fit) return {Lowest(twos), 0};
    if (h.jokers > 0) return {kJokerId, 0};
  }
  const std::uint64_t ordinary = h.bits & fit & ~(kJacks | kTwos);
  if (ordinary != 0) {
    std::uint64_t pool = ordinary & kSevensEights;
    if (pool == 0) pool = ordinary;
    int best = -1;
    int best_count = -1;
    for (std::uint64_t rest = pool; rest != 0; rest &= rest - 1) {
      const int c = Lowest(rest);
      const int n = std::popcount(h.bits & SuitBits(c / kRanks + 1));
      if (n > best_count) {
        best_count = n;
        best = c;
      }
    }
    return {best, 0};
  }
  if (h.bits & kJacks) {
    const int c = Lowest(h.bits & kJacks);
    Hand rest = h;
    rest.Remove(static_cast<CardId>(c));
    const int suit = MostHeldSuit(rest);
    return {c, suit != 0 ? suit : c / kRanks + 1};
  }
  if (!bought) return {};
  if (const std::uint64_t twos = h.bits & kTwos & fit) return {Lowest(twos), 0};
  if (h.jokers > 0) return {kJokerId, 0};
  return {};
}

// One whole move of seat `p` from the start of a pass; true when it gives another move.
template <typename Choose>
bool PlayMove(Sim& s, int p, bool bought, Choose choose) {
  if (s.size == 0) bought = true;
  for (;;) {
    const Lay lay = choose(bought);
    if (lay.card >= 0) return s.Lay(p, static_cast<CardId>(lay.card), lay.suit);
    if (s.penalty > 0) {
      s.Take(p, s.penalty);
      s.penalty = 0;
    } else if (!bought) {
      s.Take(p, 1);
      bought = true;
    } else {
      return false;
    }
  }
}

bool OwnMove(Sim& s, bool bought, Random&) {
  return PlayMove(s, 0, bought, [&](bool b) { return GreedyLay(s, 0, b); });
}
bool OtherMove(Sim& s, Random& rng) {
  return PlayMove(s, 1, false, [&](bool) { return NormalLay(s, 1, rng); });
}

// The rest of the round from `turn`'s move on: 2 for a win of seat 0, 0 for a loss, 1 for a
// round that outlasts `max_moves`.
int Playout(Sim& s, int turn, Random& rng, int max_moves) {
  for (int move = 0; move < max_moves; ++move) {
    if (s.hand[0].Count() == 0) return 2;
    if (s.hand[1].Count() == 0) return 0;
    const bool again = turn == 0 ? OwnMove(s, false, rng) : OtherMove(s, rng);
    if (!again) turn ^= 1;
  }
  return 1;
}

// The option played first, then the rest of the round.
int PlayOption(Sim& s, const SearchChoice& option, bool bought, Random& rng, int max_moves) {
  bool again = false;
  if (option.card >= 0) {
    again = s.Lay(0, static_cast<CardId>(option.card), option.suit);
  } else if (s.penalty > 0) {
    s.Take(0, s.penalty);
    s.penalty = 0;
    again = OwnMove(s, bought, rng);
  } else if (!bought && s.size > 0) {
    s.Take(0, 1);
    again = OwnMove(s, true, rng);
  }
  return Playout(s, again ? 0 : 1, rng, max_moves);
}

std::vector<SearchChoice> Options(const SeatKnowledge& k) {
  Hand own;
  for (const CardId c : k.own) own.Add(c);
  const CardSet legal = LegalCards(k.open, k.active_suit, k.penalty);
  std::vector<SearchChoice> options;
  if (legal.joker && own.jokers > 0) options.push_back({kJokerId, 0});
  for (std::uint64_t rest = own.bits & legal.bits; rest != 0; rest &= rest - 1) {
    const int c = Lowest(rest);
    if (RankOfId(static_cast<CardId>(c)) == 10 && own.Count() > 1) {
      for (int suit = 1; suit <= 4; ++suit) options.push_back({c, suit});
    } else {
      options.push_back({c, RankOfId(static_cast<CardId>(c)) == 10 ? c / kRanks + 1 : 0});
    }
  }
  options.push_back({});
  return options;
}

// A deal of the unseen cards consistent with the knowledge: the other hand's known cards, then
// its unknown ones band by band, the most constrained first, then the pot's unknown top above
// its known bottom.
class Dealer {
 public:
  explicit Dealer(const SeatKnowledge& k) : k_(k) {
    std::array<int, kCardIds> left{};
    for (int c = 0; c < kCardIds; ++c) left[static_cast<std::size_t>(c)] = c == kJokerId ? 2 : 1;
    auto take = [&](CardId c) { return --left[c] >= 0; };
    bool ok = true;
    for (const CardId c : k.own) ok = take(c) && ok;
    ok = take(k.open) && ok;
    std::array<int, kCardIds> seen = left;
    for (const CardId c : k.pot_tail) ok = take(c) && ok;
    for (const CardId c : k.other_known) ok = take(c) && ok;
    other_unknown_ = k.other_count - static_cast<int>(k.other_known.size());
    pot_unknown_ = k.pot_count - static_cast<int>(k.pot_tail.size());
    ok = ok && other_unknown_ >= 0 && pot_unknown_ >= 0;
    if (!ok) {
      // What the memory holds does not agree with the table: everything unseen is unknown.
      left = seen;
      use_memory_ = false;
      other_unknown_ = k.other_count;
      pot_unknown_ = k.pot_count;
    }
    for (int c = 0; c < kCardIds; ++c)
      for (int n = 0; n < left[static_cast<std::size_t>(c)]; ++n)
        unseen_.push_back(static_cast<CardId>(c));
    if (static_cast<int>(unseen_.size()) != other_unknown_ + pot_unknown_) {
      valid_ = false;
      return;
    }
    if (use_memory_) {
      int below = 0;
      for (std::size_t j = 0; j < k.other_without.size(); ++j) {
        const int held = std::min(k.other_without[j].held, other_unknown_);
        if (held <= below) continue;
        Band band{held - below, 0, false};
        for (std::size_t i = j; i < k.other_without.size(); ++i) {
          band.ruled_out |= k.other_without[i].bits;
          band.no_joker = band.no_joker || k.other_without[i].joker;
        }
        bands_.push_back(band);
        below = held;
      }
      if (other_unknown_ > below) bands_.push_back({other_unknown_ - below, 0, false});
    } else if (other_unknown_ > 0) {
      bands_.push_back({other_unknown_, 0, false});
    }
  }
  bool Valid() const { return valid_; }

  void Deal(Sim& s, Random& rng) {
    pool_ = unseen_;
    s.hand[1] = Hand{};
    if (use_memory_)
      for (const CardId c : k_.other_known) s.hand[1].Add(c);
    for (const Band& band : bands_) {
      for (int n = 0; n < band.count; ++n) s.hand[1].Add(Draw(band, rng));
    }
    s.size = 0;
    s.head = 0;
    const int top = static_cast<int>(pool_.size());
    for (int i = top; i > 0; --i) {
      const int j = rng.NextInt(i) - 1;
      std::swap(pool_[static_cast<std::size_t>(j)], pool_[static_cast<std::size_t>(i - 1)]);
      s.Push(pool_[static_cast<std::size_t>(i - 1)]);
    }
    if (use_memory_)
      for (const CardId c : k_.pot_tail) s.Push(c);
  }

 private:
  struct Band {
    int count;
    std::uint64_t ruled_out;
    bool no_joker;
  };
  bool Allowed(const Band& band, CardId c) const {
    if (c == kJokerId) return !band.no_joker;
    return (band.ruled_out >> c & 1U) == 0;
  }
  // A card of the pool the band allows, uniformly; any card when it allows none left.
  CardId Draw(const Band& band, Random& rng) {
    const int n = static_cast<int>(pool_.size());
    int allowed = 0;
    for (const CardId c : pool_) allowed += Allowed(band, c);
    int pick = -1;
    if (allowed == 0) {
      pick = rng.NextInt(n) - 1;
    } else {
      int r = rng.NextInt(allowed) - 1;
      for (int i = 0; i < n; ++i) {
        if (Allowed(band, pool_[static_cast<std::size_t>(i)]) && r-- == 0) {
          pick = i;
          break;
        }
      }
    }
    const CardId c = pool_[static_cast<std::size_t>(pick)];
    pool_[static_cast<std::size_t>(pick)] = pool_.back();
    pool_.pop_back();
    return c;
  }

  const SeatKnowledge& k_;
  std::vector<CardId> unseen_;
  std::vector<CardId> pool_;
  std::vector<Band> bands_;
  int other_unknown_ = 0;
  int pot_unknown_ = 0;
  bool use_memory_ = true;
  bool valid_ = true;
};

}  // namespace

CardSet LegalCards(CardId open, int active_suit, int penalty) {
  if (penalty > 0) return {kTwos, true};
  if (active_suit == 5) return {kAllSuited, true};
  return {SuitBits(active_suit) | RankBits(RankOfId(open)) | kJacks, true};
}

SearchChoice SearchBestChoice(const SeatKnowledge& k, Random& rng, const SearchBudget& budget) {
  const std::vector<SearchChoice> options = Options(k);
  if (options.size() == 1) return options.front();
  Dealer dealer(k);
  if (!dealer.Valid()) return options.back();
  Sim base;
  for (const CardId c : k.own) base.hand[0].Add(c);
  base.open = k.open;
  base.active = k.active_suit;
  base.penalty = k.penalty;
  const int n = static_cast<int>(options.size());
  const int deals = std::max(1, budget.playouts / n);
  std::vector<int> score(options.size(), 0);
  for (int d = 0; d < deals; ++d) {
    dealer.Deal(base, rng);
    const auto seed = static_cast<std::uint64_t>(rng.Next() * 0x1.0p53);
    for (int o = 0; o < n; ++o) {
      Sim s = base;
      Random playout(seed);
      score[static_cast<std::size_t>(o)] +=
          PlayOption(s, options[static_cast<std::size_t>(o)], k.bought, playout, budget.max_moves);
    }
  }
  const auto best = std::max_element(score.begin(), score.end());
  return options[static_cast<std::size_t>(best - score.begin())];
}

}  // namespace torvel
