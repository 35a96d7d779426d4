// PLACEHOLDER: not built yet.
#include "engine/rules.h"

namespace torvel {

bool MayBeLaid(const GameState&, int, int) {
  return false;
}

}  // namespace torvel
