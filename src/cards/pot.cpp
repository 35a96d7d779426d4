// PLACEHOLDER: not built yet.
#include "cards/pot.h"

namespace torvel {

void MoveCardToHuman(Game&) {}
void MoveCardToComputer(Game&) {}
void HumanTakePenalty(Game&) {}
void ComputerTakePenalty(Game&) {}

}  // namespace torvel
