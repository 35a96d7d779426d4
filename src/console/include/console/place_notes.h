// Notes of what drawing code last put in fixed places of the screen, for code that redraws the
// same places over and over (the hands before every move), so that it can leave alone a place
// that still shows what it would draw there.
#pragma once

#include <array>
#include <cstdint>

#include "console/check.h"
#include "console/screen.h"

namespace torvel {

// A pass draws places that never overlap one another. It begins with Open; then for each
// place, either its rows are Intact and the place Holds the key of what is to be drawn there,
// or the pass draws it and Notes the key; it ends with Seal. A note holds as long as none of
// its place's rows changes between the pass's Seal and the next one's Open: any write there, by
// anyone, has the place drawn again.
class PlaceNotes {
 public:
  static constexpr int kPlaces = 32;

  // A pass begins: which rows are as the last pass left them.
  void Open(const Screen& screen) {
    for (int row = 1; row <= kRows; ++row) {
      const auto k = static_cast<std::size_t>(row - 1);
      intact_[k] = screen.RowVersion(row) == sealed_[k];
    }
  }
  // Whether none of rows `first_row` to `last_row` had changed when the pass began.
  TORVEL_NO_COVERAGE bool Intact(int first_row, int last_row) const {
    TORVEL_ASSERT(first_row >= 1 && last_row <= kRows);
    if (first_row < 1 || last_row > kRows) return false;
    for (int row = first_row; row <= last_row; ++row) {
      if (!intact_[static_cast<std::size_t>(row - 1)]) return false;
    }
    return true;
  }
  // Whether place `place` was last drawn with `key` (never 0). It still shows that when its
  // rows are Intact.
  TORVEL_NO_COVERAGE bool Holds(int place, std::uint64_t key) const {
    TORVEL_ASSERT(place >= 0 && place < kPlaces);
    return place >= 0 && place < kPlaces && keys_[static_cast<std::size_t>(place)] == key;
  }
  // Place `place` has just been drawn with what `key` stands for.
  TORVEL_NO_COVERAGE void Note(int place, std::uint64_t key) {
    TORVEL_ASSERT(place >= 0 && place < kPlaces);
    if (place >= 0 && place < kPlaces) keys_[static_cast<std::size_t>(place)] = key;
  }
  // The pass is over: its places show their keys on the rows as they are now.
  void Seal(const Screen& screen) {
    for (int row = 1; row <= kRows; ++row) {
      sealed_[static_cast<std::size_t>(row - 1)] = screen.RowVersion(row);
    }
  }

 private:
  std::array<std::uint64_t, kPlaces> keys_{};  // 0: nothing drawn yet
  std::array<bool, kRows> intact_{};
  // Row versions at the last seal; no row has version max before it has changed that often.
  std::array<std::uint64_t, kRows> sealed_ = [] {
    std::array<std::uint64_t, kRows> none{};
    none.fill(~std::uint64_t{0});
    return none;
  }();
};

}  // namespace torvel
