// From the terminal's cell to the model's: the mouse reports the cell under the pointer in the
// terminal, and the game wants the 80x25 cell it shows there.
#pragma once

#include "console/keys.h"
#include "terminal/terminal.h"

namespace torvel {

// Moves an event at a terminal cell (row, column), 1-based, to the model's cell, with the model
// shown as `layout` places it: past the centring offset and over the row left out at 80x24.
// False, the event left as it was, for an event outside the picture, or while the picture does
// not fit at all.
bool MouseToModel(MouseEvent& event, const Layout& layout);

// Makes a key what the game may see: a mouse event from the decoder moved to the model's cell;
// false when it falls outside the picture and means nothing. Every other key stays as it is.
bool ModelKey(Key& key, const Layout& layout);

}  // namespace torvel
