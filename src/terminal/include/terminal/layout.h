// Where the 80x25 model stands in a terminal of any size, and what the terminal shows instead
// while it is too small.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/screen.h"

namespace torvel {

// Where the 80x25 model stands in a terminal of `lines` x `columns`.
struct Layout {
  bool fits = false;
  int top = 0;          // terminal row of the first shown model row, 0-based
  int left = 0;         // terminal column of model column 1, 0-based
  int dropped_row = 0;  // the blank model row left out on a 24-row terminal, or 0
  int need_rows = 25;   // rows this screen needs: 24 when a row of it may be left out
  bool operator==(const Layout&) const = default;
};

// Whether model row `row` (1-based) is blank from end to end: only blank glyphs on one
// background.
bool RowIsBlank(const ScreenCells& cells, int row);
Layout PlanLayout(const ScreenCells& cells, int lines, int columns);
// What the terminal shows while it is too small: the message where it fits with no word cut,
// else the needed size alone ("80x25"), else nothing.
std::vector<std::string> TooSmallLines(int need_columns, int need_rows, int columns, int lines);
// The message shown while the terminal is too small, broken into lines of at most `width`.
std::vector<std::string> TooSmallMessage(int need_columns, int need_rows, int columns, int lines,
                                         int width);

}  // namespace torvel
