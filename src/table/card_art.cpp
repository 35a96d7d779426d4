// PLACEHOLDER: not built yet.
#include "table/card_art.h"

namespace torvel {

void DrawCardFace(Game&, int, int) {}
void DrawCardBack(Game&) {}
void EraseCard(Game&) {}
void DrawSelectionFrame(Game&) {}

}  // namespace torvel
