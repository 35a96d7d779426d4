// Display set-up and the click: the shell's pieces that every screen of the game relies on.
#pragma once

#include "record/game_state.h"

namespace torvel {

// Text mode, the colour or monochrome scheme table, VideoSegment, QuitFlag = 0, the seed.
void InitDisplay(Game& g);

// The refusal of a key without meaning: 200 Hz for 2 clock ticks, queued.
void Click(Game& g);

// Colour pair helpers: scheme k of the table, and the monochrome test.
void SetScheme(Game& g, int scheme);
bool IsMonochrome(const Game& g);

}  // namespace torvel
