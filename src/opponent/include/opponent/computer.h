// The computer's move and its card play.
#pragma once

#include "display/game.h"

namespace torvel {

// One complete move of the computer: penalty, purchase, one card or a pass.
void ComputerTurn(Game& g);
// Lays the card at `position` of the computer's hand with all its effects.
void PlayComputerCard(Game& g, int position);

}  // namespace torvel
