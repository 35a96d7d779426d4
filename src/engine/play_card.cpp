// PLACEHOLDER: not built yet.
#include "engine/play_card.h"

namespace torvel {

void PlayHumanCard(Game&, int) {}

}  // namespace torvel
