// PLACEHOLDER: not built yet.
#include "cards/deal.h"

namespace torvel {

void ShuffleAndDeal(Game&) {}

}  // namespace torvel
