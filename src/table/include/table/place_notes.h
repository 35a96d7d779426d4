// Notes of what drawing code last put in fixed places of the screen, for code that redraws the
// same places over and over (the hands before every move), so that it can leave alone a place
// that still shows what it would draw there.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "console/check.h"
#include "console/screen.h"
#include "display/game.h"
#include "display/mouse_targets.h"

namespace torvel {

// One redraw of places that never overlap one another, on the game's screen and with the notes
// the game keeps between redraws: for each place, either its cells are Intact and the place
// Holds the stamp of what is to be drawn there, or the redraw draws it and Notes the stamp; it
// ends with Seal. A note holds as long as no block of the screen (4 columns of a row) that its
// place touches changes between the redraw's Seal and the place's turn in the next redraw: any
// write there, by anyone, has the place drawn again. A place drawn earlier in the same redraw may
// touch a block of a later one; the later one is then drawn again, which only costs the time.
class PlaceNotes {
 public:
  static constexpr int kPlaces = kNotedPlaces;

  // A redraw begins.
  explicit PlaceNotes(Game& g) : stamps_(g.place_stamps), con_(g.con) {}
  // The blocks of rows `first_row` to `last_row` that have changed since the last redraw was
  // sealed, in one mask (as Screen::ChangedBlocks gives them): a place of those rows is intact
  // when it touches none of them.
  TORVEL_NO_COVERAGE std::uint32_t ChangedBlocks(int first_row, int last_row) const {
    TORVEL_ASSERT(first_row >= 1 && last_row <= kRows);
    if (first_row < 1 || last_row > kRows) return ~std::uint32_t{0};
    std::uint32_t changed = 0;
    for (int row = first_row; row <= last_row; ++row) changed |= con_.screen().ChangedBlocks(row);
    return changed;
  }
  // Whether no block that `area` touches has changed since the last redraw was sealed.
  TORVEL_NO_COVERAGE bool Intact(const CellArea& area) const {
    TORVEL_ASSERT(area.left >= 1 && area.right <= kColumns && area.left <= area.right);
    if (area.left < 1 || area.right > kColumns || area.left > area.right) return false;
    return (ChangedBlocks(area.top, area.bottom) & BlocksOfColumns(area.left, area.right)) == 0;
  }
  // Whether place `place` was last drawn with `stamp` (never 0). It still shows that when its
  // cells are Intact.
  TORVEL_NO_COVERAGE bool Holds(int place, std::uint64_t stamp) const {
    TORVEL_ASSERT(place >= 0 && place < kPlaces);
    return place >= 0 && place < kPlaces && stamps_[static_cast<std::size_t>(place)] == stamp;
  }
  // Whether places `first` on were each last drawn with the stamp of theirs in `stamps`: a row of
  // places asked at once, for a redraw that most often finds all of them holding.
  template <std::size_t N>
  TORVEL_NO_COVERAGE bool HoldAll(int first, const std::array<std::uint64_t, N>& stamps) const {
    TORVEL_ASSERT(first >= 0 && first + static_cast<int>(N) <= kPlaces);
    return first >= 0 && first + static_cast<int>(N) <= kPlaces &&
           std::memcmp(&stamps_[static_cast<std::size_t>(first)], stamps.data(),
                       sizeof(std::uint64_t) * N) == 0;
  }
  // Place `place` has just been drawn with what `stamp` stands for.
  TORVEL_NO_COVERAGE void Note(int place, std::uint64_t stamp) {
    TORVEL_ASSERT(place >= 0 && place < kPlaces);
    if (place >= 0 && place < kPlaces) stamps_[static_cast<std::size_t>(place)] = stamp;
  }
  // The redraw is over: its places show their stamps as the screen is now, and changes are counted
  // from here.
  void Seal() { con_.ForgetChangedBlocks(); }

 private:
  PlaceStamps& stamps_;
  Console& con_;
};

}  // namespace torvel
