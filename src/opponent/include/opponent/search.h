// The strong level's search: a fast model of the rules, the normal level's procedure and
// a greedy player inside it, and a determinized Monte-Carlo search over the options of one pass.
// Pure: no console, no record; it sees only what a seat can know.
#pragma once

#include <cstdint>
#include <vector>

#include "console/random.h"

namespace torvel {

// A card of the model: (suit - 1) x 13 + rank - 1 for the 52 suited cards, 52 for either joker.
using CardId = std::uint8_t;
inline constexpr CardId kJokerId = 52;
inline constexpr int kCardIds = 53;

CardId CardIdOf(int suit, int rank);
int SuitOfId(CardId c);
int RankOfId(CardId c);

// What one seat knows at a decision: its own hand, the table, the counts, and the cards whose
// place the laid cards and the draws since have told it.
struct SeatKnowledge {
  std::vector<CardId> own;
  int other_count = 0;
  int pot_count = 0;
  CardId open = 0;
  int active_suit = 0;  // 1-4, or 5 while a joker lies open
  int penalty = 0;
  bool bought = false;  // this move has bought a card, or began on an empty pot
  // The laid cards' predecessors at the bottom of the pot, top first: every card a lay puts
  // under the pot is public.
  std::vector<CardId> pot_tail;
  // Cards the other side is known to hold: drawn from the known bottom of the pot.
  std::vector<CardId> other_known;
  // Cards the other side cannot have held at some moment, with how many of its cards date from
  // then: after it took a penalty rather than answer it held no 2 and no joker; after it passed
  // it held nothing that could be laid. Each entry applies to `held` of its present cards.
  struct Without {
    std::uint64_t bits = 0;  // suited cards ruled out
    bool joker = false;      // jokers ruled out
    int held = 0;
  };
  std::vector<Without> other_without;
};

// The search's answer: lay card `card` (naming `suit` after a jack), or, with `card` < 0, the
// action the space bar offers (take the penalty, buy a card, or pass).
struct SearchChoice {
  int card = -1;
  int suit = 0;
  bool operator==(const SearchChoice&) const = default;
};

struct SearchBudget {
  int playouts = 3500;  // spread over the options, each option played on the same deals
  int max_moves = 160;  // a playout that lasts longer counts as half a win
};

SearchChoice SearchBestChoice(const SeatKnowledge& k, Random& rng, const SearchBudget& budget = {});

// Cards a side could have laid when it chose the space bar instead.
struct CardSet {
  std::uint64_t bits = 0;  // suited cards, bit = CardId
  bool joker = false;
};
// The cards that may be laid on `open` with `active_suit` in force and `penalty` pending.
CardSet LegalCards(CardId open, int active_suit, int penalty);

// What a seat remembers of a round from its public events: which laid cards lie at the bottom
// of the pot, which of them the other side has drawn since, and which cards the other side
// showed it did not hold, on the assumption that it plays the normal level's procedure (which never
// takes, buys or passes while it holds a card it may lay). A lay the assumption cannot explain
// drops what was inferred from it.
class SeatMemory {
 public:
  // A new deal: the other side holds 8 unknown cards and the pot 37.
  void NewRound();
  // A side laid `card` on `covered`, which went under the pot.
  void Laid(bool by_other, CardId card, CardId covered);
  // A side took `count` cards off the top of a pot of `pot_before` cards. `refused`: the cards
  // it could have laid instead (null for the seat itself, or when it had no choice).
  void Took(bool by_other, int count, int pot_before, const CardSet* refused);
  // The other side passed while it could have laid `refused`.
  void OtherPassed(const CardSet& refused);
  // Writes what is remembered into `k`, whose counts are the table's; what no longer agrees with
  // them is left out.
  void Fill(SeatKnowledge& k) const;

 private:
  void RuleOut(const CardSet& cards);
  std::vector<CardId> pot_tail_;
  std::vector<CardId> other_known_;
  std::vector<SeatKnowledge::Without> without_;  // oldest first, `held` ascending
  int other_unknown_ = 8;
  int pot_unknown_ = 37;
};

}  // namespace torvel
