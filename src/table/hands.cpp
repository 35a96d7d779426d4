// PLACEHOLDER: not built yet.
#include "table/hands.h"

namespace torvel {

void DrawHands(Game&) {}

}  // namespace torvel
