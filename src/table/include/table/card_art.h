// The four card-sized pictures, each drawn with its top left corner at the cursor.
#pragma once

#include <functional>

#include "record/game_state.h"

namespace torvel {

void DrawCardFace(Game& g, int suit, int rank);
void DrawCardBack(Game& g);
// An empty place: bare table.
void EraseCard(Game& g);
// The double-line frame over a drawn card, leaving its inside.
void DrawSelectionFrame(Game& g);

// A card place flashing `times` times at (row, column): `first` drawn there, 0.1 s, `second`
// drawn there, 0.1 s.
void FlashCardPlace(Game& g, int row, int column, int times, const std::function<void()>& first,
                    const std::function<void()>& second);

}  // namespace torvel
