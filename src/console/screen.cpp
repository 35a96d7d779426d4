#include "console/screen.h"

#include <algorithm>
#include <cstring>

#include "console/check.h"
#include "console/cp437.h"

namespace torvel {
namespace {

constexpr std::uint16_t MakeCell(std::uint8_t code, std::uint8_t attribute) {
  return static_cast<std::uint16_t>(code | (attribute << 8));
}

int Clamp(int value, int low, int high) {
  return value < low ? low : (value > high ? high : value);
}

}  // namespace

std::uint8_t MakeAttribute(int foreground, int background) {
  const int blink = ((foreground & 16) != 0 || (background & 8) != 0) ? 128 : 0;
  return static_cast<std::uint8_t>(blink | ((background & 7) << 4) | (foreground & 15));
}

Screen::Screen() {
  Clear();
}

void Screen::SetColor(int foreground, int background) {
  attribute_ = MakeAttribute(foreground, background);
}

void Screen::Clear() {
  for (int i = 0; i < kCells; ++i) Set(i, MakeCell(' ', attribute_));
  row_ = 1;
  column_ = 1;
}

void Screen::Locate(int row, int column) {
  TORVEL_ASSERT(row >= 1 && row <= kRows && column >= 1 && column <= kColumns);
  row_ = Clamp(row, 1, kRows);
  column_ = Clamp(column, 1, kColumns);
}

void Screen::PutCodes(std::string_view codes) {
  std::size_t i = 0;
  while (i < codes.size()) {
    if (column_ > kColumns) LineEnd();
    // A run to the end of the row at most; no wrap can happen inside it.
    const std::size_t run =
        std::min(codes.size() - i, static_cast<std::size_t>(kColumns + 1 - column_));
    auto* cell = &cells_[static_cast<std::size_t>((row_ - 1) * kColumns + (column_ - 1))];
    const auto attribute = static_cast<std::uint16_t>(attribute_ << 8);
    for (std::size_t k = 0; k < run; ++k, ++cell) {
      const auto value =
          static_cast<std::uint16_t>(static_cast<std::uint8_t>(codes[i + k]) | attribute);
      if (*cell != value) {
        *cell = value;
        ++version_;
      }
    }
    column_ += static_cast<int>(run);
    i += run;
  }
}

void Screen::LineEnd() {
  column_ = 1;
  if (row_ >= kRows - 1) {
    ScrollUp();
    row_ = kRows - 1;
  } else {
    ++row_;
  }
}

void Screen::ScrollUp() {
  for (int i = 0; i < (kRows - 2) * kColumns; ++i)
    Set(i, cells_[static_cast<std::size_t>(i + kColumns)]);
  for (int i = (kRows - 2) * kColumns; i < (kRows - 1) * kColumns; ++i)
    Set(i, MakeCell(' ', attribute_));
}

void Screen::Set(int index, std::uint16_t cell) {
  auto& slot = cells_[static_cast<std::size_t>(index)];
  if (slot != cell) {
    slot = cell;
    ++version_;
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

void Screen::RestoreVideo(const ScreenCells& buffer) {
  if (buffer == cells_) return;
  cells_ = buffer;
  ++version_;
}

std::string Screen::RowText(int row) const {
  std::string out;
  for (int column = 1; column <= kColumns; ++column)
    out += EncodeUtf8(Cp437ToUnicode(CharAt(row, column)));
  return out;
}

}  // namespace torvel
