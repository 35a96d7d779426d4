// The start of every round: shuffle, deal, open card, pot.
#pragma once

#include "display/game.h"

namespace torvel {

// May set AbortFlag through the confirmation; the caller tests it at once.
void ShuffleAndDeal(Game& g);

}  // namespace torvel
