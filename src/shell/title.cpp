// PLACEHOLDER: not built yet.
#include "shell/title.h"

namespace torvel {

void ShowTitleScreen(Game&) {}
void DrawFramedScreen(Game&) {}
void DrawTitleBanner(Game&) {}
void DrawTitleCaption(Game&) {}

}  // namespace torvel
