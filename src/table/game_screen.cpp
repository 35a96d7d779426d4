// PLACEHOLDER: not built yet.
#include "table/game_screen.h"

namespace torvel {

void DrawGameScreen(Game&) {}
void ClearTable(Game&) {}
void ShowPrompt(Game&, std::string_view) {}

}  // namespace torvel
