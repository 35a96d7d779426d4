// The cards the tests name: by suit and rank code, with the ranks named by the record.
#pragma once

#include "record/cards.h"

namespace torvel::testing {

// Shorthands for cards by suit and rank code: 1 (the 2) to 13 (the ace), as the record counts.
inline Card Spade(int rank) {
  return {kSpades, static_cast<Int>(rank)};
}
inline Card Heart(int rank) {
  return {kHearts, static_cast<Int>(rank)};
}
inline Card Club(int rank) {
  return {kClubs, static_cast<Int>(rank)};
}
inline Card Diamond(int rank) {
  return {kDiamonds, static_cast<Int>(rank)};
}
inline Card Joker() {
  return {kJokerSuit, kJokerRank};
}
// The ranks the record does not name, for the tests that lay them.
inline constexpr int kRank9 = 8, kRank10 = 9;

}  // namespace torvel::testing
