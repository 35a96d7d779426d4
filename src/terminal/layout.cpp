/*
 * Centres the kRows by kColumns model in a terminal of a given size, and words the notice for one
 * that is too small. PlanLayout uses RowIsBlank to see whether one of the last two rows can be
 * given up when the terminal is a line short. TooSmallLines wraps the notice to the terminal, and
 * falls back to the bare size, then to nothing, as room runs out.
 */
#include "terminal/layout.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "terminal/glyphs.h"

namespace torvel {
namespace {

// Greedy word wrap; a word longer than the line is cut.
std::vector<std::string> Wrap(const std::string& text, int width) {
  // A limit of 0 would keep the cutting loop below running forever, so widths under 1 count as 1.
  const auto limit = static_cast<std::size_t>(std::max(width, 1));
  std::vector<std::string> lines;
  std::string line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(start, end - start);
    start = end + 1;
    // With a limit of 4, "abcdefghij" gives "abcd" and "efgh", and "ij" stays to share a line with
    // later words.
    while (word.size() > limit) {
      if (!line.empty()) lines.push_back(std::move(line));
      line.clear();
      lines.push_back(word.substr(0, limit));
      word.erase(0, limit);
    }
    if (word.empty()) continue;
    if (!line.empty() && line.size() + 1 + word.size() > limit) {
      lines.push_back(std::move(line));
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace

// Rows count from 1. A second background colour would show even behind blank glyphs, so it makes
// the row not blank; the foreground is ignored.
bool RowIsBlank(const ScreenCells& cells, int row) {
  const auto first = static_cast<std::size_t>((row - 1) * kColumns);
  const int background = (cells[first] >> 12) & 7;
  for (std::size_t i = first; i < first + kColumns; ++i) {
    if (!IsBlankGlyph(static_cast<std::uint8_t>(cells[i] & 0xFF))) return false;
    if (((cells[i] >> 12) & 7) != background) return false;
  }
  return true;
}

Layout PlanLayout(const ScreenCells& cells, int lines, int columns) {
  Layout layout;
  int dropped = 0;
  if (RowIsBlank(cells, kRows)) {
    dropped = kRows;
  } else if (RowIsBlank(cells, kRows - 1)) {
    dropped = kRows - 1;
  }
  // Set before the size check, so a layout that does not fit still says how many rows are needed.
  layout.need_rows = dropped != 0 ? kRows - 1 : kRows;
  if (columns < kColumns || lines < layout.need_rows) return layout;
  layout.fits = true;
  // With kRows lines or more, even a blank row is kept.
  layout.dropped_row = lines >= kRows ? 0 : dropped;
  const int shown = layout.dropped_row != 0 ? kRows - 1 : kRows;
  layout.top = (lines - shown) / 2;
  layout.left = (columns - kColumns) / 2;
  return layout;
}

std::vector<std::string> TooSmallMessage(int need_columns, int need_rows, int columns, int lines,
                                         int width) {
  const std::string text = "Het venster is te klein: Torvel heeft " + std::to_string(need_columns) +
                           "x" + std::to_string(need_rows) + " tekens nodig, dit venster is " +
                           std::to_string(columns) + "x" + std::to_string(lines) +
                           ". Maak het venster groter, of stop met Ctrl-C.";
  return Wrap(text, width);
}

std::vector<std::string> TooSmallLines(int need_columns, int need_rows, int columns, int lines) {
  const auto whole = TooSmallMessage(need_columns, need_rows, columns, lines, 1 << 20);
  const auto wrapped = TooSmallMessage(need_columns, need_rows, columns, lines, columns);
  std::string joined;
  // A cut word gains a space here, so the joined text then differs from the whole message.
  for (const auto& line : wrapped) joined += (joined.empty() ? "" : " ") + line;
  // The whole message where it fits with no word cut.
  if (!wrapped.empty() && static_cast<int>(wrapped.size()) <= lines && whole.size() == 1 &&
      joined == whole.front())
    return wrapped;
  const std::string size = std::to_string(need_columns) + "x" + std::to_string(need_rows);
  if (static_cast<int>(size.size()) <= columns && lines >= 1) return {size};
  return {};
}

}  // namespace torvel
