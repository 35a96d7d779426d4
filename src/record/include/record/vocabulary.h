// The names of the game's numbers: the players, the suits, the ranks that rules test, the pack.
#pragma once

namespace torvel {

// Players, as the record indexes its hands: the computer's row on top, the human's below.
inline constexpr int COMPUTER = 1;
inline constexpr int HUMAN = 2;

// Suits 1-4, and the joker's own suit.
inline constexpr int kSpades = 1;
inline constexpr int kHearts = 2;
inline constexpr int kClubs = 3;
inline constexpr int kDiamonds = 4;
inline constexpr int kJokerSuit = 5;

// Rank codes, named by the card: 1 is the 2, 13 the ace, 14 the joker.
inline constexpr int kRank2 = 1;
inline constexpr int kRank7 = 6;
inline constexpr int kRank8 = 7;
inline constexpr int kRankJack = 10;
inline constexpr int kRankAce = 13;
inline constexpr int kJokerRank = 14;

// The pack: four suits of 13 and two jokers.
inline constexpr int kSuitSize = 13;
inline constexpr int kPackSize = 54;

}  // namespace torvel
