// PLACEHOLDER: not built yet.
#include "table/suit_window.h"

namespace torvel {

void ChooseSuitDialog(Game&) {}

}  // namespace torvel
