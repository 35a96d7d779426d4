#include "support/first_legal.h"

#include "console/keys.h"
#include "record/rules.h"

namespace torvel::testing {

Key FirstLegalCardKey(const GameState& s) {
  const int selected = s.ScrollOffset + s.CursorSlot - 1;
  for (int i = 1; i <= s.HandCount(HUMAN); ++i) {
    if (!MayBeLaid(s, s.HandSuit(HUMAN, i), s.HandRank(HUMAN, i))) continue;
    if (i > selected) return kKeyRight;
    if (i < selected) return kKeyLeft;
    return kKeyEnter;
  }
  return kKeySpace;
}

}  // namespace torvel::testing
