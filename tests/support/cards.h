// The cards the tests name: by suit and rank code, with the ranks named by the record.
#pragma once

#include "record/cards.h"

namespace torvel::testing {

// Shorthands for cards: suit 1 spades, 2 hearts, 3 clubs, 4 diamonds; ranks 1 (the 2) to 13.
inline Card Spade(int rank) {
  return {1, static_cast<Int>(rank)};
}
inline Card Heart(int rank) {
  return {2, static_cast<Int>(rank)};
}
inline Card Club(int rank) {
  return {3, static_cast<Int>(rank)};
}
inline Card Diamond(int rank) {
  return {4, static_cast<Int>(rank)};
}
inline Card Joker() {
  return {kJokerSuit, kJokerRank};
}
inline constexpr int kTwo = 1, kSeven = 6, kEight = 7, kNine = 8, kTen = 9, kJack = 10;

}  // namespace torvel::testing
