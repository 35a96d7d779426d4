/*
 * While a penalty is pending only a 2 or a joker can pass, and the 2 must still match by suit or
 * rank unless ActiveSuit is the joker's.
 */
#include "record/rules.h"

namespace torvel {

bool MayBeLaid(const GameState& s, int suit, int rank) {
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
