// What a seat knows of the cards: the model's card ids, and what it remembers of a round.
#include <algorithm>
#include <array>
#include <bit>

#include "opponent/search.h"

namespace torvel {
namespace {

constexpr int kRanks = 13;  // of each suit, in the card ids

}  // namespace

// Suits 1 to 4 and ranks 1 to 13 fill ids 0 to 51: suit 2, rank 1 gives 13, and 13 / 13 + 1 and 13
// % 13 + 1 give them back. Both jokers share one id.
CardId CardIdOf(int suit, int rank) {
  if (suit == 5) return kJokerId;
  return static_cast<CardId>((suit - 1) * kRanks + rank - 1);
}
int SuitOfId(CardId c) {
  return c == kJokerId ? 5 : c / kRanks + 1;
}
int RankOfId(CardId c) {
  return c == kJokerId ? 14 : c % kRanks + 1;
}

void SeatMemory::NewRound() {
  pot_tail_.clear();
  other_known_.clear();
  without_.clear();
  other_unknown_ = 8;
  pot_unknown_ = 37;
}

// The covered card goes to the back of pot_tail_, whose front is taken first once the unknown
// cards above it are gone.
void SeatMemory::Laid(bool by_other, CardId card, CardId covered) {
  pot_tail_.push_back(covered);
  if (!by_other) return;
  if (const auto known = std::find(other_known_.begin(), other_known_.end(), card);
      known != other_known_.end()) {
    other_known_.erase(known);
    return;
  }
  // The card came from the least constrained band that allows it: what stays inferred is then
  // never more than the facts allow.
  const int held_last = without_.empty() ? 0 : without_.back().held;
  // A larger other_unknown_ means some card is newer than every entry, so no entry has to give one
  // up.
  if (other_unknown_ <= held_last) {
    bool found = false;
    bool allowed = true;
    for (std::size_t j = without_.size(); j-- > 0;) {
      const auto& w = without_[j];
      allowed = allowed && (card == kJokerId ? !w.joker : (w.bits >> card & 1U) == 0);
      const int below = j == 0 ? 0 : without_[j - 1].held;
      if (allowed && w.held > below) {
        // Each entry covers the oldest `held` unknown cards, so a card from band j counts in every
        // later entry too. With held 3 and 5, a card allowed by the last entry leaves 3 and 4.
        for (std::size_t i = j; i < without_.size(); ++i) --without_[i].held;
        found = true;
        break;
      }
      if (!allowed) break;
    }
    // No band allows the card, so the inferences contradict the play and are all dropped.
    if (!found) without_.clear();
    while (!without_.empty() && without_.front().held <= 0) without_.erase(without_.begin());
  }
  if (other_unknown_ > 0) --other_unknown_;
}

void SeatMemory::RuleOut(const CardSet& cards) {
  if (other_unknown_ == 0) return;
  // Nothing unknown has been added since the last entry, so both refusals concern the same cards
  // and merge.
  if (!without_.empty() && without_.back().held == other_unknown_) {
    without_.back().bits |= cards.bits;
    without_.back().joker = without_.back().joker || cards.joker;
    return;
  }
  constexpr std::size_t kMostEntries = 8;
  // Dropping the oldest entry only forgets a restriction; the others still hold.
  if (without_.size() == kMostEntries) without_.erase(without_.begin());
  without_.push_back({cards.bits, cards.joker, other_unknown_});
}

void SeatMemory::Took(bool by_other, int count, int pot_before, const CardSet* refused) {
  // This precedes the count update, because the refusal says nothing about the cards now drawn.
  if (by_other && refused != nullptr) RuleOut(*refused);
  pot_unknown_ = pot_before - static_cast<int>(pot_tail_.size());
  if (pot_unknown_ < 0) {
    pot_tail_.erase(pot_tail_.begin(), pot_tail_.begin() - pot_unknown_);
    pot_unknown_ = 0;
  }
  // Unknown cards lie on top: taking 5 with 3 unknown moves 3 unknown and then 2 from the front of
  // pot_tail_.
  const int unknown = std::min(count, pot_unknown_);
  pot_unknown_ -= unknown;
  if (by_other) other_unknown_ += unknown;
  const int known = std::min(count - unknown, static_cast<int>(pot_tail_.size()));
  if (by_other)
    other_known_.insert(other_known_.end(), pot_tail_.begin(), pot_tail_.begin() + known);
  pot_tail_.erase(pot_tail_.begin(), pot_tail_.begin() + known);
}

void SeatMemory::OtherPassed(const CardSet& refused) {
  RuleOut(refused);
}

void SeatMemory::Fill(SeatKnowledge& k) const {
  k.pot_tail = pot_tail_;
  k.other_known = other_known_;
  k.other_without = without_;
}

}  // namespace torvel
