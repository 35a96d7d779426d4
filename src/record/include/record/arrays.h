// Fixed-size arrays indexed from 1, as the game's tables are. An index outside the range is a
// programming error: it stops a checked build, and an unchecked one reads and writes the unused
// element 0 instead of memory outside the array.
#pragma once

#include <array>
#include <cstddef>

#include "console/check.h"

namespace torvel {

template <typename T, int N>
class Array1 {
 public:
  T& operator()(int i) { return data_[Slot(i)]; }
  const T& operator()(int i) const { return data_[Slot(i)]; }
  static constexpr int size() { return N; }
  T* data() { return data_.data() + 1; }
  const T* data() const { return data_.data() + 1; }
  bool operator==(const Array1&) const = default;

 private:
  TORVEL_NO_COVERAGE static std::size_t Slot(int i) {
    const bool ok = i >= 1 && i <= N;
    TORVEL_ASSERT(ok);
    return ok ? static_cast<std::size_t>(i) : 0;
  }
  std::array<T, N + 1> data_{};
};

template <typename T, int Rows, int N>
class Array2 {
 public:
  T& operator()(int row, int i) { return rows_[Row(row)](i); }
  const T& operator()(int row, int i) const { return rows_[Row(row)](i); }
  // One row whole, for a loop that checks its range once.
  Array1<T, N>& row(int row) { return rows_[Row(row)]; }
  const Array1<T, N>& row(int row) const { return rows_[Row(row)]; }
  bool operator==(const Array2&) const = default;

 private:
  TORVEL_NO_COVERAGE static std::size_t Row(int row) {
    const bool ok = row >= 1 && row <= Rows;
    TORVEL_ASSERT(ok);
    return ok ? static_cast<std::size_t>(row) : 0;
  }
  std::array<Array1<T, N>, Rows + 1> rows_{};
};

}  // namespace torvel
