// Saving and restoring the whole screen around the abort confirmation, and the key drain that
// answers Esc with it.
#pragma once

#include "display/game.h"

namespace torvel {

// Saves the screen into ScreenBuffer and hands back the cursor and the colour in effect.
void SaveScreen(Game& g, Int& row, Int& column, Int& background, Int& foreground);
// Puts ScreenBuffer back, then the cursor and the colour.
void RestoreScreen(Game& g, Int row, Int column, Int background, Int foreground);
// The block copies between the screen and ScreenBuffer.
void CopyScreenOut(Game& g);
void CopyScreenIn(Game& g);

// "Spel afbreken? (J/N)": sets AbortFlag on J.
void ConfirmAbort(Game& g);

// Reads keys without waiting until none is left; an Esc among them opens ConfirmAbort, and a
// confirmed abort returns at once with AbortFlag set.
void DrainKeys(Game& g);

}  // namespace torvel
