// The window in which the human names the suit to follow his jack.
#pragma once

#include "display/game.h"

namespace torvel {

// Leaves the chosen suit (1-4) in SuitRequested, or returns at once after a confirmed abort.
void ChooseSuitDialog(Game& g);

}  // namespace torvel
