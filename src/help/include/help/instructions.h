// The seven pages of instructions.
#pragma once

#include "display/game.h"

namespace torvel {

// Pages with PgUp and PgDn; returns on Esc.
void ShowInstructions(Game& g);
// Prints page `page` (1-7) at column 7 in the colour in effect.
void InstructionPage(Game& g, int page);

}  // namespace torvel
