#include "record/rules.h"

namespace torvel {

bool MayBeLaid(const GameState& s, int suit, int rank) {
  const bool penalty = s.PenaltyCount > 0;
  if (s.ActiveSuit == kJokerSuit) {
    if (suit == kJokerSuit) return true;
    if (rank == 1) return true;
    return !penalty;
  }
  if (suit == kJokerSuit) return true;
  if (rank == 10) return !penalty;
  if (suit == s.ActiveSuit) return rank == 1 || !penalty;
  if (rank == s.OpenRank) return rank == 1 || !penalty;
  return false;
}

}  // namespace torvel
