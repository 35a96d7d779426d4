// The card encoding, the suit and score tables, the hand order, and the round's invariants.
#pragma once

#include <string>

#include "cards/game_state.h"

namespace torvel {

struct Card {
  Int suit = 0;
  Int rank = 0;
  bool operator==(const Card&) const = default;
};

// Card number 1-54 to (suit, rank): 1-13 suit 1 from the 2 to the ace, ..., 53 and 54 jokers.
Card DecodeCard(int number);

// Fills SuitSymbol, SuitColor and ScoreLabel.
void InitCardSymbols(Game& g);

// Sorts both hands: jokers first, then suits 4, 3, 2, 1, each from the ace down to the 2.
void SortHands(Game& g);

// Cards in the pot: 53 minus both hands.
int PotCount(const GameState& s);

// An empty string when the record holds a consistent round (every card of the pack in exactly
// one place, the pot packed from the top, ActiveSuit 5 exactly when a joker lies open, a penalty
// only while a 2 or a joker lies open); otherwise what is wrong.
std::string RoundInvariantError(const GameState& s);

}  // namespace torvel
