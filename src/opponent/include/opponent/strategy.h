// The computer's levels: what each chooses in a pass of the computer's move, behind one
// interface, and the table as a seat sees it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "console/random.h"
#include "display/game.h"
#include "record/cards.h"
#include "record/game_state.h"

namespace torvel {

// The table as one seat sees it: its own hand in hand order and what lies open; of the other
// side and the pot only how many cards they hold.
struct TableView {
  std::array<Card, kPackSize> hand{};  // positions 1 to count at indices 0 to count - 1
  int count = 0;
  int other_count = 0;
  int pot_count = 0;
  Card open;
  int active_suit = 0;
  int penalty = 0;
  bool bought = false;  // this move has bought a card, or began on an empty pot

  Card At(int position) const { return hand[static_cast<std::size_t>(position - 1)]; }
};

// `seat`'s view of the record; `bought` as the move in progress has it.
TableView SeatView(const GameState& s, int seat, bool bought);

// What happened at the table, as both sides see it.
struct TableEvent {
  enum class Kind { kDeal, kLaid, kTook, kPassed };
  Kind kind = Kind::kDeal;
  int player = 0;
  Card card;            // kLaid: the card laid
  Card covered;         // kLaid: the open card it covered, now under the pot
  int count = 0;        // kTook: cards taken from the pot
  int pot_before = 0;   // kTook: cards the pot held before
  bool chosen = false;  // kTook, kPassed: the space bar was pressed where a card could be laid
  // kTook, kPassed: the table before it: the cards that could have been laid instead.
  Card open_before;
  int active_before = 0;
  int penalty_before = 0;
};

// The normal level's card for the seat of `v` in one pass: a hand position, or 0 for the
// space bar's action. `random_int(n)` draws uniformly from 1 to n.
int NormalCard(const TableView& v, const std::function<int(int)>& random_int);
// The suit the normal level's procedure names after a jack, for the hand `v` keeps without it.
int NormalSuit(const TableView& v, const std::function<int(int)>& random_int);

// A level of the computer: it chooses, the computer's move carries the choice out.
class Strategy {
 public:
  virtual ~Strategy() = default;
  // The card to lay in this pass: a position of the view's hand, or 0 for what the space bar
  // would do (take the penalty, buy a card, or pass). Only a card that may be laid. Called
  // during the pause that begins the pass; `random_int` is the program's shared generator.
  virtual int ChooseCard(const TableView& v, const std::function<int(int)>& random_int) = 0;
  // ChooseCard with the shared generator itself, from which random_int draws; a level that
  // draws on it pass after pass (the normal level) draws without a std::function's call.
  virtual int ChooseCardWith(const TableView& v, Random& shared) {
    return ChooseCard(v, [&shared](int n) { return shared.NextInt(n); });
  }
  // The suit to name after the jack just laid, for the hand the view shows without it.
  virtual int ChooseSuit(const TableView& v, const std::function<int(int)>& random_int) = 0;
  // A public event of the round.
  virtual void Observe(const TableEvent&) {}
};

// The level `level`, drawing on a generator of its own seeded from `seed` where it draws at all
// (the normal level draws on the shared one, as the computer always has).
std::unique_ptr<Strategy> MakeStrategy(Level level, std::uint64_t seed);

}  // namespace torvel
