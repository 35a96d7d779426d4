// The whole state of a round on the table in one call.
#pragma once

#include "display/game.h"

namespace torvel {

// Both hand rows, the open card, the pot, the suit and penalty boxes and the arrows.
void DrawHands(Game& g);

// Whether the human's row has cards beyond its left or right end, shown by "<" and ">".
bool HumanCardsLeft(const GameState& s);
bool HumanCardsRight(const GameState& s);

}  // namespace torvel
