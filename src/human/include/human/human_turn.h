// The human's move at the keyboard: the blinking selection, the arrows, Enter and the space bar.
#pragma once

#include "display/game.h"

namespace torvel {

// What the space bar does in the human's move.
enum SpaceActions : Int { kTakePenalty = 1, kBuy = 2, kPass = 3, kPassed = 4 };

// Where one key of the human's move leads: another pass of his input, the end of his move,
// back to the refresh (the row or the hand changed), or out of the match.
enum class HumanStep { kAgain, kComplete, kRefresh, kAbort };

// The human's keyboard-driven move, one key per pass, until it completes, needs the refresh or
// ends the match. `blink_time` is when the selected card was last drawn plain; it lives for the
// whole match.
HumanStep HumanTurn(Game& g, double& blink_time);

}  // namespace torvel
