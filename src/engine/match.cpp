// PLACEHOLDER: not built yet.
#include "engine/match.h"

namespace torvel {

void PlayMatch(Game&) {}

}  // namespace torvel
