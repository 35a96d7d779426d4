// The scripted player of the engine tests and the benchmark: he lays the first card of his hand
// that may be laid, and otherwise presses the space bar.
#pragma once

#include "console/keys.h"
#include "record/game_state.h"

namespace torvel::testing {

// The key that brings the human's move one step on: the arrow towards the first card that may
// be laid, Enter when it is selected, or the space bar when none may be laid.
Key FirstLegalCardKey(const GameState& s);

}  // namespace torvel::testing
