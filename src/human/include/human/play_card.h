// The human laying a card and its effect.
#pragma once

#include "display/game.h"

namespace torvel {

// Lays the card at `position` of the human's hand; may set AbortFlag in the suit window.
void PlayHumanCard(Game& g, int position);

}  // namespace torvel
