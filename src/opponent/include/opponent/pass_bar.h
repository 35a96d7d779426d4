// The pass bar over the computer's row of cards: the sign that he let his move go by.
#pragma once

#include "display/game.h"

namespace torvel {

void ComputerPassBar(Game& g);

}  // namespace torvel
