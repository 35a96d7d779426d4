#include "support/first_legal.h"

#include "console/keys.h"
#include "record/rules.h"

namespace torvel::testing {

Key FirstLegalCardKey(const GameState& s) {
  const int selected = s.ScrollOffset + s.CursorSlot - 1;
  // The hand read from its rows, the count checked once: the benchmark asks at every key.
  const int count = s.HandCount(HUMAN);
  const int n = count < 0 ? 0 : (count > kPackSize ? kPackSize : count);
  const Int* const suit = s.HandSuit.row(HUMAN).data() - 1;  // indexed from 1
  const Int* const rank = s.HandRank.row(HUMAN).data() - 1;
  for (int i = 1; i <= n; ++i) {
    if (!MayBeLaid(s, suit[i], rank[i])) continue;
    if (i > selected) return kKeyRight;
    if (i < selected) return kKeyLeft;
    return kKeyEnter;
  }
  return kKeySpace;
}

}  // namespace torvel::testing
