// A round laid out from short card lists, on the recording back end.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless.h"
#include "display/game.h"
#include "record/cards.h"
#include "support/cards.h"
#include "support/game_fixture.h"
#include "support/recording_backend.h"

namespace torvel::testing {

std::string Name(Card c);

// One round on the table. Cards not named anywhere go to the pot in card-number order behind
// `pot_top`; the human gets 8 of them (from the high end) unless his hand is given.
struct Round {
  std::vector<Card> computer{};
  Card open{};
  std::vector<Card> human{};
  std::vector<Card> pot_top{};
  int pot = -1;          // pot size; -1 keeps all the cards left
  int spare_to = HUMAN;  // who holds the cards the pot has no room for
  int penalty = 0;
  int active_suit = 0;  // 0: the open card's suit
  int suit_requested = 0;
};

struct Table : GameOn<RecordingBackend> {
  explicit Table(std::uint64_t seed = 1) : GameOn(false, seed) {}
  // Lays out the round (hands sorted, ScrollOffset 1), draws the hands and forgets the frames
  // and tones of the set-up.
  void SetUp(const Round& round);
  // Row `row`, columns `column` on, as UTF-8, now or in a recorded frame.
  std::string Text(int row, int column, int length) const;
  static std::string Text(const Screen& screen, int row, int column, int length);
  std::vector<int> ToneHz() const;
};

// The card whose face is drawn with its corner at (row, column), read back from its suit symbol
// and rank label; (0, 0) when no face is there.
Card ShownFace(const GameState& s, const Screen& screen, int row, int column);

// The computer's hand as a list, in position order.
std::vector<Card> ComputerHand(const GameState& s);
// How many copies of `c` a hand holds.
int CountIn(const GameState& s, int player, Card c);

}  // namespace torvel::testing
