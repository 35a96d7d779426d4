// PLACEHOLDER: not built yet.
#include "shell/menu.h"

namespace torvel {

void ProgramEntry(Game&) {}
void MainMenu(Game&) {}

}  // namespace torvel
