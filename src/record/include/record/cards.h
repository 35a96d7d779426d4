// The card encoding, the suit and score tables, the hand order, and the round's invariants.
#pragma once

#include <string>

#include "record/game_state.h"

namespace torvel {

struct Card {
  Int suit = 0;
  Int rank = 0;
  bool operator==(const Card&) const = default;
};

// Card number 1-54 to (suit, rank): 1-13 suit 1 from the 2 to the ace, ..., 53 and 54 jokers.
Card DecodeCard(int number);

// Fills SuitSymbol, SuitColor and ScoreLabel.
void InitCardSymbols(GameState& s);

// --four-color: each of the four suits in a colour of its own, the joker as it was. Spades stay
// bright white and hearts red; diamonds become light blue (9) and clubs cyan (3). Simulated for
// protanopia, deuteranopia and tritanopia, the four and the joker's yellow stay further apart
// than green would from red under the red-green blindnesses, and on black each keeps its
// brightness. Their dark forms (white, red, blue, cyan) differ too, so an 8-colour terminal,
// which shows the bright colours as bold dark ones, still tells them apart.
void SetFourColorSuits(GameState& s);

// Sorts both hands: jokers first, then suits 4, 3, 2, 1, each from the ace down to the 2.
void SortHands(GameState& s);

// The data steps of laying the card at `position` of `player`'s hand, the same for both sides:
// the old open card to the first free pot place (counted while the laid card is still held), the
// laid card open, ExtraTurn after a 7 or an 8, and the hand closed up from its last card.
void LayCardFromHand(GameState& s, int player, int position);

// The effect of a laid card other than a jack that names a suit: the suit to follow is the
// card's own (5 after a joker), and a 2 or a joker adds to the penalty.
void ApplyPlainCardEffect(GameState& s);

// The data steps of the deal, from Deck: 8 cards to each hand (the computer's first), card 17
// turned up as the open card, which has no effect of its own, and the other 37 as the pot.
void DealHands(GameState& s);
void TurnUpOpenCard(GameState& s);
void LayOutPot(GameState& s);

// The top pot card to the end of `player`'s hand, the pot closed up behind it. Needs a card in
// the pot.
void TakeTopPotCard(GameState& s, int player);

// Cards in the pot: 53 minus both hands.
int PotCount(const GameState& s);

// An empty string when the record holds a consistent round (every card of the pack in exactly
// one place, the pot packed from the top, ActiveSuit 5 exactly when a joker lies open, a penalty
// only while a 2 or a joker lies open); otherwise what is wrong.
std::string RoundInvariantError(const GameState& s);

}  // namespace torvel
