/*
 * Sweeps the shared pass bar over the computer's row.
 */
#include "opponent/pass_bar.h"

#include "table/pass_bar.h"

namespace torvel {

void ComputerPassBar(Game& g) {
  SweepPassBar(g, COMPUTER);
}

}  // namespace torvel
