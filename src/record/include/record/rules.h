// Which card may be laid on the open card.
#pragma once

#include "record/game_state.h"
#include "record/vocabulary.h"

namespace torvel {

// The legality test: may the card (suit, rank) be laid now? Reads ActiveSuit, OpenRank and
// PenaltyCount only. Defined here: the computer, the human's Enter and the test players ask it
// for card after card.
inline bool MayBeLaid(const GameState& s, int suit, int rank) {
  const bool penalty = s.PenaltyCount > 0;
  if (s.ActiveSuit == kJokerSuit) {
    if (suit == kJokerSuit) return true;
    if (rank == kRank2) return true;
    return !penalty;
  }
  if (suit == kJokerSuit) return true;
  if (rank == kRankJack) return !penalty;
  if (suit == s.ActiveSuit) return rank == kRank2 || !penalty;
  if (rank == s.OpenRank) return rank == kRank2 || !penalty;
  return false;
}

}  // namespace torvel
