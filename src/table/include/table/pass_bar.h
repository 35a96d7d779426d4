// The bar of bare table that sweeps over the row of the player who passes.
#pragma once

#include "display/game.h"

namespace torvel {

void HumanPassBar(Game& g);
void ComputerPassBar(Game& g);

}  // namespace torvel
