// The mouse reports a terminal sends once asked for them, read into the events the game has a
// use for: a press of the left button or a step of the wheel, with or without Shift, Alt or
// Ctrl, at the terminal's cell. Releases, drags, other buttons and cells out of range are none.
#pragma once

#include <optional>
#include <string_view>

#include "console/keys.h"

namespace torvel {

// The old form: the three bytes after "ESC [ M", the button, the column and the row, each its
// value plus 32.
std::optional<MouseEvent> LegacyMouseReport(std::string_view bytes);

// The SGR form: the parameter bytes after "ESC [", "<b;x;y" with its '<', and the final byte, M
// for a press or m for a release.
std::optional<MouseEvent> SgrMouseReport(std::string_view params, char final_byte);

}  // namespace torvel
