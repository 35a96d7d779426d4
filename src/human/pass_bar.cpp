/*
 * Sweeps the shared pass bar over the human's row.
 */
#include "human/pass_bar.h"

#include "table/pass_bar.h"

namespace torvel {

void HumanPassBar(Game& g) {
  SweepPassBar(g, HUMAN);
}

}  // namespace torvel
