// From the terminal's cell to the model's: the mouse reports the cell under the pointer in the
// terminal, and the game wants the 80x25 cell it shows there.
#pragma once

#include <optional>
#include <string>

#include "console/keys.h"
#include "terminal/terminal.h"

namespace torvel {

// The model's cell of an event at terminal cell (row, column), 1-based, with the model shown as
// `layout` places it: past the centring offset and over the row left out at 80x24. Nothing for
// an event outside the picture, or while the picture does not fit at all.
std::optional<MouseEvent> MouseToModel(const MouseEvent& at_terminal, const Layout& layout);

// A key as the game may see it: a mouse key from the decoder moved to the model's cell, "" when
// it falls outside the picture; every other key as it is.
std::string ModelKey(const std::string& key, const Layout& layout);

}  // namespace torvel
