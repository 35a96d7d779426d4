// A whole match: rounds one after another until the user aborts.
#pragma once

#include "display/game.h"

namespace torvel {

void PlayMatch(Game& g);

}  // namespace torvel
