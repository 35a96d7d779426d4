// The one record of all game data.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "record/arrays.h"
#include "record/vocabulary.h"

namespace torvel {

using Int = std::int16_t;

// The display adapter the set-up chose, valued as the segment of its text video memory. This
// console has no video memory: the value only tells the two adapters apart.
enum class Adapter : std::uint16_t { kMonochrome = 0xB000, kColour = 0xB800 };

// One saved 80x25 text screen in the layout of text video memory: cell (row r, column c) is
// element (r - 1) * 80 + (c - 1), its low byte the CP437 code, its high byte the attribute.
inline constexpr int kSavedScreenCells = 80 * 25;
using SavedScreen = std::array<std::uint16_t, kSavedScreenCells>;

struct GameState {
  // Cards.
  Array1<Int, kPackSize> Deck;
  Array2<Int, 2, kPackSize> HandSuit;
  Array2<Int, 2, kPackSize> HandRank;
  Array1<Int, 2> HandCount;
  Array1<Int, kPackSize> PotSuit;
  Array1<Int, kPackSize> PotRank;
  Int OpenSuit = 0;
  Int OpenRank = 0;

  // Rules state.
  Int ActiveSuit = 0;
  Int SuitRequested = 0;
  Int PenaltyCount = 0;
  Int TakingPenalty = 0;
  Int ExtraTurn = 0;
  Int BoughtThisTurn = 0;

  // Match and turn state.
  Int Turn = 0;
  Int NextStarter = 0;
  // Rounds won: a match may run far past what a 16-bit count holds.
  std::int64_t HumanScore = 0;
  std::int64_t ComputerScore = 0;
  Int SpaceAction = 0;
  Int ScrollOffset = 0;
  Int CursorSlot = 0;

  // Card symbols, filled once by InitCardSymbols.
  Array1<std::uint8_t, 5> SuitSymbol;
  Array1<Int, 5> SuitColor;
  Array1<std::string, 2> ScoreLabel;

  // The shell's fields.
  Int AbortFlag = 0;
  Int QuitFlag = 0;
  Int MenuChoice = 0;
  Adapter VideoSegment = Adapter::kColour;
  Array1<Int, 7> SchemeFg;
  Array1<Int, 7> SchemeBg;
  SavedScreen ScreenBuffer{};

  bool operator==(const GameState&) const = default;
};

}  // namespace torvel
