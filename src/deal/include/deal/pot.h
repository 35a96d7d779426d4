// Taking cards from the pot: one card (a purchase), or a whole pending penalty.
#pragma once

#include "display/game.h"

namespace torvel {

// The top pot card to the end of the hand, with the flash and two tones. Needs a card in the pot.
void MoveCardToHuman(Game& g);
void MoveCardToComputer(Game& g);
// PenaltyCount cards (fewer if the pot runs out); may set AbortFlag.
void HumanTakePenalty(Game& g);
void ComputerTakePenalty(Game& g);

}  // namespace torvel
