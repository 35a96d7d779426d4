// PLACEHOLDER: not built yet.
#include "opponent/computer.h"

namespace torvel {

void ComputerTurn(Game&) {}
void PlayComputerCard(Game&, int) {}

}  // namespace torvel
