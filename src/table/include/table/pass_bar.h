// The bar of bare table that sweeps over the row of the player who passes.
#pragma once

#include "display/game.h"

namespace torvel {

// To a low tone, a blank line steps down over `player`'s row of cards, each step followed by the
// cards on show put back; empty slots and the arrows stay as the bar left them.
void SweepPassBar(Game& g, int player);

}  // namespace torvel
