// Which card may be laid on the open card.
#pragma once

#include "record/game_state.h"

namespace torvel {

// The legality test: may the card (suit, rank) be laid now? Reads ActiveSuit, OpenRank and
// PenaltyCount only.
bool MayBeLaid(const GameState& s, int suit, int rank);

}  // namespace torvel
