// PLACEHOLDER: not built yet.
#include "table/pass_bar.h"

namespace torvel {

void HumanPassBar(Game&) {}
void ComputerPassBar(Game&) {}

}  // namespace torvel
