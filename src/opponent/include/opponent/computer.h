// The computer's move and its card play.
#pragma once

#include "display/game.h"
#include "opponent/strategy.h"

namespace torvel {

// One complete move of the computer: penalty, purchase, one card or a pass. `level` chooses
// the card and the suit and sees what the move does; without it the computer plays as it
// always has (the normal level).
void ComputerTurn(Game& g, Strategy& level);
void ComputerTurn(Game& g);
// Lays the card at `position` of the computer's hand with all its effects, `level` naming the
// suit after a jack.
void PlayComputerCard(Game& g, int position, Strategy& level);
void PlayComputerCard(Game& g, int position);

}  // namespace torvel
