// The 80x25 text screen model: the single source of truth for what the player sees.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/check.h"

namespace torvel {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;
inline constexpr int kCells = kRows * kColumns;
// Each row is counted in blocks of 4 columns for the block versions (columns 1-4, 5-8, ...).
inline constexpr int kBlockColumns = 4;
inline constexpr int kBlocksPerRow = kColumns / kBlockColumns;
// The cells of a whole screen as text video memory holds them: element (row-1)*80 + (column-1),
// the low byte the CP437 code, the high byte the attribute. A whole-screen copy is one of these.
using ScreenCells = std::array<std::uint16_t, kCells>;

// Attribute byte of a colour pair: background x 16 + foreground, +128 for a blinking foreground
// (16-31). Backgrounds 8-15 (as a saved blinking attribute reads back) blink as well.
constexpr std::uint8_t MakeAttribute(int foreground, int background) {
  // Both blink bits, the foreground's 16 and the background's 8, land on bit 7.
  return static_cast<std::uint8_t>(((background & 15) << 4) | ((foreground & 16) << 3) |
                                   (foreground & 15));
}

// One cell as the screen holds it: the CP437 code in the low byte, the attribute in the high.
constexpr std::uint16_t MakeCell(std::uint8_t code, std::uint8_t attribute) {
  return static_cast<std::uint16_t>(code | (attribute << 8));
}

// A rectangle of finished cells, `Width` by `Height`, row by row: a picture the table draws
// over and over is made once and then drawn as a copy, with no text or colour to work out.
template <int Width, int Height>
struct CellPicture {
  static constexpr int kWidth = Width;
  static constexpr int kHeight = Height;
  // Row `row` and column `column` of the picture, both counted from 0.
  constexpr std::uint16_t& At(int row, int column) {
    return cells[static_cast<std::size_t>(row * Width + column)];
  }
  std::array<std::uint16_t, static_cast<std::size_t>(Width* Height)> cells{};
};

// The blocks (of kBlockColumns columns each) that columns `first` to `last` of a row touch, as
// Screen::ChangedBlocks gives them: bit k for columns 4k + 1 to 4k + 4.
constexpr std::uint32_t BlocksOfColumns(int first, int last) {
  // Columns count from 1: unsigned, the divisions are shifts.
  return (2u << (static_cast<unsigned>(last - 1) / kBlockColumns)) -
         (1u << (static_cast<unsigned>(first - 1) / kBlockColumns));
}
// BlocksOfColumns(column, column + Width - 1) for every column a run of `Width` cells can start
// in (element 0 unused), so that drawing a picture looks its blocks up.
template <int Width>
inline constexpr auto kBlocksOfWidth = [] {
  std::array<std::uint32_t, kColumns + 1> blocks{};
  for (int column = 1; column + Width - 1 <= kColumns; ++column)
    blocks[static_cast<std::size_t>(column)] = BlocksOfColumns(column, column + Width - 1);
  return blocks;
}();

// The screen's cells (ScreenCells) and cursor. Drawing semantics (wrap after column 80, rows 1-24
// scrolling, row 25 fixed) live here once for every back end.
class Screen {
 public:
  Screen();

  // Defined here, as Locate is: the drawing code calls both for nearly every text it writes.
  TORVEL_NO_COVERAGE void SetColor(int foreground, int background) {
    attribute_ = MakeAttribute(foreground, background);
  }
  std::uint8_t Attribute() const { return attribute_; }
  // All cells blank in the current colours; cursor to row 1, column 1.
  void Clear();
  TORVEL_NO_COVERAGE void Locate(int row, int column) {
    TORVEL_ASSERT(row >= 1 && row <= kRows && column >= 1 && column <= kColumns);
    row_ = Within(row, kRows);
    column_ = Within(column, kColumns);
  }
  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_ > kColumns ? kColumns : column_; }
  // Writes CP437 codes at the cursor, wrapping and scrolling as the console does. Nearly all
  // texts are short runs that fit the row, so that case is written here, where the caller's
  // constant lengths let the compiler unroll it.
  TORVEL_NO_COVERAGE void PutCodes(std::string_view codes) {
    if (column_ + static_cast<int>(codes.size()) <= kColumns + 1) {
      PutRun(reinterpret_cast<const std::uint8_t*>(codes.data()), codes.size());
    } else {
      PutWrapping(codes);
    }
  }
  // A line end: column 1 of the next row, scrolling on rows 24 and 25.
  void LineEnd();
  // Copies `picture` with its top left corner at (row, column); it must lie wholly on the
  // screen (an unchecked build moves it there), and neither wraps nor scrolls. The cursor and
  // the colour stay as they are. Counts one change at most, however many rows changed.
  template <int Width, int Height>
  TORVEL_NO_COVERAGE void PutPicture(int row, int column,
                                     const CellPicture<Width, Height>& picture) {
    PutRows<Width, Height>(row, column, picture.cells.data(), Width);
  }
  // PutPicture at the cursor, which then stands `Down` rows and `Across` columns from the
  // picture's top left corner (at most in column 80): where writing the picture's lines one by
  // one would have left it. One placement serves both, so the position is kept in range once.
  template <int Down, int Across, int Width, int Height>
  TORVEL_NO_COVERAGE void PutPictureHere(const CellPicture<Width, Height>& picture) {
    PutRowsHere<Down, Across, Width, Height>(picture.cells.data(), Width);
  }
  // PutPictureHere for line `line` (from 0) of the picture alone: for a place whose other lines
  // still show it.
  template <int Down, int Across, int Width, int Height>
  TORVEL_NO_COVERAGE void PutPictureLineHere(const CellPicture<Width, Height>& picture, int line) {
    static_assert(Down >= 0 && Down < Height && Across >= 0 && Across <= Width);
    TORVEL_ASSERT(line >= 0 && line < Height);
    line = line < 0 ? 0 : (line >= Height ? Height - 1 : line);
    const auto [row, column] = Corner<Width, Height>(row_, column_);
    PutRows<Width, 1>(row + line, column, picture.cells.data() + line * Width, Width);
    MoveFromCorner<Across>(row + Down, column);
  }
  // Sets a `Width` by `Height` rectangle at the cursor to `cell`, as PutPictureHere puts a
  // picture of it.
  template <int Down, int Across, int Width, int Height>
  TORVEL_NO_COVERAGE void FillAreaHere(std::uint16_t cell) {
    PutRowsHere<Down, Across, Width, Height>(LineOf<Width>(cell).data(), 0);
  }

  std::uint8_t CharAt(int row, int column) const;
  std::uint8_t AttrAt(int row, int column) const;
  std::uint16_t Cell(int index) const { return cells_[static_cast<std::size_t>(index)]; }
  const ScreenCells& Cells() const { return cells_; }

  // The whole screen copied out and back in, cell for cell.
  void CopyScreenOut(ScreenCells& buffer) const { buffer = cells_; }
  void CopyScreenIn(const ScreenCells& buffer);

  // Changes whenever a cell changes (once per write that changed any), so a back end can tell
  // whether anything needs sending.
  std::uint64_t Version() const { return version_; }
  // Changes whenever a cell of row `row` changes (or may have: a whole-screen copy counts for
  // every row), so that a back end looks only at the rows that changed.
  std::uint64_t RowVersion(int row) const {
    TORVEL_ASSERT(row >= 1 && row <= kRows);
    return row_versions_[static_cast<std::size_t>(row < 1 ? 0
                                                          : (row > kRows ? kRows - 1 : row - 1))];
  }

  // The blocks of row `row` (bit k: columns 4k + 1 to 4k + 4) where a cell has changed, or may
  // have (a write marks every block it covers), since ForgetChangedBlocks: so that drawing code
  // can tell that a place still shows what it drew there while the rest of its rows changed.
  std::uint32_t ChangedBlocks(int row) const {
    TORVEL_ASSERT(row >= 1 && row <= kRows);
    return changed_blocks_[static_cast<std::size_t>(row < 1 ? 0
                                                            : (row > kRows ? kRows - 1 : row - 1))];
  }
  // For the place notes alone, when they are sealed: no block has changed from now on.
  void ForgetChangedBlocks() { changed_blocks_.fill(0); }

  // One row as UTF-8 text, for tests and diagnostics.
  std::string RowText(int row) const;

 private:
  // `count` codes at the cursor, which stay on its row. Always inline, so that a caller's
  // constant count unrolls the steps.
  [[gnu::always_inline]] TORVEL_NO_COVERAGE void PutRun(const std::uint8_t* codes,
                                                        std::size_t count) {
    std::uint16_t* cell = &cells_[static_cast<std::size_t>((row_ - 1) * kColumns + (column_ - 1))];
    const auto attribute = static_cast<std::uint16_t>(attribute_ << 8);
    bool changed = false;
    if (count >= 4) {
      changed = PutLong(cell, codes, count, attribute);
    } else {
      for (std::size_t k = 0; k < count; ++k) {
        const auto value = static_cast<std::uint16_t>(codes[k] | attribute);
        changed |= cell[k] != value;
        cell[k] = value;
      }
    }
    if (changed) {
      ++version_;
      ++row_versions_[static_cast<std::size_t>(row_ - 1)];
      BlocksChanged(row_, column_, column_ + static_cast<int>(count) - 1);
    }
    column_ += static_cast<int>(count);
  }
#if defined(__SSE2__)
  // The same for a count of 8 or more, eight cells a step.
  TORVEL_NO_COVERAGE static bool PutEights(std::uint16_t* cell, const std::uint8_t* codes,
                                           std::size_t count, std::uint16_t attribute) {
    const __m128i attributes = _mm_set1_epi16(static_cast<short>(attribute));
    const __m128i zero = _mm_setzero_si128();
    __m128i differ = zero;
    const auto put = [&](std::size_t k) {
      const __m128i in = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(codes + k));
      const __m128i value = _mm_or_si128(_mm_unpacklo_epi8(in, zero), attributes);
      auto* at = reinterpret_cast<__m128i*>(cell + k);
      differ = _mm_or_si128(differ, _mm_xor_si128(_mm_loadu_si128(at), value));
      _mm_storeu_si128(at, value);
    };
    std::size_t k = 0;
    for (; k + 8 <= count; k += 8) put(k);
    if (k < count) put(count - 8);
    return _mm_movemask_epi8(_mm_cmpeq_epi8(differ, zero)) != 0xFFFF;
  }
#endif
  // `count` (4 or more) codes into cells of `attribute`; whether any cell changed. Four cells a
  // step, the last step overlapping the one before when the count is not a multiple of four; or
  // where SSE2 is there, from 8 on, eight a step, as the long texts (the prompts, the table's
  // rows, the pass bar) come.
  [[gnu::always_inline]] TORVEL_NO_COVERAGE static bool PutLong(std::uint16_t* cell,
                                                                const std::uint8_t* codes,
                                                                std::size_t count,
                                                                std::uint16_t attribute) {
#if defined(__SSE2__)
    if (count >= 8) return PutEights(cell, codes, count, attribute);
#endif
    const std::uint64_t attributes = attribute * 0x0001000100010001ULL;
    bool changed = false;
    std::size_t k = 0;
    for (; k + 4 <= count; k += 4) changed |= PutFour(cell + k, codes + k, attributes);
    if (k < count) changed |= PutFour(cell + count - 4, codes + count - 4, attributes);
    return changed;
  }
  // Four codes into four cells of `attributes`; whether any of them changed.
  TORVEL_NO_COVERAGE static bool PutFour(std::uint16_t* cell, const std::uint8_t* codes,
                                         std::uint64_t attributes) {
    const std::uint64_t value = FourCells(codes) | attributes;
    std::uint64_t old;
    std::memcpy(&old, cell, sizeof old);
    std::memcpy(cell, &value, sizeof value);
    return old != value;
  }
  // Four codes spread to the low bytes of four cells, as they lie in memory.
  TORVEL_NO_COVERAGE static std::uint64_t FourCells(const std::uint8_t* codes) {
    static_assert(std::endian::native == std::endian::little, "cells are read four at a time");
    std::uint32_t four;
    std::memcpy(&four, codes, sizeof four);
    std::uint64_t v = four;
    v = (v | (v << 16)) & 0x0000FFFF0000FFFFULL;
    return (v | (v << 8)) & 0x00FF00FF00FF00FFULL;
  }
  // A line of `Width` cells of `cell`, made cell by cell as the compiler spells it out: a fill
  // loop cost as much as comparing and copying the rows.
  template <int Width>
  TORVEL_NO_COVERAGE static std::array<std::uint16_t, Width> LineOf(std::uint16_t cell) {
    return [cell]<std::size_t... k>(std::index_sequence<k...>) {
      return std::array<std::uint16_t, Width>{((void)k, cell)...};
    }
    (std::make_index_sequence<Width>{});
  }
  // `value` moved into 1 to `high`: one test where it already lies there, as it nearly always
  // does.
  TORVEL_NO_COVERAGE static int Within(int value, int high) {
    if (static_cast<unsigned>(value) - 1u < static_cast<unsigned>(high)) [[likely]]
      return value;
    return value < 1 ? 1 : high;
  }
  // The top left corner (row, column) of a `Width` by `Height` rectangle, moved onto the screen.
  template <int Width, int Height>
  TORVEL_NO_COVERAGE static std::pair<int, int> Corner(int row, int column) {
    static_assert(Width >= 1 && Width <= kColumns && Height >= 1 && Height <= kRows);
    TORVEL_ASSERT(row >= 1 && row + Height - 1 <= kRows && column >= 1 &&
                  column + Width - 1 <= kColumns);
    return {Within(row, kRows - Height + 1), Within(column, kColumns - Width + 1)};
  }
  // The cursor to row `row` (on the screen) and `Across` columns right of `column`, in column 80
  // at most.
  template <int Across>
  TORVEL_NO_COVERAGE void MoveFromCorner(int row, int column) {
    row_ = row;
    column_ = column + Across > kColumns ? kColumns : column + Across;
  }
  // `Height` rows of `Width` cells each from `from` on, the next row `step` cells further, with
  // the top left corner at (row, column) moved onto the screen; the corner it used.
  template <int Width, int Height>
  TORVEL_NO_COVERAGE std::pair<int, int> PutRows(int row, int column, const std::uint16_t* from,
                                                 std::size_t step) {
    std::tie(row, column) = Corner<Width, Height>(row, column);
    const auto r = static_cast<std::size_t>(row - 1);
    std::uint16_t* cell = &cells_[r * kColumns + static_cast<std::size_t>(column - 1)];
    const std::uint32_t blocks = kBlocksOfWidth<Width>[static_cast<std::size_t>(column)];
    constexpr std::size_t kRowBytes = Width * sizeof(std::uint16_t);
    bool changed = false;
    for (std::size_t k = 0; k < Height; ++k, cell += kColumns, from += step) {
      if (std::memcmp(cell, from, kRowBytes) != 0) {
        std::memcpy(cell, from, kRowBytes);
        ++row_versions_[r + k];
        changed_blocks_[r + k] |= blocks;
        changed = true;
      }
    }
    if (changed) ++version_;
    return {row, column};
  }
  template <int Down, int Across, int Width, int Height>
  TORVEL_NO_COVERAGE void PutRowsHere(const std::uint16_t* from, std::size_t step) {
    static_assert(Down >= 0 && Down < Height && Across >= 0 && Across <= Width);
    const auto [row, column] = PutRows<Width, Height>(row_, column_, from, step);
    MoveFromCorner<Across>(row + Down, column);
  }
  // Marks the blocks of row `row` that columns `first` to `last` touch as changed.
  TORVEL_NO_COVERAGE void BlocksChanged(int row, int first, int last) {
    changed_blocks_[static_cast<std::size_t>(row - 1)] |= BlocksOfColumns(first, last);
  }
  void PutWrapping(std::string_view codes);
  void ScrollUp();
  // Counts a change on every row from `first_row` to `last_row`.
  void RowsChanged(int first_row, int last_row);
  // Writes `count` cells from `index` on, counting a change when any of them differs.
  void Fill(int index, int count, std::uint16_t cell);

  ScreenCells cells_{};
  std::uint8_t attribute_ = 0x07;
  int row_ = 1;
  int column_ = 1;  // 81 while a wrap is pending after writing column 80
  std::uint64_t version_ = 0;
  std::array<std::uint64_t, kRows> row_versions_{};
  std::array<std::uint32_t, kRows> changed_blocks_{};
};

}  // namespace torvel
