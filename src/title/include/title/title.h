// The framed title screen on which the main menu stands.
#pragma once

#include "display/game.h"

namespace torvel {

void ShowTitleScreen(Game& g);
// Shaded border, double frame and the inner panel; the instructions use it too.
void DrawFramedScreen(Game& g);
void DrawTitleBanner(Game& g);
void DrawTitleCaption(Game& g);

}  // namespace torvel
