// The 80x25 text screen model: the single source of truth for what the player sees.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace torvel {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;
inline constexpr int kCells = kRows * kColumns;
// The cells of a whole screen as text video memory holds them: element (row-1)*80 + (column-1),
// the low byte the CP437 code, the high byte the attribute. A whole-screen copy is one of these.
using ScreenCells = std::array<std::uint16_t, kCells>;

// Attribute byte of a colour pair: background x 16 + foreground, +128 for a blinking foreground
// (16-31). Backgrounds 8-15 (as a saved blinking attribute reads back) blink as well.
std::uint8_t MakeAttribute(int foreground, int background);

// The screen's cells (ScreenCells) and cursor. Drawing semantics (wrap after column 80, rows 1-24
// scrolling, row 25 fixed) live here once for every back end.
class Screen {
 public:
  Screen();

  void SetColor(int foreground, int background);
  std::uint8_t Attribute() const { return attribute_; }
  // All cells blank in the current colours; cursor to row 1, column 1.
  void Clear();
  void Locate(int row, int column);
  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_ > kColumns ? kColumns : column_; }
  // Writes CP437 codes at the cursor, wrapping and scrolling as the console does.
  void PutCodes(std::string_view codes);
  // A line end: column 1 of the next row, scrolling on rows 24 and 25.
  void LineEnd();

  std::uint8_t CharAt(int row, int column) const;
  std::uint8_t AttrAt(int row, int column) const;
  std::uint16_t Cell(int index) const { return cells_[static_cast<std::size_t>(index)]; }
  const ScreenCells& Cells() const { return cells_; }

  // The whole screen copied out and back in, cell for cell.
  void SaveVideo(ScreenCells& buffer) const { buffer = cells_; }
  void RestoreVideo(const ScreenCells& buffer);

  // Counts every change to a cell, so a back end can tell whether anything needs sending.
  std::uint64_t Version() const { return version_; }

  // One row as UTF-8 text, for tests and diagnostics.
  std::string RowText(int row) const;

 private:
  void ScrollUp();
  void Set(int index, std::uint16_t cell);

  ScreenCells cells_{};
  std::uint8_t attribute_ = 0x07;
  int row_ = 1;
  int column_ = 1;  // 81 while a wrap is pending after writing column 80
  std::uint64_t version_ = 0;
};

}  // namespace torvel
