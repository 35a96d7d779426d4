// PLACEHOLDER: not built yet.
#include "help/instructions.h"

namespace torvel {

void ShowInstructions(Game&) {}
void InstructionPage(Game&, int) {}

}  // namespace torvel
