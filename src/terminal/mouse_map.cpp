#include "terminal/mouse_map.h"

#include "console/screen.h"

namespace torvel {

bool MouseToModel(MouseEvent& event, const Layout& layout) {
  if (!layout.fits) return false;
  const int shown_rows = layout.dropped_row != 0 ? kRows - 1 : kRows;
  const int y = event.row - 1 - layout.top;
  const int x = event.column - 1 - layout.left;
  if (y < 0 || y >= shown_rows || x < 0 || x >= kColumns) return false;
  // The rows below the one left out stand one terminal row higher than their number says.
  event.row = layout.dropped_row != 0 && y + 1 >= layout.dropped_row ? y + 2 : y + 1;
  event.column = x + 1;
  return true;
}

bool ModelKey(Key& key, const Layout& layout) {
  return key.kind != KeyKind::kMouse || MouseToModel(key.mouse, layout);
}

}  // namespace torvel
