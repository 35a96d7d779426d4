// The pass bar over the human's row of cards: the sign that he let his move go by.
#pragma once

#include "display/game.h"

namespace torvel {

void HumanPassBar(Game& g);

}  // namespace torvel
