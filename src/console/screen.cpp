/*
 * Keeps the text screen as 16-bit cells, the character code in the low byte and the attribute in
 * the high byte, with a cursor counted from 1. Clearing, scrolling and copying compare before they
 * count a change, so the screen and row versions move only when a cell really differs. The
 * terminal code relies on that to skip drawing.
 */
#include "console/screen.h"

#include <algorithm>
#include <cstring>

#include "console/check.h"
#include "console/cp437.h"

namespace torvel {
namespace {

int Clamp(int value, int low, int high) {
  return value < low ? low : (value > high ? high : value);
}

}  // namespace

Screen::Screen() {
  Clear();
}

void Screen::Clear() {
  Fill(0, kCells, MakeCell(' ', attribute_));
  row_ = 1;
  column_ = 1;
}

void Screen::PutWrapping(std::string_view codes) {
  const auto* in = reinterpret_cast<const std::uint8_t*>(codes.data());
  std::size_t left = codes.size();
  while (left > 0) {
    // The wrap waits for the next character, so text that ends in the last column does not scroll
    // yet.
    if (column_ > kColumns) LineEnd();
    // A run to the end of the row at most; no wrap can happen inside it.
    const std::size_t run = std::min(left, static_cast<std::size_t>(kColumns + 1 - column_));
    PutRun(in, run);
    in += run;
    left -= run;
  }
}

void Screen::LineEnd() {
  column_ = 1;
  // Line ends stop at row kRows - 1; the bottom row is left out of scrolling and keeps its text.
  if (row_ >= kRows - 1) {
    ScrollUp();
    row_ = kRows - 1;
  } else {
    ++row_;
  }
}

void Screen::ScrollUp() {
  constexpr std::size_t kMoved = (kRows - 2) * kColumns;
  // Rows 2 to kRows - 1 move up one; if they already equal the rows above them, no version is
  // raised for the move.
  if (std::memcmp(cells_.data(), cells_.data() + kColumns, kMoved * sizeof(std::uint16_t)) != 0) {
    std::memmove(cells_.data(), cells_.data() + kColumns, kMoved * sizeof(std::uint16_t));
    ++version_;
    RowsChanged(1, kRows - 2);
  }
  Fill((kRows - 2) * kColumns, kColumns, MakeCell(' ', attribute_));
}

void Screen::Fill(int index, int count, std::uint16_t cell) {
  auto* slot = &cells_[static_cast<std::size_t>(index)];
  std::uint16_t changed = 0;
  for (int k = 0; k < count; ++k) {
    // The differences are gathered with OR, so one changed cell is enough to make the result
    // non-zero.
    changed |= static_cast<std::uint16_t>(slot[k] ^ cell);
    slot[k] = cell;
  }
  if (changed != 0) {
    ++version_;
    RowsChanged(index / kColumns + 1, (index + count - 1) / kColumns + 1);
  }
}

void Screen::RowsChanged(int first_row, int last_row) {
  for (int row = first_row; row <= last_row; ++row) {
    ++row_versions_[static_cast<std::size_t>(row - 1)];
    BlocksChanged(row, 1, kColumns);
  }
}

std::uint8_t Screen::CharAt(int row, int column) const {
  TORVEL_ASSERT(row >= 1 && row <= kRows && column >= 1 && column <= kColumns);
  const int index = (Clamp(row, 1, kRows) - 1) * kColumns + Clamp(column, 1, kColumns) - 1;
  return static_cast<std::uint8_t>(cells_[static_cast<std::size_t>(index)] & 0xFF);
}

std::uint8_t Screen::AttrAt(int row, int column) const {
  TORVEL_ASSERT(row >= 1 && row <= kRows && column >= 1 && column <= kColumns);
  const int index = (Clamp(row, 1, kRows) - 1) * kColumns + Clamp(column, 1, kColumns) - 1;
  return static_cast<std::uint8_t>(cells_[static_cast<std::size_t>(index)] >> 8);
}

void Screen::CopyScreenIn(const ScreenCells& buffer) {
  if (buffer == cells_) return;
  cells_ = buffer;
  ++version_;
  RowsChanged(1, kRows);
}

std::string Screen::RowText(int row) const {
  std::string out;
  for (int column = 1; column <= kColumns; ++column)
    out += EncodeUtf8(Cp437ToUnicode(CharAt(row, column)));
  return out;
}

}  // namespace torvel
