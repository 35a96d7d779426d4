// A whole match: rounds one after another until the user aborts.
#pragma once

#include "record/game_state.h"

namespace torvel {

void PlayMatch(Game& g);

}  // namespace torvel
