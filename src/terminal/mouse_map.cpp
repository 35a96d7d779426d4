#include "terminal/mouse_map.h"

#include "console/screen.h"

namespace torvel {

std::optional<MouseEvent> MouseToModel(const MouseEvent& at_terminal, const Layout& layout) {
  if (!layout.fits) return std::nullopt;
  const int shown_rows = layout.dropped_row != 0 ? kRows - 1 : kRows;
  const int y = at_terminal.row - 1 - layout.top;
  const int x = at_terminal.column - 1 - layout.left;
  if (y < 0 || y >= shown_rows || x < 0 || x >= kColumns) return std::nullopt;
  // The rows below the one left out stand one terminal row higher than their number says.
  const int row = layout.dropped_row != 0 && y + 1 >= layout.dropped_row ? y + 2 : y + 1;
  return MouseEvent{at_terminal.kind, row, x + 1};
}

std::string ModelKey(const std::string& key, const Layout& layout) {
  const auto mouse = AsMouse(key);
  if (!mouse) return key;
  const auto model = MouseToModel(*mouse, layout);
  return model ? MouseKey(*model) : std::string();
}

}  // namespace torvel
