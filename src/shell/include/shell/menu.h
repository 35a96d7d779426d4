// The program's control flow: title, menu, match or instructions, until choice 9.
#pragma once

#include "display/game.h"

namespace torvel {

void ProgramEntry(Game& g);
void MainMenu(Game& g);

}  // namespace torvel
