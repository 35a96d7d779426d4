// The four card-sized pictures, each drawn with its top left corner at the cursor.
#pragma once

#include "record/game_state.h"

namespace torvel {

void DrawCardFace(Game& g, int suit, int rank);
void DrawCardBack(Game& g);
// An empty place: bare table.
void EraseCard(Game& g);
// The double-line frame over a drawn card, leaving its inside.
void DrawSelectionFrame(Game& g);

}  // namespace torvel
