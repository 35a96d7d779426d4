// Where the card table puts things: the hand rows and their slots, and the fixed boxes.
#pragma once

#include "display/mouse_targets.h"
#include "record/vocabulary.h"

namespace torvel {

// Card places on show in a hand row; the human's row scrolls through a longer hand.
inline constexpr int kSlots = 9;
// A card picture is 7 columns by 5 rows.
inline constexpr int kCardRows = 5;
inline constexpr int kCardColumns = 7;

// Column of the left edge of slot 1-9.
constexpr int SlotColumn(int slot) {
  return 8 * slot - 3;
}
// Top row of a player's cards: 5 for the computer, 17 for the human.
constexpr int HandRow(int player) {
  return 12 * player - 7;
}

// The cells of the card picture whose top left corner is at (row, column).
constexpr CellArea CardArea(int row, int column) {
  return {row, column, row + kCardRows - 1, column + kCardColumns - 1};
}

// The arrows that tell of cards beyond the row: the computer's, and the human's on both sides.
inline constexpr int kComputerArrowRow = 7;
inline constexpr int kHumanArrowRow = 19;
inline constexpr int kLeftArrowColumn = 3;
inline constexpr int kRightArrowColumn = 77;

// The prompt line: a text centred on column 40 of the table's bottom edge.
inline constexpr int kPromptRow = 23;
inline constexpr int kPromptCentre = 40;

inline constexpr int kOpenCardRow = 11;
inline constexpr int kOpenCardColumn = 32;
inline constexpr int kPotRow = 11;
inline constexpr int kPotColumn = 42;
// The requested suit after a jack, framed, 5 columns by 3 rows.
inline constexpr int kSuitBoxRow = 12;
inline constexpr int kSuitBoxColumn = 25;
// "NN pakken " while a penalty is pending, 10 columns.
inline constexpr int kPenaltyBoxRow = 13;
inline constexpr int kPenaltyBoxColumn = 52;
inline constexpr int kPenaltyBoxWidth = 10;

}  // namespace torvel
